// The native half of the web benchmark (bench/web_budgets.mjs): plays a script headless on the
// virtual clock, as the page does, then times full redraws of the screen it ends on.
//   platform_full_redraw SCRIPT WxH COUNT      prints {"msPerRedraw": ...}

#include "engine/platform/CommandLine.h"
#include "engine/platform/FullRedraws.h"
#include "engine/platform/GameRunner.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/headless/HeadlessHost.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace engine;

int main(int argc, char** argv) {
    Options options;
    int count = argc == 4 ? std::atoi(argv[3]) : 0;
    if (count <= 0 || !parseSize(argv[2], options.width, options.height)) {
        std::fprintf(stderr, "usage: %s SCRIPT WxH COUNT\n", argv[0]);
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "%s: cannot read the script '%s'\n", argv[0], argv[1]);
        return 2;
    }
    // A fresh store of its own, as a first visit to the page has.
    auto folder =
        std::filesystem::temp_directory_path() / ("huemind-redraw-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    options.headless = true;
    options.script = argv[1];
    options.storePath = (folder / "store").string();
    options.assetDir = HUEMIND_ASSETS;

    int code = 0;
    {
        std::unique_ptr<Host> host = openHeadlessHost(options);
        auto session = GameSession::start(*host, Stage::current(), options, "platform_full_redraw");
        if (!session) {
            code = 1;
        } else {
            std::ostringstream dumps;
            code = ScriptRunner(session->loop(), dumps, std::cerr).run(script);
            std::printf("{\"msPerRedraw\": %.4f}\n",
                        millisecondsPerFullRedraw(session->director(), count));
        }
    }
    std::filesystem::remove_all(folder);
    return code;
}

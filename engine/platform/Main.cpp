// The executable's entry: the command line, then one run of the game.

#include "engine/platform/CommandLine.h"
#include "engine/platform/Launcher.h"

#include <cstdio>
#include <string>
#include <vector>

// Parsing comes before any engine call that opens something, so a wrong command line or a help
// request ends without a host or store.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string program = argc > 0 ? argv[0] : "huemind";
    auto parsed = engine::parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     engine::usage(program).c_str());
        return 2;
    }
    // Requested usage goes to standard output, unlike the error case above.
    if (parsed.options->help) {
        std::fputs(engine::usage(program).c_str(), stdout);
        return 0;
    }
    return engine::runGame(*parsed.options);
}

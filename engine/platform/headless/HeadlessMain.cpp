// The headless executable: every run is headless, with or without --headless, and nothing of a
// windowing library is linked in.

#include "engine/platform/GameRunner.h"
#include "engine/platform/headless/HeadlessHost.h"

int main(int argc, char** argv) {
    return engine::runMain(argc, argv, [](const engine::Options& options, std::string&) {
        return engine::openHeadlessHost(options);
    });
}

// The desktop executable: a window, or with --headless the in-memory surface, so CI and scripts
// run the same executable players do.

#include "engine/platform/GameRunner.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/headless/HeadlessHost.h"

int main(int argc, char** argv) {
    return engine::runMain(argc, argv, [](const engine::Options& options, std::string& error) {
        if (options.headless)
            return engine::openHeadlessHost(options);
        return engine::openDesktopHost(options.width, options.height, options.script.has_value(),
                                       error);
    });
}

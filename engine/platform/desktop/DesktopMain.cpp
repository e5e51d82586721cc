// The desktop executable: a window, or with --headless the in-memory surface, so CI and scripts
// run the same executable players do.

#include "engine/platform/GameRunner.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/platform/posix/PosixPaths.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are decoded into buffers of megabytes on several threads; from their own
    // mappings, freed ones go straight back to the system instead of staying in a thread's pool.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Both hosts keep their files where posix puts them: known before a display opens.
    engine::HostFolders folders{engine::posix::defaultAssetRoot, engine::posix::userDataFolder};
    return engine::runMain(
        argc, argv,
        [](const engine::Options& options, std::string& error) {
            if (options.headless)
                return engine::openHeadlessHost(options);
            return engine::openDesktopHost(options.width, options.height,
                                           options.script.has_value(), error);
        },
        &folders);
}

/*
 * Works out default folders: the asset search follows the running executable's link first, and
 * every failure falls through to the folder fixed at build time.
 */
#include "engine/platform/DefaultPaths.h"

#include "engine/assets/FileSystem.h"

#include <filesystem>
#include <system_error>

#ifndef HUEMIND_DEFAULT_ASSETS
#define HUEMIND_DEFAULT_ASSETS "assets"
#endif

namespace engine {

std::string defaultAssetDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        // With the executable at /opt/g/huemind this tests /opt/g/assets.
        if (std::filesystem::is_directory(beside, ec))
            return beside.string();
    }
    return HUEMIND_DEFAULT_ASSETS;
}

std::string defaultStorePath() {
    return files::userDataDir() + "/store";
}

} // namespace engine

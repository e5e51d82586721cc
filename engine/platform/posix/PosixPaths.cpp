/*
 * Finds the asset folder from the running executable's path and the user's data folder from the
 * environment. defaultAssetRoot locates the executable and leaves the choice to assetRootFor,
 * which works on whatever paths it is given. Filesystem failures arrive as error codes, and a path
 * is returned even then, so it need not exist.
 */
#include "engine/platform/posix/PosixPaths.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#ifndef HUEMIND_INSTALLED_ASSETS
#define HUEMIND_INSTALLED_ASSETS "../share/games/huemind"
#endif

namespace engine::posix {

namespace {

// The home folder from the environment, else from the password database.
std::string homeDir() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; used as it is, it would put the data under "/.local/share".
    if (home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

} // namespace

std::string assetRootFor(const std::string& executable, const std::string& installed,
                         const std::string& buildTree) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(executable).parent_path();
    auto beside = folder / "assets";
    if (std::filesystem::is_directory(beside, ec))
        return beside.string();
    // Resolved as text, without following symlinks: "/opt/bin" with "../share/games/huemind" gives
    // "/opt/share/games/huemind".
    auto installedFolder = (folder / installed).lexically_normal();
    // Without a build folder to fall back on, the installed path is returned unchecked.
    if (buildTree.empty() || std::filesystem::is_directory(installedFolder, ec))
        return installedFolder.string();
    return buildTree;
}

std::string defaultAssetRoot() {
#ifdef HUEMIND_DEFAULT_ASSETS
    const char* buildTree = HUEMIND_DEFAULT_ASSETS;
#else
    const char* buildTree = "";
#endif
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // With no readable link, "assets" is relative to the working directory.
    if (ec)
        return *buildTree ? buildTree : "assets";
    return assetRootFor(exe.string(), HUEMIND_INSTALLED_ASSETS, buildTree);
}

std::string userDataFolder(const std::string& name) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : homeDir() + "/.local/share";
    std::string dir = base + "/" + name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing folder sets no error, though create_directories then returns false.
    if (ec)
        logf("files: cannot create the data folder '%s': %s", dir.c_str(), ec.message().c_str());
    return dir;
}

} // namespace engine::posix

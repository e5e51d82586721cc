#include "engine/assets/FileSystem.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace engine::files {

namespace {

std::string& root() {
    static std::string dir = "assets";
    return dir;
}

bool hasParentComponent(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// The home folder from the environment, else from the password database.
std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

} // namespace

void setAssetRoot(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // An empty root would turn every name into an absolute path.
    root() = dir.empty() ? std::string(".") : std::move(dir);
}

const std::string& assetRoot() {
    return root();
}

std::string assetPath(const std::string& name) {
    if (name.empty() || name.front() == '/' || hasParentComponent(name)) {
        logf("files: asset name '%s' is not a relative path inside the asset folder", name.c_str());
        return {};
    }
    if (root() == "/")
        return "/" + name;
    return root() + "/" + name;
}

std::optional<std::vector<uint8_t>> tryReadFile(const std::string& path, int& errorNumber) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        errorNumber = errno;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool failed = std::ferror(file);
    int readErrno = errno;
    std::fclose(file);
    if (failed) {
        errorNumber = readErrno;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    int error = 0;
    auto bytes = tryReadFile(path, error);
    if (!bytes)
        logf("files: cannot read '%s': %s", path.c_str(), std::strerror(error));
    return bytes;
}

std::string userDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : homeDir() + "/.local/share";
    std::string dir = base + "/huemind";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        logf("files: cannot create the data folder '%s': %s", dir.c_str(), ec.message().c_str());
    return dir;
}

} // namespace engine::files

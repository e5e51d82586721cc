/*
 * Builds paths under one root folder shared by the whole process, and reads whole files. The read
 * functions take a finished path and never consult the root, so an asset name has to go through
 * assetPath() first.
 */
#include "engine/assets/FileSystem.h"

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

#include <string_view>

namespace engine::file_system {

namespace {

std::string& root() {
    static std::string dir = "assets";
    return dir;
}

// Compares whole components between slashes, so "a/../b" is caught while "a..b/c" passes.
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

} // namespace

// Trailing slashes go because assetPath() adds its own: "data//" becomes "data". A lone "/" is
// kept.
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
    // Joining as usual would give "//name" here.
    if (root() == "/")
        return "/" + name;
    return root() + "/" + name;
}

// Passing an int picks the readWholeFile() overload that reports a number; readFile() passes a
// string and gets text for its log line.
std::optional<std::vector<uint8_t>> tryReadFile(const std::string& path, std::size_t limit,
                                                int& errorNumber) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, errorNumber, limit))
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path, std::size_t limit) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error, limit)) {
        logf("files: cannot read '%s': %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine::file_system

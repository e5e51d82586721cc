/*
 * Lists a directory tree, reads each file whole and turns its name and bytes into one manifest
 * line. The manifest is opened only after every read has succeeded, so a failed listing or read
 * leaves an existing one as it was.
 */
#include "Manifest.h"

#include "engine/assets/AssetManifest.h"
#include "engine/core/ReadFile.h"
#include "engine/render/Image.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace artgen {

bool writeManifest(const fs::path& dir) {
    std::map<std::string, fs::path> files; // by asset name, so the manifest is stable
    std::error_code error;
    // A file at dir/en/done.png gets the key "en/done.png", with forward slashes on every
    // platform. A manifest from an earlier run is skipped, or its old bytes would be listed in the
    // new one.
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && it->path().filename() != engine::asset_manifest::kFileName)
            files[it->path().lexically_relative(dir).generic_string()] = it->path();
    if (error) {
        std::fprintf(stderr, "artgen: cannot list %s: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }
    std::string text;
    for (const auto& [name, path] : files) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!engine::readWholeFile(path.string(), bytes, why, engine::kMaxImageFileBytes)) {
            std::fprintf(stderr, "artgen: cannot read %s: %s\n", path.c_str(), why.c_str());
            return false;
        }
        text += engine::asset_manifest::line(name, bytes.data(), bytes.size()) + "\n";
    }
    fs::path out = dir / engine::asset_manifest::kFileName;
    std::ofstream file(out, std::ios::binary);
    file << text;
    // A failed open also ends here, since the stream stays failed; flushing now reports write
    // errors the destructor would swallow.
    if (!file.flush()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

} // namespace artgen

#pragma once
// The asset manifest: the art build lists every file it ships with its size and SHA-256, one
// line each, "<64 hex digits> <size> <asset name>", so the game can tell a damaged or foreign
// file from the one it was built with before handing it to a parser that trusts it.

#include "engine/core/Sha256.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::asset_manifest {

// The manifest's own name in the asset folder.
constexpr const char* kFileName = "asset-manifest.txt";

// One manifest line for a file (without its newline). Inline, so that the art build, which
// writes the manifest, needs no more of the engine than the digest.
inline std::string line(const std::string& name, const uint8_t* data, std::size_t size) {
    return sha256Hex(data, size) + " " + std::to_string(size) + " " + name;
}

// Why `bytes` are not the asset `name` the build shipped; empty when they are, when the manifest
// does not list the name, or when there is no manifest (then with a log line).
std::string mismatch(const std::string& name, const std::vector<uint8_t>& bytes);

// Why the asset folder is not whole, by the manifest's sizes: no manifest, a line that is not an
// entry, a listed file missing or of another size, or a file the manifest does not list. Empty
// when it is whole. For an asset folder that arrives as one download (the browser's package),
// which a deploy caught half-way can cut anywhere; sizes tell a cut, and no file is read.
std::string folderProblem();

} // namespace engine::asset_manifest

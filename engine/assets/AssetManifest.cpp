#include "engine/assets/AssetManifest.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Sha256.h"

#include <charconv>
#include <string_view>

namespace engine::asset_manifest {

namespace {

constexpr std::size_t kDigestLength = 64;

struct Listed {
    bool found = false;
    std::string digest;
    uint64_t size = 0;
};

// The entry for `name`; lines that are not entries (damage, comments) are passed over.
Listed find(std::string_view text, const std::string& name) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::size_t gap = row.find(' ', kDigestLength + 1);
        if (row.size() <= kDigestLength + 1 || row[kDigestLength] != ' ' ||
            gap == std::string_view::npos || row.substr(gap + 1) != name)
            continue;
        Listed entry{true, std::string(row.substr(0, kDigestLength)), 0};
        std::string_view size = row.substr(kDigestLength + 1, gap - kDigestLength - 1);
        auto [at, error] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
        if (error == std::errc() && at == size.data() + size.size())
            return entry;
    }
    return {};
}

} // namespace

std::string mismatch(const std::string& name, const std::vector<uint8_t>& bytes) {
    int error = 0;
    auto text = file_system::tryReadFile(file_system::assetPath(kFileName), error);
    if (!text) {
        logf("manifest: no %s in the asset folder; '%s' is checked by its structure alone",
             kFileName, name.c_str());
        return {};
    }
    Listed entry = find({reinterpret_cast<const char*>(text->data()), text->size()}, name);
    if (!entry.found)
        return {};
    if (entry.size != bytes.size())
        return "its size differs from the shipped file's (" + std::to_string(bytes.size()) +
               " bytes, not " + std::to_string(entry.size) + ")";
    if (sha256Hex(bytes.data(), bytes.size()) != entry.digest)
        return "its content differs from the shipped file's";
    return {};
}

} // namespace engine::asset_manifest

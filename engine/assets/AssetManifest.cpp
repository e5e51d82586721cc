/*
 * Checks asset files against the manifest, which each call reads again, so nothing is kept between
 * calls. Both checks parse rows through find(): folderProblem() hands it one row at a time and
 * reports a row that does not parse, while mismatch() hands it the whole text and passes over such
 * rows. In both, an empty result means no problem was found.
 */
#include "engine/assets/AssetManifest.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Sha256.h"

#include <charconv>
#include <filesystem>
#include <set>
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
    // A row is cut by position: the digest fills 0 to 63, a space stands at 64, and the size runs
    // from 65 to the next space. With size "120" that space is at 68, and the name is everything
    // from 69 on, so it may itself hold spaces.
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
        // The whole field must be a number that fits: "12x", an empty size or an overflow leaves
        // this row unused, and the search goes on to later rows. Of several good rows for a name,
        // the first wins.
        auto [at, error] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
        if (error == std::errc() && at == size.data() + size.size())
            return entry;
    }
    return {};
}

} // namespace

std::string folderProblem() {
    namespace fs = std::filesystem;
    int error = 0;
    auto text = file_system::tryReadFile(file_system::assetPath(kFileName), file_system::kMaxTextAssetBytes, error);
    if (!text || text->empty())
        return std::string("its manifest ") + kFileName + " is missing or empty";
    // The loop below relies on this final newline: it drops each row's length plus one, which
    // would overrun the text if the last row had no line end.
    if (text->back() != '\n')
        return std::string("its manifest ") + kFileName + " is cut short";
    std::string_view rest(reinterpret_cast<const char*>(text->data()), text->size());
    std::set<std::string> listed;
    while (!rest.empty()) {
        std::string_view row = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(row.size() + 1);
        std::size_t gap = row.find(' ', kDigestLength + 1);
        std::string name(gap == std::string_view::npos ? "" : row.substr(gap + 1));
        // Searching this one row for its own name tests whether it parses, so blank lines and
        // comments are reported here.
        Listed entry = find(row, name);
        if (name.empty() || !entry.found)
            return "its manifest holds a line that is no entry: '" +
                   std::string(row.substr(0, 80)) + "'";
        std::error_code ignored;
        const fs::path path = file_system::assetPath(name);
        // A name that leaves the asset folder gets an empty path from assetPath(), so it is
        // reported as missing too.
        if (!fs::is_regular_file(path, ignored) || fs::file_size(path, ignored) != entry.size)
            return "'" + name + "' is missing or not the size the manifest lists";
        listed.insert(std::move(name));
    }
    std::error_code failed;
    const fs::path root = file_system::assetRoot();
    for (fs::recursive_directory_iterator it(root, failed), end; !failed && it != end;
         it.increment(failed)) {
        // Relative to the root and with forward slashes, as the manifest spells names: "ui/a.png"
        // for a file in the folder ui.
        std::string name = it->path().lexically_relative(root).generic_string();
        if (it->is_regular_file() && name != kFileName && !listed.count(name))
            return "'" + name + "' is not in its manifest";
    }
    // A failed step also ends the loop, so this tells a broken listing from a finished one.
    if (failed)
        return "its folder cannot be listed: " + failed.message();
    return {};
}

std::string mismatch(const std::string& name, const std::vector<uint8_t>& bytes) {
    int error = 0;
    auto text = file_system::tryReadFile(file_system::assetPath(kFileName), file_system::kMaxTextAssetBytes, error);
    if (!text) {
        logf("manifest: no %s in the asset folder; '%s' is checked by its structure alone",
             kFileName, name.c_str());
        return {};
    }
    Listed entry = find({reinterpret_cast<const char*>(text->data()), text->size()}, name);
    if (!entry.found)
        return {};
    // Comparing sizes first spares hashing a file of another length.
    if (entry.size != bytes.size())
        return "its size differs from the shipped file's (" + std::to_string(bytes.size()) +
               " bytes, not " + std::to_string(entry.size) + ")";
    if (sha256Hex(bytes.data(), bytes.size()) != entry.digest)
        return "its content differs from the shipped file's";
    return {};
}

} // namespace engine::asset_manifest

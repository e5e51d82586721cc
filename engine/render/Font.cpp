/*
 * Loads font files into stb_truetype and shares the results by path. Loading reads the whole file,
 * checks the collection header, finds the face's offset, checks that face's table directory, and
 * only then lets the library parse it; each step relies on the one before. A failure is logged and
 * gives a null pointer. The cache on top holds shared references, so repeated requests for one
 * path get the same font.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/render/FontFace.h"

#include <cstdint>
#include <map>

namespace engine {

namespace {

// Font files are big-endian: bytes 00 01 00 00 give 65536. There is no range check, so the caller
// must know that at + 3 lies inside the data.
uint32_t be32(const std::vector<uint8_t>& d, std::size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}
uint32_t be16(const std::vector<uint8_t>& d, std::size_t at) {
    return uint32_t(d[at]) << 8 | d[at + 1];
}

// stb_truetype trusts every offset it reads. We only load fonts we ship, but a truncated or
// damaged file must still fail cleanly, so check that the headers and every table it may
// follow lie inside the file before handing it over.
const char* checkTables(const std::vector<uint8_t>& data, std::size_t faceOffset) {
    const std::size_t size = data.size();
    if (faceOffset + 12 > size)
        return "truncated font header";
    const std::size_t tables = be16(data, faceOffset + 4);
    // The directory is a 12-byte header and 16 bytes per table: 10 tables need 172 bytes from the
    // face's start.
    if (faceOffset + 12 + tables * 16 > size)
        return "truncated table directory";
    for (std::size_t i = 0; i < tables; ++i) {
        std::size_t entry = faceOffset + 12 + i * 16;
        // Both are 32-bit in the file; adding them in 64 bits keeps a huge offset plus length from
        // wrapping round to a small sum.
        uint64_t offset = be32(data, entry + 8), length = be32(data, entry + 12);
        if (offset + length > size)
            return "a table lies beyond the end of the file";
    }
    return nullptr;
}

const char* checkCollection(const std::vector<uint8_t>& data, int faceIndex) {
    if (data.size() < 12)
        return "file too short";
    // A file with a single font has no collection header, so only face 0 exists in it.
    if (be32(data, 0) != 0x74746366) // 'ttcf'
        return faceIndex == 0 ? nullptr : "not a font collection";
    uint64_t faces = be32(data, 8);
    if (faceIndex < 0 || static_cast<uint64_t>(faceIndex) >= faces)
        return "no such face in the collection";
    if (12 + faces * 4 > data.size())
        return "truncated collection header";
    return nullptr;
}

} // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

const std::string& Font::path() const {
    return impl_->path;
}

bool Font::hasGlyph(char32_t codepoint) const {
    // Glyph 0 stands for a missing character, so it counts as not found.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

std::shared_ptr<Font> Font::load(const std::string& path, int faceIndex) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    std::string error;
    if (!readWholeFile(path, impl->data, error)) {
        logf("font: cannot read '%s': %s", path.c_str(), error.c_str());
        return nullptr;
    }
    if (impl->data.empty()) {
        logf("font: cannot load '%s': the file is empty", path.c_str());
        return nullptr;
    }
    const char* problem = checkCollection(impl->data, faceIndex);
    int offset = -1;
    if (!problem) {
        offset = stbtt_GetFontOffsetForIndex(impl->data.data(), faceIndex);
        // A negative offset must be caught first: as the unsigned parameter of checkTables it
        // would become a huge position.
        problem = offset < 0 ? "no such face" : checkTables(impl->data, offset);
    }
    // The library keeps a pointer into the data instead of copying it, so the buffer must stay
    // unchanged as long as the font lives.
    if (!problem && !stbtt_InitFont(&impl->info, impl->data.data(), offset))
        problem = "not a TrueType or OpenType font";
    if (problem) {
        logf("font: cannot load '%s' face %d: %s", path.c_str(), faceIndex, problem);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return std::make_shared<Font>(std::move(impl));
}

namespace {
std::map<std::string, std::shared_ptr<Font>>& fontCache() {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}
} // namespace

std::shared_ptr<Font> cachedFont(const std::string& path) {
    auto& cache = fontCache();
    if (auto found = cache.find(path); found != cache.end())
        return found->second;
    auto font = Font::load(path);
    // Failures are not remembered, so a font that appears later (an asset build) still loads.
    if (font)
        cache.emplace(path, font);
    return font;
}

void clearFontCache() {
    // Drops only the cache's references: fonts still held elsewhere live on, while the next
    // request for a path reads its file again.
    fontCache().clear();
}

} // namespace engine

/*
 * Reads a font file, checks its bytes and hands them to stb_truetype, giving a shared Font, or
 * null with the reason logged. On a cache miss, FontCache::get goes through Font::load, which
 * reads the file and runs the caller's check, and then Font::fromBytes, which checks the layout
 * before the library parses it. The Impl holds both the bytes and the parsed state.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/render/FontCheck.h"
#include "engine/render/font/FontFace.h"

#include <cstdint>

namespace engine {

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

const std::string& Font::path() const {
    return impl_->path;
}

bool Font::hasGlyph(char32_t codepoint) const {
    // Glyph 0 stands for a missing character, so any other index means the font has one.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

std::shared_ptr<Font> Font::load(const std::string& path, int faceIndex, const FileCheck& check) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error, kMaxFontFileBytes)) {
        logf("font: cannot read '%s': %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // An empty file skips the caller's check and is reported by fromBytes instead.
    if (std::string refusal = check && !bytes.empty() ? check(bytes) : std::string();
        !refusal.empty()) {
        logf("font: refused '%s': %s", path.c_str(), refusal.c_str());
        return nullptr;
    }
    return fromBytes(path, std::move(bytes), faceIndex);
}

std::shared_ptr<Font> Font::fromBytes(const std::string& name, std::vector<uint8_t> bytes,
                                      int faceIndex) {
    auto impl = std::make_unique<Impl>();
    impl->path = name;
    // stbtt_InitFont keeps a pointer into these bytes, so they are stored before parsing and must
    // stay in place as long as info is used.
    impl->data = std::move(bytes);
    const std::string& path = impl->path;
    if (impl->data.empty()) {
        logf("font: cannot load '%s': the file is empty", path.c_str());
        return nullptr;
    }
    // Only a file the check passes reaches the library, which trusts every offset in it.
    const char* problem = fontFileProblem(impl->data, faceIndex);
    int offset = problem ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), faceIndex);
    if (!problem && offset < 0)
        problem = "no such face";
    if (!problem && !stbtt_InitFont(&impl->info, impl->data.data(), offset))
        problem = "not a TrueType or OpenType font";
    if (problem) {
        logf("font: cannot load '%s' face %d: %s", path.c_str(), faceIndex, problem);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return std::make_shared<Font>(std::move(impl));
}

std::shared_ptr<Font> FontCache::get(const std::string& path, const Font::FileCheck& check) {
    if (auto found = fonts_.find(path); found != fonts_.end())
        return found->second;
    // A failed load is not cached, so the next call for the path tries again.
    auto font = Font::load(path, 0, check);
    if (font)
        fonts_.emplace(path, font);
    return font;
}

} // namespace engine

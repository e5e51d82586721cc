/*
 * Turns UTF-8 bytes into code points in one forward pass: the lead byte fixes the sequence length,
 * its continuation bytes are gathered, and the finished value is range-checked before it is
 * stored.
 */
#include "engine/render/font/Utf8.h"

#include <cstdint>

namespace engine {

std::vector<char32_t> decodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::vector<char32_t> out;
    // Each code point uses up at least one byte, so the byte count bounds the output and no push
    // reallocates.
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        int length;
        // min is the smallest value that needs this length: C0 80 yields 0, below 0x80, so it is
        // refused as overlong.
        char32_t cp, min;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, min = 0x10000;
        } else {
            out.push_back(kReplacement); // a continuation byte without a lead, or 0xF8..0xFF
            ++i;
            continue;
        }
        int taken = 1;
        while (taken < length && i + taken < n &&
               (static_cast<uint8_t>(text[i + taken]) & 0xC0) == 0x80) {
            // Six bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (static_cast<uint8_t>(text[i + taken]) & 0x3F);
            ++taken;
        }
        i += taken; // a broken sequence is replaced as a whole; the next lead starts afresh
        if (taken < length || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            out.push_back(kReplacement);
        else
            out.push_back(cp);
    }
    return out;
}

} // namespace engine

#pragma once
// Internal to the font check (FontCheck*.cpp): a bounded view of bytes and the checks of each
// outline format.

#include <cstdint>

namespace engine::font_check {

// Outline coordinates must stay inside what the library's 16-bit vertices hold.
constexpr float kMaxCoordinate = 32767;

// Big-endian reads that give 0 outside the view; callers check `has` where a read must succeed.
struct Bytes {
    const uint8_t* data = nullptr;
    uint64_t size = 0;

    bool has(uint64_t at, uint64_t length) const { return at <= size && length <= size - at; }
    uint8_t u8(uint64_t at) const { return has(at, 1) ? data[at] : 0; }
    uint16_t u16(uint64_t at) const {
        return has(at, 2) ? static_cast<uint16_t>(data[at] << 8 | data[at + 1]) : 0;
    }
    int16_t s16(uint64_t at) const { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(uint64_t at) const {
        return has(at, 4) ? uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | data[at + 3]
                          : 0;
    }
    // The part [at, at + length); empty when it does not lie inside.
    Bytes part(uint64_t at, uint64_t length) const {
        return has(at, length) ? Bytes{data + at, length} : Bytes{};
    }
    // From `at` to the end; empty when `at` lies outside.
    Bytes from(uint64_t at) const { return at <= size ? Bytes{data + at, size - at} : Bytes{}; }
};

// The Type 2 outlines of a 'CFF ' table, for glyphs 0 .. glyphs-1.
const char* cffProblem(Bytes cff, uint32_t glyphs);
// The TrueType outlines of 'glyf' as located by 'loca' (indexToLocFormat 0: short offsets).
const char* glyfProblem(Bytes glyf, Bytes loca, int locFormat, uint32_t glyphs);

} // namespace engine::font_check

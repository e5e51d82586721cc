// The font check's entry: the file and table layout, the metrics, the character map and the
// kerning tables. Each check reads what stb_truetype will read, in the way it reads it.

#include "engine/render/FontCheck.h"

#include "engine/render/font/FontCheckParts.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

using font_check::Bytes;

// Packs four characters big-endian, as a font stores them: tag("glyf") is 0x676C7966. Going
// through uint8_t keeps a negative char from spreading its sign bits.
constexpr uint32_t tag(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
}

// The version tags the library takes for a single font.
bool isFontTag(uint32_t version) {
    return version == 0x00010000 || version == tag("typ1") || version == tag("OTTO") ||
           version == 0x00000100 || version == tag("true");
}

// Where face `faceIndex` starts, as the library finds it; false when it finds none.
const char* faceOffset(Bytes file, int faceIndex, uint64_t& offset) {
    if (!file.has(0, 12))
        return "file too short";
    uint32_t version = file.u32(0);
    if (isFontTag(version)) {
        offset = 0;
        return faceIndex == 0 ? nullptr : "a single font has no other face";
    }
    if (version != tag("ttcf"))
        return "not a TrueType or OpenType font";
    uint32_t collectionVersion = file.u32(4);
    if (collectionVersion != 0x00010000 && collectionVersion != 0x00020000)
        return "unknown font collection version";
    uint32_t faces = file.u32(8);
    if (faceIndex < 0 || static_cast<uint32_t>(faceIndex) >= faces ||
        static_cast<int32_t>(faces) < 0)
        return "no such face in the collection";
    if (!file.has(12 + uint64_t(faceIndex) * 4, 4))
        return "truncated collection header";
    // The face offsets follow the 12-byte collection header, so face 2 is read at byte 20. The
    // offset itself is not checked here; readDirectory does that.
    offset = file.u32(12 + uint64_t(faceIndex) * 4);
    return nullptr;
}

// A face's tables as the library looks them up: the first directory entry with the tag.
struct Directory {
    Bytes file;
    uint64_t at = 0;
    uint32_t count = 0;

    // The library takes a table at offset 0 for an absent one.
    bool contains(uint32_t wanted) const {
        // An entry is 16 bytes, with the table's offset at 8 and its length at 12.
        return entry(wanted) != 0 && file.u32(entry(wanted) + 8);
    }
    // Empty when absent.
    Bytes find(uint32_t wanted) const {
        if (!contains(wanted))
            return {};
        return file.part(file.u32(entry(wanted) + 8), file.u32(entry(wanted) + 12));
    }

private:
    // Where the first entry with the tag sits in the directory; 0 when there is none.
    uint64_t entry(uint32_t wanted) const {
        // An entry lies at least 12 bytes into the file, so 0 is free to mean none.
        for (uint32_t i = 0; i < count; ++i)
            if (file.u32(at + 12 + uint64_t(i) * 16) == wanted)
                return at + 12 + uint64_t(i) * 16;
        return 0;
    }
};

// Fills dir and proves that the whole directory, and the range each entry names, lies in the file.
// It must succeed before Directory's lookups are used, since they do not check again.
const char* readDirectory(Bytes file, uint64_t at, Directory& dir) {
    if (!file.has(at, 12))
        return "truncated font header";
    dir = {file, at, file.u16(at + 4)};
    if (!file.has(at + 12, uint64_t(dir.count) * 16))
        return "truncated table directory";
    for (uint32_t i = 0; i < dir.count; ++i) {
        uint64_t entry = at + 12 + uint64_t(i) * 16;
        if (!file.has(file.u32(entry + 8), file.u32(entry + 12)))
            return "a table lies beyond the end of the file";
    }
    return nullptr;
}

// Every glyph 0 .. glyphs-1 must have horizontal metrics where the library looks for them. Line
// spacing and advances of many ems would make even a short label an image of hundreds of
// megabytes; no font we draw with comes near the limit.
const char* metricsProblem(Bytes hhea, Bytes hmtx, uint32_t glyphs, uint32_t unitsPerEm) {
    constexpr int kMaxEms = 8;
    if (!hhea.has(0, 36))
        return "truncated horizontal header";
    // With 1000 units per em the limit is 8000 units.
    const int64_t limit = int64_t(kMaxEms) * unitsPerEm;
    // Descent is normally negative, so subtracting it adds height: 800 - (-200) + 90 gives 1090.
    // The 64-bit sum cannot overflow.
    const int64_t lineHeight = int64_t(hhea.s16(4)) - hhea.s16(6) + hhea.s16(8);
    if (std::abs(int64_t(hhea.s16(4))) > limit || std::abs(int64_t(hhea.s16(6))) > limit ||
        lineHeight > limit)
        return "implausible line spacing";
    uint32_t longMetrics = hhea.u16(34);
    if (longMetrics == 0)
        return "no horizontal metrics";
    // The first longMetrics glyphs have 4 bytes each, advance and side bearing; the rest share the
    // last advance and store 2 bytes. For 500 glyphs and 300 long metrics that is 1200 + 400 =
    // 1600 bytes.
    uint64_t needed = glyphs <= longMetrics
                          ? uint64_t(glyphs) * 4
                          : uint64_t(longMetrics) * 4 + uint64_t(glyphs - longMetrics) * 2;
    if (!hmtx.has(0, needed))
        return "truncated horizontal metrics";
    for (uint32_t i = 0; i < std::min(glyphs, longMetrics); ++i)
        if (hmtx.u16(uint64_t(i) * 4) > limit)
            return "implausible advance width";
    return nullptr;
}

// The encoding record the library settles on: the last Unicode one it knows.
Bytes pickCharacterMap(Bytes cmap) {
    // There is no early exit, because a later match replaces an earlier one: with a 3/1 record
    // followed by a 3/10 record, the second map is used.
    Bytes picked;
    uint32_t records = cmap.u16(2);
    for (uint32_t i = 0; i < records; ++i) {
        uint64_t record = 4 + uint64_t(i) * 8;
        uint16_t platform = cmap.u16(record), encoding = cmap.u16(record + 2);
        bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (unicode)
            picked = cmap.from(cmap.u32(record + 4));
    }
    return picked;
}

// Format 0: one glyph byte per character code after a 6-byte header. A length of 262 therefore
// maps 256 codes, and one of 6 or less maps none.
const char* byteMapProblem(Bytes map, uint32_t glyphs) {
    uint32_t length = map.u16(2);
    if (length > 6 && !map.has(6, length - 6))
        return "truncated character map";
    for (uint32_t c = 0; c + 6 < length; ++c)
        if (map.u8(6 + c) >= glyphs)
            return "the character map names a glyph the font lacks";
    return nullptr;
}

// Format 6: a single run of codes, with the entry count at byte 8 and a 2-byte glyph per entry
// from byte 10.
const char* trimmedMapProblem(Bytes map, uint32_t glyphs) {
    uint32_t count = map.u16(8);
    if (!map.has(10, uint64_t(count) * 2))
        return "truncated character map";
    for (uint32_t i = 0; i < count; ++i)
        if (map.u16(10 + uint64_t(i) * 2) >= glyphs)
            return "the character map names a glyph the font lacks";
    return nullptr;
}

// Segment mapping: the library binary-searches the end codes with the header's search fields, so
// those must agree with the segment count, or the search walks off the arrays.
const char* segmentMapProblem(Bytes map, uint32_t glyphs) {
    if (!map.has(0, 14))
        return "truncated character map";
    // The header stores the segment count doubled, and the search range and shift likewise, hence
    // the shifts by one.
    uint32_t segments = map.u16(6) >> 1;
    uint32_t range = map.u16(8) >> 1, selector = map.u16(10), shift = map.u16(12) >> 1;
    if (segments == 0)
        return "empty character map";
    // Finds the largest power of two not above the segment count. For 39 segments that is 32, with
    // log2 5 and a shift of 7, so the header must hold 64, 5 and 14.
    uint32_t power = 1, log2 = 0;
    while (power * 2 <= segments)
        power *= 2, ++log2;
    if (range != power || selector != log2 || shift != segments - power)
        return "the character map's search fields disagree with its size";
    // Four arrays of two bytes per segment follow the 14-byte header, with 2 bytes of padding
    // after the first. For 39 segments they start at 14, 94, 172 and 250.
    const uint64_t ends = 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2;
    const uint64_t rangeOffsets = deltas + segments * 2;
    if (!map.has(0, rangeOffsets + segments * 2))
        return "truncated character map";
    for (uint32_t s = 0; s < segments; ++s) {
        uint32_t end = map.u16(ends + s * 2), start = map.u16(starts + s * 2);
        if (start > end)
            continue; // never matches
        uint16_t delta = map.u16(deltas + s * 2);
        uint64_t rangeOffset = map.u16(rangeOffsets + s * 2);
        // A range offset counts from the position of its own field, not from the start of the map.
        uint64_t glyphArray = rangeOffsets + s * 2 + rangeOffset;
        if (rangeOffset != 0 && !map.has(glyphArray, uint64_t(end - start + 1) * 2))
            return "a character map segment reads past its table";
        // The counter is 32 bits wide, so a segment that ends at 0xFFFF still finishes.
        for (uint32_t c = start; c <= end; ++c) {
            // Without a range offset the glyph is the code plus delta modulo 65536: 0x41 with
            // delta 0xFFC2 gives glyph 3. With one, the array entry is used as it stands and delta
            // is not added, in step with the library.
            uint32_t glyph = rangeOffset == 0 ? uint16_t(c + delta)
                                              : map.u16(glyphArray + uint64_t(c - start) * 2);
            if (glyph >= glyphs)
                return "the character map names a glyph the font lacks";
        }
    }
    return nullptr;
}

// Formats 12 and 13: groups of 12 bytes, each holding a first code, a last code and a glyph. In
// format 12 glyphs rise along with the codes; in format 13 the whole group shares one.
const char* groupMapProblem(Bytes map, uint32_t glyphs, bool eachGroupOneGlyph) {
    if (!map.has(0, 16))
        return "truncated character map";
    uint64_t groups = map.u32(12);
    if (!map.has(16, groups * 12))
        return "truncated character map";
    for (uint64_t g = 0; g < groups; ++g) {
        uint64_t first = map.u32(16 + g * 12), last = map.u32(20 + g * 12);
        uint64_t glyph = map.u32(24 + g * 12);
        if (first > last)
            continue;
        // Testing the highest glyph of a group covers the others. Codes 0x20 to 0x7E starting at
        // glyph 3 reach 3 + 94 = 97, so the font needs at least 98 glyphs. The sum is 64-bit and
        // cannot wrap.
        if (glyph + (eachGroupOneGlyph ? 0 : last - first) >= glyphs)
            return "the character map names a glyph the font lacks";
    }
    return nullptr;
}

const char* characterMapProblem(Bytes cmap, uint32_t glyphs) {
    if (!cmap.has(0, 4) || !cmap.has(4, uint64_t(cmap.u16(2)) * 8))
        return "truncated character map";
    Bytes map = pickCharacterMap(cmap);
    if (!map.has(0, 2))
        return "no Unicode character map";
    switch (map.u16(0)) {
    case 0:
        return byteMapProblem(map, glyphs);
    case 4:
        return segmentMapProblem(map, glyphs);
    case 6:
        return trimmedMapProblem(map, glyphs);
    case 12:
        return groupMapProblem(map, glyphs, false);
    case 13:
        return groupMapProblem(map, glyphs, true);
    default:
        return "unsupported character map format";
    }
}

// A coverage table, and how many indices it can give (the largest plus one) for any glyph.
const char* coverageProblem(Bytes coverage, uint64_t& indices) {
    indices = 0;
    if (!coverage.has(0, 2))
        return "truncated kerning coverage";
    uint16_t format = coverage.u16(0);
    if (format != 1 && format != 2)
        return nullptr; // the library skips it
    // Format 1 lists glyphs of 2 bytes; format 2 lists ranges of 6 bytes: first glyph, last glyph
    // and the index of the first.
    uint64_t count = coverage.u16(2);
    if (!coverage.has(0, 4) || !coverage.has(4, count * (format == 1 ? 2 : 6)))
        return "truncated kerning coverage";
    if (format == 1) {
        indices = count;
        return nullptr;
    }
    for (uint64_t r = 0; r < count; ++r) {
        uint32_t first = coverage.u16(4 + r * 6), last = coverage.u16(6 + r * 6);
        // A range of glyphs 10 to 14 that starts at index 3 gives indices 3 to 7, so the count
        // becomes 8. Ranges may overlap or come in any order, so the largest is kept.
        if (first <= last)
            indices =
                std::max<uint64_t>(indices, coverage.u16(8 + r * 6) + uint64_t(last - first) + 1);
    }
    return nullptr;
}

const char* classDefinitionProblem(Bytes classes) {
    if (!classes.has(0, 2))
        return "truncated kerning classes";
    uint16_t format = classes.u16(0);
    if (format == 1 && !(classes.has(0, 6) && classes.has(6, uint64_t(classes.u16(4)) * 2)))
        return "truncated kerning classes";
    if (format == 2 && !(classes.has(0, 4) && classes.has(4, uint64_t(classes.u16(2)) * 6)))
        return "truncated kerning classes";
    return nullptr;
}

// A pair adjustment subtable; the library uses only the x-advance-of-the-first-glyph kind.
const char* pairAdjustmentProblem(Bytes table) {
    if (!table.has(0, 8))
        return "truncated kerning subtable";
    uint64_t indices = 0;
    if (const char* problem = coverageProblem(table.from(table.u16(2)), indices))
        return problem;
    uint16_t format = table.u16(0);
    // A first value format of 4 means just the x advance and a second of 0 means nothing, so a
    // pair record is 4 bytes: the second glyph and the adjustment.
    if (table.u16(4) != 4 || table.u16(6) != 0)
        return nullptr;
    if (format == 1) {
        // The pair set offset and count are read for any coverage index, before its range test.
        uint32_t sets = table.u16(8);
        for (uint64_t i = 0; i < indices; ++i) {
            if (!table.has(10 + i * 2, 2))
                return "truncated kerning pair sets";
            Bytes set = table.from(table.u16(10 + i * 2));
            // A set past the declared count must still have a readable count field; its records
            // are checked only for sets within the count.
            if (!set.has(0, 2) || (i < sets && !set.has(2, uint64_t(set.u16(0)) * 4)))
                return "truncated kerning pair set";
        }
    } else if (format == 2) {
        if (!table.has(0, 16))
            return "truncated kerning subtable";
        for (uint64_t at : {8, 10})
            if (const char* problem = classDefinitionProblem(table.from(table.u16(at))))
                return problem;
        // The records form a grid of first classes by second classes, 2 bytes each: 4 by 5 classes
        // take 40 bytes.
        if (!table.has(16, uint64_t(table.u16(12)) * table.u16(14) * 2))
            return "truncated kerning class records";
    }
    return nullptr;
}

// Follows the offsets down from the table to its lookup list, each lookup and each pair subtable.
// An offset counts from the start of the structure that holds it, hence the nested from() calls.
const char* positioningProblem(Bytes gpos) {
    if (!gpos.has(0, 4))
        return "truncated glyph positioning table";
    if (gpos.u16(0) != 1 || gpos.u16(2) != 0)
        return nullptr; // a version the library skips
    if (!gpos.has(0, 10))
        return "truncated glyph positioning table";
    Bytes lookups = gpos.from(gpos.u16(8));
    uint64_t count = lookups.u16(0);
    if (!lookups.has(0, 2 + count * 2))
        return "truncated glyph positioning lookups";
    for (uint64_t i = 0; i < count; ++i) {
        Bytes lookup = lookups.from(lookups.u16(2 + i * 2));
        if (!lookup.has(0, 6))
            return "truncated glyph positioning lookup";
        if (lookup.u16(0) != 2)
            continue;
        uint64_t subtables = lookup.u16(4);
        if (!lookup.has(6, subtables * 2))
            return "truncated glyph positioning lookup";
        for (uint64_t s = 0; s < subtables; ++s)
            if (const char* problem = pairAdjustmentProblem(lookup.from(lookup.u16(6 + s * 2))))
                return problem;
    }
    return nullptr;
}

// Covers the first subtable of the kern table: its flags at 8, the pair count at 10 and the 6-byte
// pairs from 18.
const char* kerningProblem(Bytes kern) {
    if (!kern.has(0, 4))
        return "truncated kerning table";
    if (kern.u16(2) < 1)
        return nullptr;
    if (!kern.has(0, 10))
        return "truncated kerning table";
    if (kern.u16(8) != 1)
        return nullptr;
    if (!kern.has(0, 12) || !kern.has(18, uint64_t(kern.u16(10)) * 6))
        return "truncated kerning pairs";
    return nullptr;
}

} // namespace

// Returns the first problem found, or null when the font passes. The order matters: the directory
// must be sound before tables are looked up, and the units per em and glyph count must be known
// before metrics, character map and outlines are measured against them.
const char* fontFileProblem(const std::vector<uint8_t>& data, int faceIndex) {
    const Bytes file{data.data(), data.size()};
    uint64_t at = 0;
    if (const char* problem = faceOffset(file, faceIndex, at))
        return problem;
    Directory dir;
    if (const char* problem = readDirectory(file, at, dir))
        return problem;

    Bytes head = dir.find(tag("head")), maxp = dir.find(tag("maxp"));
    if (!head.has(0, 54))
        return "missing or truncated font header";
    if (head.u16(18) < 16 || head.u16(18) > 16384)
        return "implausible units per em";
    if (!maxp.has(0, 6) || maxp.u16(4) == 0)
        return "missing or truncated glyph count";
    const uint32_t glyphs = maxp.u16(4);

    if (const char* problem =
            metricsProblem(dir.find(tag("hhea")), dir.find(tag("hmtx")), glyphs, head.u16(18)))
        return problem;
    if (const char* problem = characterMapProblem(dir.find(tag("cmap")), glyphs))
        return problem;
    // The library kerns with GPOS when there is one, else with kern.
    if (dir.contains(tag("GPOS"))) {
        if (const char* problem = positioningProblem(dir.find(tag("GPOS"))))
            return problem;
    } else if (dir.contains(tag("kern"))) {
        if (const char* problem = kerningProblem(dir.find(tag("kern"))))
            return problem;
    }

    // TrueType outlines take precedence when a font has both kinds, so CFF is then not read.
    if (dir.contains(tag("glyf"))) {
        if (!dir.contains(tag("loca")))
            return "TrueType outlines without their locations";
        return font_check::glyfProblem(dir.find(tag("glyf")), dir.find(tag("loca")), head.u16(50),
                                       glyphs);
    }
    if (!dir.contains(tag("CFF ")))
        return "no outlines";
    return font_check::cffProblem(dir.find(tag("CFF ")), glyphs);
}

} // namespace engine

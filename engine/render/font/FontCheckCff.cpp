// The font check of Type 2 (CFF) outlines: every INDEX and DICT the library reads must lie inside
// the table (it bounds them only by a fixed 512 MB), and every glyph program must run as the
// library runs it without leaving the coordinate range or an operation budget.

#include "engine/render/font/FontCheckParts.h"

#include <cmath>
#include <vector>

namespace engine::font_check {

namespace {

// Work one glyph may take, counting every operator run inside subroutines: enough for any real
// glyph, and a stop for subroutines that call each other into exponential time.
constexpr int kOperationBudget = 200000;
constexpr int kMaxSubroutineDepth = 10; // the library's own limit

// An INDEX: `count` objects, object i from offset(i) to offset(i + 1) in `objects`.
struct Index {
    uint32_t count = 0;
    uint64_t end = 0; // where the INDEX ends in the table
    Bytes offsets, objects;
    int offsetSize = 0;

    // Offsets are big-endian: with an offset size of 2, the bytes 01 2C give 300. An INDEX of n
    // objects has n + 1 offsets, so i may equal count.
    uint64_t offset(uint32_t i) const {
        uint64_t value = 0;
        for (int b = 0; b < offsetSize; ++b)
            value = value << 8 | offsets.u8(uint64_t(i) * offsetSize + b);
        return value;
    }
    Bytes object(uint32_t i) const {
        // Offsets count from 1, so object i starts one byte earlier in `objects`. The length
        // cannot go negative, because readIndex has refused falling offsets.
        uint64_t start = offset(i), stop = offset(i + 1);
        return objects.part(start - 1, stop - start);
    }
};

// Counts, offset sizes and offsets checked: 1-4 bytes each, rising from 1, ending inside.
const char* readIndex(Bytes table, uint64_t at, Index& index) {
    index = {};
    if (!table.has(at, 2))
        return "a CFF INDEX lies beyond its table";
    index.count = table.u16(at);
    // An empty INDEX is just its 2-byte count, with no offset size or offsets after it.
    if (index.count == 0) {
        index.end = at + 2;
        return nullptr;
    }
    index.offsetSize = table.u8(at + 2);
    if (index.offsetSize < 1 || index.offsetSize > 4)
        return "a CFF INDEX has an offset size outside 1-4";
    uint64_t offsetBytes = (uint64_t(index.count) + 1) * index.offsetSize;
    if (!table.has(at + 3, offsetBytes))
        return "a CFF INDEX lies beyond its table";
    index.offsets = table.part(at + 3, offsetBytes);
    // With the INDEX at 10, 3 objects and 1-byte offsets, the four offsets fill bytes 13 to 16 and
    // the data starts at 17. A last offset of 21 means 20 data bytes, so end is 37.
    uint64_t dataStart = at + 3 + offsetBytes;
    if (index.offset(0) != 1)
        return "a CFF INDEX does not start at offset 1";
    // Once the offsets are known not to fall, the last is the largest, and the single bounds check
    // on the data below holds for every object.
    for (uint32_t i = 0; i < index.count; ++i)
        if (index.offset(i + 1) < index.offset(i))
            return "a CFF INDEX has falling offsets";
    uint64_t dataSize = index.offset(index.count) - 1;
    if (!table.has(dataStart, dataSize))
        return "a CFF INDEX lies beyond its table";
    index.objects = table.part(dataStart, dataSize);
    index.end = dataStart + dataSize;
    return nullptr;
}

// A DICT entry's operands as the library reads them: integers, or a real number it cannot read.
struct DictEntry {
    // Tells a key that is missing from one that is there without operands.
    bool present = false;
    bool integers = true;
    std::vector<int64_t> values;
};

// A DICT: operand encodings the library's reader knows, and the operands of a key.
struct Dict {
    Bytes bytes;

    // The first entry with `key` (two-byte operators as 0x100 | second byte).
    DictEntry find(int key) const {
        // Operands come before their operator, so they are gathered until one arrives. If it is
        // not the wanted key they are dropped and gathering starts afresh.
        DictEntry entry;
        for (uint64_t at = 0; at < bytes.size;) {
            uint8_t b0 = bytes.u8(at);
            if (b0 >= 28) {
                int64_t value = 0;
                at = operand(at, value);
                entry.values.push_back(value);
                entry.integers = entry.integers && b0 != 30;
                continue;
            }
            int op = b0 == 12 ? 0x100 | bytes.u8(at + 1) : b0;
            at += b0 == 12 ? 2 : 1;
            if (op == key) {
                entry.present = true;
                return entry;
            }
            entry = {};
        }
        // Operands left over at the end, with no operator after them, belong to no key.
        return {};
    }
    // Operand bytes 31 and 255 are reserved; the library's reader fails on them.
    bool wellFormed() const {
        // Steps over entries just as find() does, so both agree on where each operand and operator
        // begins. Each step moves forward by at least a byte, so the loop ends on cut-off data
        // too.
        for (uint64_t at = 0; at < bytes.size;) {
            uint8_t b0 = bytes.u8(at);
            if (b0 == 31 || b0 == 255)
                return false;
            int64_t ignored;
            at = b0 >= 28 ? operand(at, ignored) : at + (b0 == 12 ? 2 : 1);
        }
        return true;
    }

private:
    // Past the operand at `at`, with its value as the library reads it (0 for a real number).
    uint64_t operand(uint64_t at, int64_t& value) const {
        uint8_t b0 = bytes.u8(at);
        value = 0;
        if (b0 == 30) { // nibbles up to a 0xf
            for (++at; at < bytes.size; ++at)
                if ((bytes.u8(at) & 0xf) == 0xf || (bytes.u8(at) >> 4) == 0xf)
                    return at + 1;
            return at;
        }
        if (b0 == 28) {
            // The two bytes are taken unsigned, so FF FF gives 65535 and not -1.
            value = bytes.u16(at + 1);
            return at + 3;
        }
        if (b0 == 29) {
            value = static_cast<int32_t>(bytes.u32(at + 1));
            return at + 5;
        }
        if (b0 <= 246) {
            // One byte holds -107 to 107: byte 139 is 0 and byte 32 is -107.
            value = b0 - 139;
            return at + 1;
        }
        uint8_t b1 = bytes.u8(at + 1);
        // Two bytes extend the range on both sides: 247 with 0 is 108, 250 with 255 is 1131, and
        // 251 with 0 is -108.
        value = b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108;
        return at + 2;
    }
};

// An offset operand that must point inside the table; 0 when the key is absent.
const char* offsetOperand(const Dict& dict, int key, uint64_t tableSize, uint64_t& offset) {
    // An explicit 0 gives the same result as a missing key, and callers take both as not given.
    offset = 0;
    DictEntry entry = dict.find(key);
    if (!entry.present)
        return nullptr;
    if (!entry.integers || entry.values.empty() || entry.values[0] < 0 ||
        uint64_t(entry.values[0]) >= tableSize)
        return "a CFF offset points outside its table";
    offset = uint64_t(entry.values[0]);
    return nullptr;
}

// The local subroutines a font DICT's Private DICT names (an empty INDEX when none).
const char* readLocalSubroutines(Bytes cff, const Dict& fontDict, Index& subroutines) {
    subroutines = {};
    if (!fontDict.wellFormed())
        return "a malformed CFF DICT";
    // Key 18 holds the size of the Private DICT and then its offset in the table.
    DictEntry privateEntry = fontDict.find(18);
    if (!privateEntry.present || privateEntry.values.size() < 2)
        return nullptr;
    if (!privateEntry.integers)
        return "a CFF Private DICT lies outside its table";
    int64_t size = privateEntry.values[0], at = privateEntry.values[1];
    if (size == 0 || at == 0)
        return nullptr; // the library then uses none
    if (size < 0 || at < 0 || !cff.has(uint64_t(at), uint64_t(size)))
        return "a CFF Private DICT lies outside its table";
    Dict privateDict{cff.part(uint64_t(at), uint64_t(size))};
    if (!privateDict.wellFormed())
        return "a malformed CFF Private DICT";
    // Key 19 counts from the start of the Private DICT, not of the table: a DICT at 500 with the
    // value 40 has its subroutine INDEX at 540.
    DictEntry subrs = privateDict.find(19);
    if (!subrs.present || subrs.values.empty())
        return nullptr;
    if (!subrs.integers || subrs.values[0] < 0 || uint64_t(at + subrs.values[0]) >= cff.size)
        return "CFF subroutines lie outside their table";
    if (subrs.values[0] == 0)
        return nullptr;
    return readIndex(cff, uint64_t(at + subrs.values[0]), subroutines);
}

// Which font DICT each glyph uses; every glyph must have one that exists.
const char* readFontSelection(Bytes select, uint32_t glyphs, uint32_t fontDicts,
                              std::vector<uint8_t>& fontOfGlyph) {
    // Sized to the glyph count up front, so both formats can fill it by glyph number.
    fontOfGlyph.assign(glyphs, 0);
    uint8_t format = select.u8(0);
    if (format == 0) {
        if (!select.has(1, glyphs))
            return "truncated CFF font selection";
        for (uint32_t g = 0; g < glyphs; ++g)
            fontOfGlyph[g] = select.u8(1 + g);
    } else if (format == 3) {
        // Each 3-byte range is a first glyph and a font, and it ends where the next one starts; a
        // final glyph number closes the last. First glyphs 0 and 10 with a closing 25 give glyphs
        // 0-9 the first font and 10-24 the second.
        uint32_t ranges = select.u16(1);
        if (!select.has(0, 5 + uint64_t(ranges) * 3))
            return "truncated CFF font selection";
        // Kept apart from fontOfGlyph because font 0 is a valid choice and could not be told from
        // a glyph that no range holds.
        std::vector<bool> assigned(glyphs, false);
        uint32_t first = select.u16(3);
        for (uint32_t r = 0; r < ranges; ++r) {
            uint8_t font = select.u8(5 + r * 3);
            uint32_t next = select.u16(6 + r * 3);
            for (uint32_t g = first; g < next && g < glyphs; ++g)
                if (!assigned[g]) // the library takes the first range that holds the glyph
                    assigned[g] = true, fontOfGlyph[g] = font;
            first = next;
        }
        for (uint32_t g = 0; g < glyphs; ++g)
            if (!assigned[g])
                return "a glyph has no CFF font";
    } else {
        return "unknown CFF font selection format";
    }
    // GlyphRun indexes the local subroutines with these values unchecked, so each must name a font
    // DICT that exists.
    for (uint32_t g = 0; g < glyphs; ++g)
        if (fontOfGlyph[g] >= fontDicts)
            return "a glyph selects a CFF font that does not exist";
    return nullptr;
}

// What the glyph programs share: filled once by cffProblem, then read by each GlyphRun.
struct Outlines {
    Index charStrings, globalSubroutines;
    std::vector<Index> localSubroutines; // one per font DICT; one in all for a non-CID font
    std::vector<uint8_t> fontOfGlyph;    // empty for a non-CID font
};

// Runs one glyph program as the library does, watching every coordinate it would convert.
class GlyphRun {
public:
    // Stack, pen and counters start from zero and are not reset by run(), so each glyph needs a
    // fresh object.
    GlyphRun(const Outlines& outlines, uint32_t glyph) : outlines_(outlines), glyph_(glyph) {}

    // Reads a byte at a time: numbers are pushed on the stack, operators use it and then clear it.
    // A null result in the middle means the glyph ends there without a problem to report, as on
    // missing operands.
    const char* run() {
        Bytes program = outlines_.charStrings.object(glyph_);
        uint64_t at = 0;
        while (at < program.size) {
            // Numbers count as well as operators, and the count carries on through subroutine
            // calls.
            if (++operations_ > kOperationBudget)
                return "a CFF glyph program runs too long";
            int i = 0;
            bool clearStack = true;
            uint8_t b0 = program.u8(at++);
            switch (b0) {
            case 0x13: // hintmask
            case 0x14: // cntrmask
                // Operands still on the stack at the first mask are stem hints without an operator
                // of their own. Two operands make one stem, so 6 add 3 bits.
                if (inHeader_)
                    maskBits_ += sp_ / 2;
                inHeader_ = false;
                // The mask follows the operator with one bit per stem, rounded up to whole bytes:
                // 10 stems take 2 bytes. A wrong count would make mask bytes run as operators.
                at += (maskBits_ + 7) / 8;
                if (at > program.size)
                    return "a CFF hint mask runs past its glyph program";
                break;
            case 0x01: // hstem
            case 0x03: // vstem
            case 0x12: // hstemhm
            case 0x17: // vstemhm
                // An odd operand is the glyph width and drops out in the division: 5 operands are
                // 2 stems.
                maskBits_ += sp_ / 2;
                break;
            case 0x15: // rmoveto
                inHeader_ = false;
                if (sp_ < 2)
                    return nullptr;
                // The operands are taken from the top of the stack, so a width pushed before them
                // is ignored.
                if (!moveBy(s_[sp_ - 2], s_[sp_ - 1]))
                    return kOutside;
                break;
            case 0x04: // vmoveto
            case 0x16: // hmoveto
                inHeader_ = false;
                if (sp_ < 1)
                    return nullptr;
                if (!(b0 == 0x04 ? moveBy(0, s_[sp_ - 1]) : moveBy(s_[sp_ - 1], 0)))
                    return kOutside;
                break;
            case 0x05: // rlineto
                if (sp_ < 2)
                    return nullptr;
                for (; i + 1 < sp_; i += 2)
                    if (!lineBy(s_[i], s_[i + 1]))
                        return kOutside;
                break;
            case 0x06: // hlineto
            case 0x07: // vlineto
                if (sp_ < 1)
                    return nullptr;
                // The direction changes with every operand: three values after hlineto draw
                // across, up or down, and across again.
                for (bool horizontal = b0 == 0x06; i < sp_; ++i, horizontal = !horizontal)
                    if (!(horizontal ? lineBy(s_[i], 0) : lineBy(0, s_[i])))
                        return kOutside;
                break;
            case 0x1E: // vhcurveto
            case 0x1F: // hvcurveto
                if (sp_ < 4)
                    return nullptr;
                // Four operands make a curve that starts along one axis and ends along the other,
                // and the next curve starts along the axis this one ended on.
                for (bool vertical = b0 == 0x1E; i + 3 < sp_; i += 4, vertical = !vertical) {
                    // A fifth operand in the last group gives the end point its otherwise zero
                    // part. With 9 operands the first curve gets 0 and the second, starting at 4,
                    // uses s_[8].
                    float last = sp_ - i == 5 ? s_[i + 4] : 0.0f;
                    bool ok = vertical ? curveBy(0, s_[i], s_[i + 1], s_[i + 2], s_[i + 3], last)
                                       : curveBy(s_[i], 0, s_[i + 1], s_[i + 2], last, s_[i + 3]);
                    if (!ok)
                        return kOutside;
                }
                break;
            case 0x08: // rrcurveto
                if (sp_ < 6)
                    return nullptr;
                for (; i + 5 < sp_; i += 6)
                    if (!curveAt(i))
                        return kOutside;
                break;
            case 0x18: // rcurveline
                if (sp_ < 8)
                    return nullptr;
                // The last two operands are kept for the line: 14 operands are curves at 0 and 6
                // and a line at 12.
                for (; i + 5 < sp_ - 2; i += 6)
                    if (!curveAt(i))
                        return kOutside;
                if (i + 1 >= sp_)
                    return nullptr;
                if (!lineBy(s_[i], s_[i + 1]))
                    return kOutside;
                break;
            case 0x19: // rlinecurve
                if (sp_ < 8)
                    return nullptr;
                // The last six operands are kept for the curve: 10 operands are lines at 0 and 2
                // and a curve at 4.
                for (; i + 1 < sp_ - 6; i += 2)
                    if (!lineBy(s_[i], s_[i + 1]))
                        return kOutside;
                if (i + 5 >= sp_)
                    return nullptr;
                if (!curveAt(i))
                    return kOutside;
                break;
            case 0x1A:   // vvcurveto
            case 0x1B: { // hhcurveto
                if (sp_ < 4)
                    return nullptr;
                float f = 0;
                // An odd count means the first operand is a sideways shift at the start of the
                // first curve; the loop step sets f to 0 for the others.
                if (sp_ & 1)
                    f = s_[i++];
                for (; i + 3 < sp_; i += 4, f = 0) {
                    bool ok = b0 == 0x1B ? curveBy(s_[i], f, s_[i + 1], s_[i + 2], s_[i + 3], 0)
                                         : curveBy(f, s_[i], s_[i + 1], s_[i + 2], 0, s_[i + 3]);
                    if (!ok)
                        return kOutside;
                }
                break;
            }
            case 0x0A:   // callsubr
            case 0x1D: { // callgsubr
                if (sp_ < 1)
                    return nullptr;
                // Only the subroutine number is popped. What lies below it stays as operands for
                // the subroutine, which is why neither a call nor a return clears the stack.
                int number = static_cast<int>(s_[--sp_]);
                // This limit also keeps the write to callers_ inside the array.
                if (depth_ >= kMaxSubroutineDepth)
                    return nullptr;
                Bytes called = subroutine(
                    b0 == 0x0A ? localSubroutines() : outlines_.globalSubroutines, number);
                // A number outside the INDEX also comes back empty, and either case ends the
                // glyph.
                if (called.size == 0)
                    return nullptr;
                // The position after the call operator is saved, so that return carries on from
                // there.
                callers_[depth_++] = {program, at};
                program = called;
                at = 0;
                clearStack = false;
                break;
            }
            case 0x0B: // return
                if (depth_ <= 0)
                    return nullptr;
                --depth_;
                program = callers_[depth_].program;
                at = callers_[depth_].at;
                clearStack = false;
                break;
            case 0x0E: // endchar
                // The closing line back to the start is part of the outline, so it is checked too.
                return closeShape() ? nullptr : kOutside;
            case 0x0C: {
                const char* problem = nullptr;
                if (!flex(program.u8(at++), problem))
                    return problem;
                break;
            }
            default: {
                // Bytes 28, 255 and those from 32 up start a number; the operators handled above
                // have been taken out already.
                if (b0 != 255 && b0 != 28 && b0 < 32)
                    return nullptr; // a reserved operator ends the glyph
                float value = 0;
                if (b0 == 255) {
                    // A 16.16 fixed-point number: 0x00018000 is 98304 / 65536 = 1.5.
                    value = static_cast<float>(static_cast<int32_t>(program.u32(at))) / 0x10000;
                    at += 4;
                } else {
                    value = static_cast<float>(static_cast<int16_t>(number(program, b0, at)));
                }
                // Matches the size of s_, so the push below stays inside it.
                if (sp_ >= 48)
                    return nullptr;
                s_[sp_++] = value;
                clearStack = false;
                break;
            }
            }
            if (clearStack)
                sp_ = 0;
        }
        return nullptr; // no endchar: the library draws nothing
    }

private:
    static constexpr const char* kOutside = "a CFF glyph leaves the coordinate range";

    struct Caller {
        Bytes program;
        uint64_t at;
    };

    // A NaN fails the comparison and so counts as out of range.
    static bool inRange(float v) { return std::fabs(v) <= kMaxCoordinate; }

    // A Type 2 integer after its first byte (the library reads it unsigned, then narrows it).
    static uint32_t number(Bytes program, uint8_t b0, uint64_t& at) {
        if (b0 >= 32 && b0 <= 246)
            return static_cast<uint32_t>(b0 - 139);
        if (b0 == 28) {
            // The position moves past the two bytes first, so the read goes back by 2. The
            // caller's cast to 16 bits restores the sign, so FF FF ends up as -1.
            at += 2;
            return program.u16(at - 2);
        }
        uint8_t b1 = program.u8(at++);
        if (b0 <= 250)
            return static_cast<uint32_t>((b0 - 247) * 256 + b1 + 108);
        return static_cast<uint32_t>(-(b0 - 251) * 256 - b1 - 108);
    }

    const Index& localSubroutines() const {
        static const Index none;
        // A CID font without a font selection gets here with no list at all, so its calls find an
        // empty INDEX.
        if (outlines_.localSubroutines.empty())
            return none;
        if (outlines_.fontOfGlyph.empty())
            return outlines_.localSubroutines[0];
        return outlines_.localSubroutines[outlines_.fontOfGlyph[glyph_]];
    }

    static Bytes subroutine(const Index& index, int number) {
        // Numbers are stored less a bias that depends on the count, so that small operands reach
        // more subroutines. With 200 subroutines the bias is 107, so -107 calls the first and 92
        // the last.
        int bias = index.count >= 33900 ? 32768 : index.count >= 1240 ? 1131 : 107;
        int n = number + bias;
        if (n < 0 || n >= static_cast<int>(index.count))
            return {};
        return index.object(static_cast<uint32_t>(n));
    }

    bool closeShape() const {
        // A closing line is needed only when the pen is away from the start of the shape, so only
        // then must the start point be in range.
        return (firstX_ == x_ && firstY_ == y_) || (inRange(firstX_) && inRange(firstY_));
    }
    bool moveBy(float dx, float dy) {
        // A move ends the shape before it, so that one is closed before its start point is
        // overwritten.
        if (!closeShape())
            return false;
        firstX_ = x_ = x_ + dx;
        firstY_ = y_ = y_ + dy;
        return inRange(x_) && inRange(y_);
    }
    bool lineBy(float dx, float dy) {
        x_ += dx;
        y_ += dy;
        return inRange(x_) && inRange(y_);
    }
    bool curveBy(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
        // Each point is relative to the one before it, not to the start of the curve. From (0, 0),
        // the operands 10 0 20 30 0 40 give controls (10, 0) and (30, 30) and the end (30, 70).
        // Control points are held to the range as well.
        float cx1 = x_ + dx1, cy1 = y_ + dy1;
        float cx2 = cx1 + dx2, cy2 = cy1 + dy2;
        x_ = cx2 + dx3;
        y_ = cy2 + dy3;
        return inRange(cx1) && inRange(cy1) && inRange(cx2) && inRange(cy2) && inRange(x_) &&
               inRange(y_);
    }
    bool curveAt(int i) {
        return curveBy(s_[i], s_[i + 1], s_[i + 2], s_[i + 3], s_[i + 4], s_[i + 5]);
    }

    // The flex operators; false ends the run (with `problem` set when it is one).
    bool flex(uint8_t b1, const char*& problem) {
        problem = nullptr;
        const float* s = s_;
        bool ok = true;
        switch (b1) {
        case 0x22: // hflex
            if (sp_ < 7)
                return false;
            // The second curve undoes the rise of the first with -s[2], so the pen ends at the
            // height it started from.
            ok = curveBy(s[0], 0, s[1], s[2], s[3], 0) && curveBy(s[4], 0, s[5], -s[2], s[6], 0);
            break;
        case 0x23: // flex
            // Twelve operands are coordinates; the thirteenth, the flex depth, does not affect the
            // points.
            if (sp_ < 13)
                return false;
            ok = curveBy(s[0], s[1], s[2], s[3], s[4], s[5]) &&
                 curveBy(s[6], s[7], s[8], s[9], s[10], s[11]);
            break;
        case 0x24: // hflex1
            if (sp_ < 9)
                return false;
            // The last y step is minus the sum of the earlier ones, which brings the pen back to
            // its starting height.
            ok = curveBy(s[0], s[1], s[2], s[3], s[4], 0) &&
                 curveBy(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
            break;
        case 0x25: { // flex1
            if (sp_ < 11)
                return false;
            float dx = s[0] + s[2] + s[4] + s[6] + s[8];
            float dy = s[1] + s[3] + s[5] + s[7] + s[9];
            // The last operand moves along the axis that has travelled further, and the other axis
            // returns to its start. With dx 50 and dy 3 the final step is s[10] across and -3 in
            // y.
            float dx6 = s[10], dy6 = s[10];
            if (std::fabs(dx) > std::fabs(dy))
                dy6 = -dy;
            else
                dx6 = -dx;
            ok = curveBy(s[0], s[1], s[2], s[3], s[4], s[5]) &&
                 curveBy(s[6], s[7], s[8], s[9], dx6, dy6);
            break;
        }
        default:
            return false;
        }
        // Leaves problem null when operands are missing or the operator is unknown, so that run()
        // ends without refusing the font.
        if (!ok)
            problem = kOutside;
        return ok;
    }

    const Outlines& outlines_;
    uint32_t glyph_;
    float s_[48] = {};
    int sp_ = 0, maskBits_ = 0, depth_ = 0, operations_ = 0;
    // True until the first move or mask; while it holds, a mask operator may still take stems from
    // the stack.
    bool inHeader_ = true;
    // The pen, and the point where the current shape began.
    float x_ = 0, y_ = 0, firstX_ = 0, firstY_ = 0;
    Caller callers_[kMaxSubroutineDepth];
};

// The header and the INDEXes in the order the library reads them.
const char* readTopIndexes(Bytes cff, Dict& topDict, Index& globalSubroutines) {
    if (!cff.has(0, 4))
        return "truncated CFF header";
    // The third header byte gives the header's size, and the first INDEX starts there.
    uint64_t at = cff.u8(2);
    if (at < 4 || at >= cff.size)
        return "implausible CFF header size";
    // The four INDEXes lie back to back with no offsets to them, so each one must be read to learn
    // where the next begins. Names and strings serve no other purpose here.
    Index names, topDicts, strings;
    if (const char* problem = readIndex(cff, at, names))
        return problem;
    if (const char* problem = readIndex(cff, names.end, topDicts))
        return problem;
    if (topDicts.count == 0)
        return "no CFF top DICT";
    if (const char* problem = readIndex(cff, topDicts.end, strings))
        return problem;
    if (const char* problem = readIndex(cff, strings.end, globalSubroutines))
        return problem;
    topDict = {topDicts.object(0)};
    return topDict.wellFormed() ? nullptr : "a malformed CFF top DICT";
}

// The font DICTs of a CID font, their local subroutines, and which glyph uses which.
const char* readCidFonts(Bytes cff, const Dict& topDict, uint64_t fontArrayAt, uint32_t glyphs,
                         Outlines& outlines) {
    uint64_t selectAt = 0;
    // Key 0x125 is the two-byte operator 12 37, the offset of the font selection.
    if (const char* problem = offsetOperand(topDict, 0x125, cff.size, selectAt))
        return problem;
    if (selectAt == 0)
        return nullptr; // the library refuses a CID font without one
    Index fontDicts;
    if (const char* problem = readIndex(cff, fontArrayAt, fontDicts))
        return problem;
    // Sized before reading, so that entry i belongs to font DICT i, the number the selection uses.
    outlines.localSubroutines.assign(fontDicts.count, {});
    for (uint32_t i = 0; i < fontDicts.count; ++i)
        if (const char* problem =
                readLocalSubroutines(cff, {fontDicts.object(i)}, outlines.localSubroutines[i]))
            return problem;
    return readFontSelection(cff.from(selectAt), glyphs, fontDicts.count, outlines.fontOfGlyph);
}

} // namespace

// Reads the shared structures first and then runs each glyph against them, returning the first
// problem or null. GlyphRun checks few of its lookups itself, so the INDEXes and the font
// selection must have passed before it runs.
const char* cffProblem(Bytes cff, uint32_t glyphs) {
    Outlines outlines;
    Dict topDict;
    if (const char* problem = readTopIndexes(cff, topDict, outlines.globalSubroutines))
        return problem;
    // Read before the kind of font is known. A CID font has them checked but takes the ones of its
    // font DICTs instead.
    Index topSubroutines;
    if (const char* problem = readLocalSubroutines(cff, topDict, topSubroutines))
        return problem;
    // Key 17 leads to the glyph programs and key 0x124 to the font DICT array, whose presence
    // marks a CID font.
    uint64_t charStringsAt = 0, fontArrayAt = 0;
    if (const char* problem = offsetOperand(topDict, 17, cff.size, charStringsAt))
        return problem;
    if (const char* problem = offsetOperand(topDict, 0x124, cff.size, fontArrayAt))
        return problem;
    if (charStringsAt == 0)
        return nullptr; // the library refuses it itself
    // Key 0x106 is the type of the glyph programs. It may be missing, but a real number there is
    // refused.
    if (DictEntry type = topDict.find(0x106); type.present && !type.integers)
        return "a malformed CFF top DICT";
    if (fontArrayAt != 0) {
        if (const char* problem = readCidFonts(cff, topDict, fontArrayAt, glyphs, outlines))
            return problem;
    } else {
        outlines.localSubroutines.push_back(topSubroutines);
    }
    if (const char* problem = readIndex(cff, charStringsAt, outlines.charStrings))
        return problem;
    // The loop below fetches a program for each glyph number without a test, so there must be at
    // least that many. Extra programs are not run.
    if (outlines.charStrings.count < glyphs)
        return "fewer CFF glyph programs than glyphs";
    for (uint32_t g = 0; g < glyphs; ++g)
        if (const char* problem = GlyphRun(outlines, g).run())
            return problem;
    return nullptr;
}

} // namespace engine::font_check

// The font check of TrueType outlines: glyph locations inside 'glyf', point data inside each
// glyph, contours the library can walk, and composite glyphs that end, stay small and stay inside
// the coordinate range once transformed.

#include "engine/render/font/FontCheckParts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine::font_check {

namespace {

// The library expands components recursively and appends each one's points to a fresh copy of
// what it has so far: bound the nesting, the points and that copying.
constexpr int kMaxCompositeHeight = 16;
constexpr uint64_t kMaxExpandedPoints = uint64_t(1) << 16;
constexpr uint64_t kMaxExpansionWork = uint64_t(1) << 24;

struct GlyphInfo {
    enum class State { Unseen, Visiting, Done } state = State::Unseen;
    int height = 0;      // composite levels below it
    uint64_t points = 0; // after expanding components
    uint64_t work = 0;   // points copied while expanding
    float extent = 0;    // the largest |coordinate| of its vertices
};

class GlyfCheck {
public:
    GlyfCheck(Bytes glyf, Bytes loca, int locFormat, uint32_t glyphs)
        : glyf_(glyf), loca_(loca), locFormat_(locFormat), info_(glyphs) {}

    const char* run() {
        if (locFormat_ != 0 && locFormat_ != 1)
            return nullptr; // the library then finds no glyphs at all
        uint64_t entry = locFormat_ == 0 ? 2 : 4;
        if (!loca_.has(0, (uint64_t(info_.size()) + 1) * entry))
            return "truncated glyph locations";
        for (uint32_t g = 0; g < info_.size(); ++g)
            if (location(g + 1) < location(g) || location(g + 1) > glyf_.size)
                return "a glyph lies outside the outline table";
        for (uint32_t g = 0; g < info_.size(); ++g)
            if (const char* problem = visit(g, 0))
                return problem;
        return nullptr;
    }

private:
    uint64_t location(uint32_t g) const {
        return locFormat_ == 0 ? uint64_t(loca_.u16(uint64_t(g) * 2)) * 2
                               : loca_.u32(uint64_t(g) * 4);
    }

    // `depth` levels below a glyph being checked: deeper than the bound means that glyph nests
    // too deep, and stops this recursion too.
    const char* visit(uint32_t g, int depth) {
        GlyphInfo& info = info_[g];
        if (info.state == GlyphInfo::State::Done)
            return nullptr;
        if (info.state == GlyphInfo::State::Visiting)
            return "a composite glyph contains itself";
        if (depth > kMaxCompositeHeight)
            return "composite glyphs nest too deep";
        Bytes glyph = glyf_.part(location(g), location(g + 1) - location(g));
        if (glyph.size == 0) {
            info.state = GlyphInfo::State::Done;
            return nullptr;
        }
        if (!glyph.has(0, 10))
            return "truncated glyph header";
        info.state = GlyphInfo::State::Visiting;
        int16_t contours = glyph.s16(0);
        const char* problem =
            contours >= 0 ? simple(glyph, contours, info_[g]) : composite(glyph, g, depth);
        info_[g].state = GlyphInfo::State::Done;
        return problem;
    }

    // Flags (with repeats), then x and y deltas, as the library reads them.
    static const char* simple(Bytes glyph, int contours, GlyphInfo& info) {
        if (contours == 0)
            return nullptr;
        uint64_t endsAt = 10;
        if (!glyph.has(endsAt, uint64_t(contours) * 2 + 2))
            return "truncated glyph contours";
        for (int c = 1; c < contours; ++c)
            if (glyph.u16(endsAt + c * 2) <= glyph.u16(endsAt + (c - 1) * 2))
                return "glyph contours out of order";
        const uint32_t points = 1u + glyph.u16(endsAt + (contours - 1) * 2);
        uint64_t at = endsAt + contours * 2 + 2 + glyph.u16(endsAt + contours * 2);
        std::vector<uint8_t> flags(points);
        for (uint32_t i = 0, repeat = 0; i < points; ++i) {
            if (repeat == 0) {
                flags[i] = glyph.u8(at++);
                if (flags[i] & 8)
                    repeat = glyph.u8(at++);
            } else {
                flags[i] = flags[i - 1];
                --repeat;
            }
        }
        // A contour that starts off the curve borrows its next point; the last point has none.
        uint32_t lastStart = contours == 1 ? 0 : glyph.u16(endsAt + (contours - 2) * 2) + 1u;
        if (lastStart == points - 1 && !(flags[lastStart] & 1))
            return "a glyph ends with a lone off-curve point";
        int extent = 0;
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            int32_t v = 0;
            for (uint32_t i = 0; i < points; ++i) {
                if (flags[i] & shortBit) {
                    int d = glyph.u8(at++);
                    v += (flags[i] & sameBit) ? d : -d;
                } else if (!(flags[i] & sameBit)) {
                    v += glyph.s16(at);
                    at += 2;
                }
                extent = std::max(extent, std::abs(int(static_cast<int16_t>(v))));
            }
        }
        if (at > glyph.size)
            return "truncated glyph points";
        info.points = points + 2u * contours;
        info.extent = static_cast<float>(extent);
        return nullptr;
    }

    const char* composite(Bytes glyph, uint32_t g, int depth) {
        uint64_t at = 10, points = 0, work = 0;
        float extent = 0;
        int height = 0;
        for (bool more = true; more;) {
            if (!glyph.has(at, 4))
                return "truncated composite glyph";
            uint16_t flags = glyph.u16(at), component = glyph.u16(at + 2);
            at += 4;
            if (!(flags & 2))
                return "a composite glyph places a component by its points";
            float dx = (flags & 1) ? glyph.s16(at) : static_cast<int8_t>(glyph.u8(at));
            float dy = (flags & 1) ? glyph.s16(at + 2) : static_cast<int8_t>(glyph.u8(at + 1));
            at += (flags & 1) ? 4 : 2;
            float m[4] = {1, 0, 0, 1};
            auto f2dot14 = [&](int k) { return glyph.s16(at + k * 2) / 16384.0f; };
            if (flags & 8) {
                m[0] = m[3] = f2dot14(0);
                at += 2;
            } else if (flags & 64) {
                m[0] = f2dot14(0), m[3] = f2dot14(1);
                at += 4;
            } else if (flags & 128) {
                m[0] = f2dot14(0), m[1] = f2dot14(1), m[2] = f2dot14(2), m[3] = f2dot14(3);
                at += 8;
            }
            if (at > glyph.size)
                return "truncated composite glyph";
            more = flags & 32;
            if (component >= info_.size())
                continue; // the library skips a component it cannot find
            if (const char* problem = visit(component, depth + 1))
                return problem;
            const GlyphInfo& part = info_[component];
            height = std::max(height, part.height + 1);
            if (height > kMaxCompositeHeight)
                return "composite glyphs nest too deep";
            // The library scales each axis by the length of its matrix column, then narrows to
            // 16 bits: the transformed extent must fit.
            float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
            float sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
            float ex = sx * ((std::fabs(m[0]) + std::fabs(m[2])) * part.extent + std::fabs(dx));
            float ey = sy * ((std::fabs(m[1]) + std::fabs(m[3])) * part.extent + std::fabs(dy));
            if (!(ex < kMaxCoordinate && ey < kMaxCoordinate))
                return "a composite glyph leaves the coordinate range";
            extent = std::max({extent, ex, ey});
            points += part.points;
            work += part.work + points;
            if (points > kMaxExpandedPoints || work > kMaxExpansionWork)
                return "a composite glyph expands too far";
        }
        info_[g].height = height;
        info_[g].points = points;
        info_[g].work = work;
        info_[g].extent = extent;
        return nullptr;
    }

    Bytes glyf_, loca_;
    int locFormat_;
    std::vector<GlyphInfo> info_;
};

} // namespace

const char* glyfProblem(Bytes glyf, Bytes loca, int locFormat, uint32_t glyphs) {
    return GlyfCheck(glyf, loca, locFormat, glyphs).run();
}

} // namespace engine::font_check

// Every piece of every catalogue figure can be painted: built as the game builds it, each piece
// owns a visible 24 x 24 patch where it is the topmost piece with an opaque pixel, so a touch there
// reaches it. And every figure fits the play area between the colour picker and the corner buttons.

#include "FigureCatalogue.h"
#include "art_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using art::Picture;

constexpr int kScreenW = 960, kScreenH = 640; // design screen
constexpr float kCx = kScreenW / 2.0f, kCy = kScreenH / 2.0f;
constexpr int kPatch = 24;
constexpr int kLargestFigure = 400; // leaves the picker column and the corner buttons clear

// A piece as the engine places it: anchor at the frame's centre, then scale, clockwise rotation and
// translation to c + offset, in design space with y up.
struct Placed {
    const Picture* frame;
    float x, y;
    float sx, sy;
    double rotation; // radians, clockwise on screen

    // Alpha of the frame under a design point, 0 outside the frame.
    int alphaAt(double px, double py) const {
        double dx = px - x, dy = py - y;
        // Undo the clockwise turn (a counter-clockwise one in y-up space), then the scale.
        double c = std::cos(rotation), s = std::sin(rotation);
        double ux = (dx * c - dy * s) / sx + frame->width / 2.0;
        double uy = (dx * s + dy * c) / sy + frame->height / 2.0;
        int column = int(std::floor(ux)), row = int(std::floor(frame->height - uy));
        if (column < 0 || row < 0 || column >= frame->width || row >= frame->height)
            return 0;
        return frame->alpha(column, row);
    }
};

const Picture& frameNamed(const std::string& name) {
    static std::map<std::string, Picture> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, art::loadPicture(art::kAssets + "/" + name)).first;
    return it->second;
}

std::vector<Placed> place(const FigureDef& figure) {
    std::vector<Placed> pieces;
    for (const PieceDef& def : figure.pieces) {
        const Picture& frame = frameNamed(def.frame);
        Placed p{&frame, kCx, kCy, 1, 1, def.rotation * M_PI / 180.0};
        if (def.scaleKind == PieceDef::Scale::Uniform)
            p.sx = p.sy = def.scale;
        else if (def.scaleKind == PieceDef::Scale::XOnly)
            p.sx = def.scale;
        else if (def.scaleKind == PieceDef::Scale::YOnly)
            p.sy = def.scale;
        Offset offset = pieceOffset(def, float(frame.width), float(frame.height));
        p.x = kCx + offset.x;
        p.y = kCy + offset.y;
        pieces.push_back(p);
    }
    return pieces;
}

struct Ownership {
    std::vector<int> owner; // per design unit of the screen, -1 for none
    int minX = kScreenW, maxX = -1, minY = kScreenH, maxY = -1;
};

// Which piece a touch at each design unit reaches: the topmost one that is opaque there.
Ownership sample(const std::vector<Placed>& pieces) {
    Ownership o;
    o.owner.assign(std::size_t(kScreenW) * kScreenH, -1);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            if (std::abs(x - kCx) > 260 || std::abs(y - kCy) > 260)
                continue; // far outside any figure box; the extent check below would catch spill
            for (int i = int(pieces.size()) - 1; i >= 0; --i)
                if (pieces[std::size_t(i)].alphaAt(x + 0.5, y + 0.5) > 0) {
                    o.owner[std::size_t(y) * kScreenW + x] = i;
                    o.minX = std::min(o.minX, x);
                    o.maxX = std::max(o.maxX, x);
                    o.minY = std::min(o.minY, y);
                    o.maxY = std::max(o.maxY, y);
                    break;
                }
        }
    return o;
}

// Whether piece i owns some kPatch x kPatch square, using a summed-area table.
bool ownsPatch(const Ownership& o, int piece) {
    std::vector<int> sum(std::size_t(kScreenW + 1) * (kScreenH + 1), 0);
    auto at = [&](int x, int y) -> int& { return sum[std::size_t(y) * (kScreenW + 1) + x]; };
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            at(x + 1, y + 1) = (o.owner[std::size_t(y) * kScreenW + x] == piece) + at(x, y + 1) +
                               at(x + 1, y) - at(x, y);
    for (int y = 0; y + kPatch <= kScreenH; ++y)
        for (int x = 0; x + kPatch <= kScreenW; ++x)
            if (at(x + kPatch, y + kPatch) - at(x, y + kPatch) - at(x + kPatch, y) + at(x, y) ==
                kPatch * kPatch)
                return true;
    return false;
}

std::vector<const FigureDef*> allFigures() {
    std::vector<const FigureDef*> all;
    for (const auto* set : {&easyFigures(), &hardFigures(), &difficultFigures()})
        for (const FigureDef& figure : *set)
            all.push_back(&figure);
    return all;
}

class Paintability : public ::testing::TestWithParam<const FigureDef*> {};

TEST_P(Paintability, EveryPieceOwnsATouchablePatchAndTheFigureFits) {
    const FigureDef& figure = *GetParam();
    for (const PieceDef& piece : figure.pieces)
        ASSERT_TRUE(frameNamed(piece.frame).ok()) << piece.frame << " does not load";
    Ownership o = sample(place(figure));
    for (std::size_t i = 0; i < figure.pieces.size(); ++i)
        EXPECT_TRUE(ownsPatch(o, int(i)))
            << figure.id << " piece " << i + 1 << " (" << figure.pieces[i].frame
            << ") has no visible " << kPatch << "x" << kPatch << " patch of its own";
    EXPECT_LE(o.maxX - o.minX + 1, kLargestFigure) << figure.id;
    EXPECT_LE(o.maxY - o.minY + 1, kLargestFigure) << figure.id;
}

INSTANTIATE_TEST_SUITE_P(AllFigures, Paintability, ::testing::ValuesIn(allFigures()),
                         [](const auto& info) { return std::string(info.param->id); });

} // namespace

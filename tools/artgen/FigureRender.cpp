/*
 * Colours a catalogue figure's pieces and composes them into one square picture. The two colour
 * functions give one tint per piece, in piece order, and renderFigure reads them by the same
 * index, so its list must be at least as long as the figure's. Pieces are painted in list order,
 * so a later one covers an earlier one where they overlap.
 */
#include "FigureRender.h"

#include "Draw.h"

#include <cstdio>

namespace artgen {

std::vector<Tint> sampleColours(const FigureDef& figure) {
    std::vector<int> chosen(figure.pieces.size(), -1);
    for (std::size_t i = 0; i < figure.pieces.size(); ++i) {
        for (int step = 0; step < 5 && chosen[i] < 0; ++step) {
            // Piece 3 starts at 6 % 5 = 1 and tries 1, 2, 3, 4, 0. Piece numbers in differsFrom
            // count from 1, and a piece still waiting for its colour holds -1, which never
            // clashes.
            int k = int(i * 2 + step) % 5;
            bool clash = false;
            for (int other : figure.pieces[i].differsFrom)
                clash = clash || chosen[std::size_t(other - 1)] == k;
            if (!clash)
                chosen[i] = k;
        }
    }
    std::vector<Tint> tints;
    for (int k : chosen)
        tints.push_back(paletteTint(k < 0 ? 0 : k));
    return tints;
}

std::vector<Tint> whiteColours(const FigureDef& figure) {
    return std::vector<Tint>(figure.pieces.size(), Tint{255, 255, 255});
}

StraightImage renderFigure(const FigureDef& figure,
                           const std::map<std::string, StraightImage>& frames,
                           const std::vector<Tint>& tints, double scale, int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    for (std::size_t i = 0; i < figure.pieces.size(); ++i) {
        const PieceDef& piece = figure.pieces[i];
        auto found = frames.find(piece.frame);
        if (found == frames.end()) {
            std::fprintf(stderr, "artgen: figure %s uses unknown frame %s\n", figure.id,
                         piece.frame);
            continue;
        }
        const StraightImage& frame = found->second;
        StraightImage colouredFrame = tinted(frame, tints[i][0], tints[i][1], tints[i][2]);
        PiecePlacement placement = placePiece(piece, float(frame.width), float(frame.height));
        const Offset& offset = placement.offset;
        cairo_surface_t* surface = surfaceFromImage(colouredFrame);
        cairo_save(cr);
        // Design space has y up; the picture has y down. A clockwise turn on screen is a positive
        // cairo angle in picture space.
        cairo_translate(cr, size / 2.0 + offset.x * scale, size / 2.0 - offset.y * scale);
        // Cairo applies the last call to the frame first: centre it on the origin, stretch it,
        // turn it, then scale and move it into the figure. Stretching after the turn would skew
        // the piece.
        cairo_scale(cr, scale, scale);
        cairo_rotate(cr, radians(placement.rotation));
        cairo_scale(cr, placement.scaleX, placement.scaleY);
        cairo_translate(cr, -frame.width / 2.0, -frame.height / 2.0);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(surface);
    }
    return canvas.finish();
}

} // namespace artgen

/*
 * Lays out one tall page with three grids: the given pictures, the catalogue figures in sample
 * colours, and the same figures in white. Cells only point at their images, so the maps and the
 * assembled figures must stay in place until the page is drawn. The page height is worked out
 * before any drawing, with the same sums by which each grid moves y down, so the two must change
 * together.
 */
#include "ContactSheet.h"

#include "Draw.h"
#include "FigureRender.h"

#include <algorithm>

namespace artgen {

namespace {

constexpr int kColumns = 12;
constexpr int kCell = 190; // picture area of a cell
constexpr int kLabel = 24; // caption line under it
constexpr int kHeader = 56;
constexpr int kMargin = 20;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip trims the last tiles: a 182 wide area takes 19 tiles of 10, and the last shows only
    // 2 units.
    cairo_clip(cr);
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            setColor(cr, (i + j) % 2 ? rgb8(205, 205, 210) : rgb8(235, 235, 240));
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// The image is borrowed, not owned; checker puts a pattern behind it that shows through
// transparent parts.
struct Cell {
    const StraightImage* image;
    std::string caption;
    bool checker;
};

// Draws a titled grid of cells from y and gives the y below it.
double grid(cairo_t* cr, const std::string& title, const std::vector<Cell>& cells, double y) {
    drawText(cr, title, kMargin, y + 10, {30, Weight::Bold, kInk, Align::Left});
    y += kHeader;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cells fill row by row: cell 14 lands in column 2 of row 1, at x = 20 + 2 * 190 = 400.
        double x = kMargin + double(i % kColumns) * kCell;
        double top = y + double(i / kColumns) * (kCell + kLabel);
        const StraightImage& image = *cells[i].image;
        if (cells[i].checker)
            checkerboard(cr, x + 4, top + 4, kCell - 8, kCell - 8);
        // Pictures only ever shrink, to 178 on the longer side; a 520 wide one is drawn at 0.34, a
        // small one at its own size.
        double s = std::min(1.0, (kCell - 12.0) / std::max(image.width, image.height));
        drawImage(cr, image, x + (kCell - image.width * s) / 2,
                  top + (kCell - image.height * s) / 2, s);
        TextStyle caption{13, Weight::Regular, kInk, Align::Center};
        double w, h;
        // Measured at full size first: a caption 240 wide is cut from size 13 to 13 * 184 / 240,
        // about 10.
        measureText(cr, cells[i].caption, caption, &w, &h);
        if (w > kCell - 6)
            caption.size *= (kCell - 6) / w; // long file names shrink to stay in their cell
        drawText(cr, cells[i].caption, x + kCell / 2.0, top + kCell, caption);
    }
    // Rounds up, so 25 cells take 3 rows and no cells take none.
    std::size_t rows = (cells.size() + kColumns - 1) / kColumns;
    return y + double(rows) * (kCell + kLabel) + kMargin;
}

} // namespace

StraightImage drawContactSheet(const std::map<std::string, StraightImage>& images,
                               const std::map<std::string, StraightImage>& frames) {
    std::vector<Cell> pictures;
    // Bound by reference, so the cell stores the address of the map's own image and not of a copy.
    for (const auto& [name, image] : images)
        pictures.push_back({&image, name, true});

    std::vector<StraightImage> assembled; // kept alive while the page is drawn
    std::vector<const FigureDef*> figures = allFigures();
    assembled.reserve(figures.size() * 2);
    // Coloured figures fill the first half and white ones the second, both in catalogue order; the
    // offset of figures.size() below relies on this.
    for (bool white : {false, true})
        for (const FigureDef* figure : figures)
            assembled.push_back(renderFigure(*figure, frames,
                                             white ? whiteColours(*figure) : sampleColours(*figure),
                                             0.45, kCell - 10));
    // Addresses are taken only once assembled is complete, since a growing vector could move its
    // images.
    std::vector<Cell> coloured, cleared;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        coloured.push_back({&assembled[i], figures[i]->id, false});
        cleared.push_back({&assembled[figures.size() + i], figures[i]->id, false});
    }

    // Must match what grid adds to y: for 13 cells that is 56 + 2 * 214 + 20 = 504.
    auto height = [](std::size_t n) {
        return kHeader + double((n + kColumns - 1) / kColumns) * (kCell + kLabel) + kMargin;
    };
    int w = kMargin * 2 + kColumns * kCell;
    int h =
        int(kMargin + height(pictures.size()) + height(coloured.size()) + height(cleared.size()));
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    setColor(cr, kWhite);
    cairo_paint(cr);
    double y = kMargin;
    y = grid(cr, "Pictures (" + std::to_string(pictures.size()) + ")", pictures, y);
    y = grid(cr, "Figures in palette colours (half size)", coloured, y);
    grid(cr, "Figures cleared to white (half size)", cleared, y);
    return canvas.finish();
}

} // namespace artgen

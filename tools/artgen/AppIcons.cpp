// The app icons: the hardest figure of the catalogue in its palette colours, on the warm backdrop
// of the challenge screens. The plain icons are rounded tiles; the maskable one fills its square
// and keeps the figure inside the central circle that every launcher's mask leaves visible.

#include "AppIcons.h"

#include "Draw.h"
#include "FigureRender.h"
#include "ShapeFrames.h"

#include <algorithm>
#include <cairo-svg.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace artgen {

namespace {

constexpr const char* kFigureId = "D5";
constexpr const char* kBackdrop = "cBg.png";

const FigureDef* iconFigure() {
    for (const FigureDef* figure : allFigures())
        if (std::strcmp(figure->id, kFigureId) == 0)
            return figure;
    return nullptr;
}

// `figureShare`: the figure's width as a share of the icon; `rounded`: a tile with round corners.
StraightImage drawIcon(const Pictures& pictures, const FigureDef& figure, int size,
                       double figureShare, bool rounded) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    if (rounded) {
        roundedRect(cr, 0, 0, size, size, size * 0.18);
        cairo_clip(cr);
    }
    auto backdrop = pictures.find(kBackdrop);
    if (backdrop != pictures.end()) {
        // The backdrop's calm middle, covering the square.
        const StraightImage& image = backdrop->second;
        double scale = double(size) / std::min(image.width, image.height) * 1.6;
        drawImage(cr, image, (size - image.width * scale) / 2, (size - image.height * scale) / 2,
                  scale);
    } else {
        setColor(cr, rgb8(255, 248, 236));
        cairo_paint(cr);
    }
    double scale = size * figureShare / kShapeBox;
    StraightImage art = renderFigure(figure, pictures, sampleColours(figure), scale, size);
    drawImage(cr, art, 0, 0);
    return canvas.finish();
}

// The plain icon as paths on an SVG of `size` units: what drawIcon draws, piece by piece.
bool writeSvgIcon(const FigureDef& figure, int size, const std::filesystem::path& file) {
    constexpr double kFigureShare = 0.8;
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), size, size);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    roundedRect(cr, 0, 0, size, size, size * 0.18);
    cairo_clip(cr);
    // The backdrop as drawIcon places its picture (960 x 640, the middle covering the square).
    double backdropScale = double(size) / 640 * 1.6;
    cairo_save(cr);
    cairo_translate(cr, (size - 960 * backdropScale) / 2, (size - 640 * backdropScale) / 2);
    cairo_scale(cr, backdropScale, backdropScale);
    paintChallengeBackdrop(cr);
    cairo_restore(cr);

    std::map<std::string, ShapeArea> areas = shapeAreas();
    std::vector<Tint> tints = sampleColours(figure);
    double scale = size * kFigureShare / kShapeBox;
    for (std::size_t i = 0; i < figure.pieces.size(); ++i) {
        const PieceDef& piece = figure.pieces[i];
        auto area = areas.find(piece.frame);
        if (area == areas.end())
            continue; // renderFigure has said so
        // The frames are white with an ink outline, tinted by multiplying: so are the paths.
        Rgb tint = rgb8(tints[i][0], tints[i][1], tints[i][2]);
        Rgb ink = {kInk.r * tint.r, kInk.g * tint.g, kInk.b * tint.b};
        PiecePlacement placement = placePiece(piece, float(kShapeBox), float(kShapeBox));
        cairo_save(cr);
        cairo_translate(cr, size / 2.0 + placement.offset.x * scale,
                        size / 2.0 - placement.offset.y * scale);
        cairo_scale(cr, scale, scale);
        cairo_rotate(cr, radians(placement.rotation));
        cairo_scale(cr, placement.scaleX, placement.scaleY);
        cairo_translate(cr, -kShapeBox / 2.0, -kShapeBox / 2.0);
        drawRegion(cr, area->second.region, area->second.outline, tint, ink);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        std::fprintf(stderr, "artgen: cannot write %s\n", file.c_str());
    return written;
}

bool makeFolder(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
    return !error;
}

} // namespace

bool writeDesktopIcons(const Pictures& pictures, const std::filesystem::path& dir) {
    const FigureDef* figure = iconFigure();
    if (!figure || !makeFolder(dir))
        return false;
    for (int size : kDesktopIconSizes)
        if (!writePng(drawIcon(pictures, *figure, size, 0.8, true),
                      (dir / ("icon-" + std::to_string(size) + ".png")).string()))
            return false;
    return writeSvgIcon(*figure, 512, dir / "icon.svg");
}

bool writeAppIcons(const Pictures& pictures, const std::filesystem::path& dir) {
    const FigureDef* figure = iconFigure();
    if (!figure) {
        std::fprintf(stderr, "artgen: the icon figure %s is not in the catalogue\n", kFigureId);
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return false;
    }
    struct Icon {
        const char* file;
        int size;
        double figureShare;
        bool rounded;
    } icons[] = {{"icon-192.png", 192, 0.8, true},
                 {"icon-512.png", 512, 0.8, true},
                 // The safe zone is a circle of 80% of the side: the figure's disc stays inside.
                 {"icon-maskable-512.png", 512, 0.62, false}};
    for (const Icon& icon : icons)
        if (!writePng(drawIcon(pictures, *figure, icon.size, icon.figureShare, icon.rounded),
                      (dir / icon.file).string()))
            return false;
    return true;
}

} // namespace artgen

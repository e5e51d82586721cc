// The app icons: the hardest figure of the catalogue in its palette colours, on the warm backdrop
// of the challenge screens. The plain icons are rounded tiles; the maskable one fills its square
// and keeps the figure inside the central circle that every launcher's mask leaves visible.

#include "AppIcons.h"

#include "Draw.h"
#include "FigureRender.h"
#include "ShapeFrames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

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

} // namespace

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

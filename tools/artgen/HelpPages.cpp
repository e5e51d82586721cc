// Four screen-sized pages that teach memory mode. They are shown at half size, one per quarter of
// the screen, so the text is large and each page makes one point.

#include "HelpPages.h"

#include "Draw.h"
#include "FigureRender.h"
#include "Pictures.h"

#include <cmath>
#include <string>
#include <vector>

namespace artgen {

namespace {

// The page functions below place things in plain pixels of this canvas, so another size means new
// positions throughout.
constexpr int kWidth = 960, kHeight = 640;
constexpr Rgb kAccent = rgb8(120, 84, 200);
constexpr Rgb kBody = rgb8(60, 60, 74);

// Compares as std::string because == on two C strings would compare addresses. An unknown id gives
// the first easy figure, so that list must not be empty.
const FigureDef& figureById(const char* id) {
    for (const FigureDef* figure : allFigures())
        if (std::string(figure->id) == id)
            return *figure;
    return easyFigures().front();
}

// Page frame, step badge, title and one or two lines of explanation; gives the top of the free
// area.
double pageHeader(cairo_t* cr, int step, const std::string& title, const std::string& body) {
    // The canvas starts transparent; without this the margin and the card's rounded corners would
    // stay see-through.
    setColor(cr, kWhite);
    cairo_paint(cr);
    drawCard(cr, 8, 8, kWidth - 16, kHeight - 16, 30, 6);

    cairo_arc(cr, 74, 72, 40, 0, 2 * M_PI);
    setColor(cr, kAccent);
    cairo_fill(cr);
    drawTextCentered(cr, std::to_string(step), 74, 72, {52, Weight::Bold, kWhite});
    drawText(cr, title, 134, 34, {60, Weight::Bold, kAccent, Align::Left});
    drawText(cr, body, 50, 128, {38, Weight::Regular, kBody, Align::Left});
    return 250;
}

// The shaft stops 15.6 pixels (0.6 * 26) short of the tip so that its round cap stays under the
// head. From (420, 430) to (540, 430) it ends at x = 524.4, while the head runs from about x = 517
// to 540.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    double a = std::atan2(y1 - y0, x1 - x0), head = 26;
    setColor(cr, kAccent);
    cairo_set_line_width(cr, 10);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1 - head * 0.6 * std::cos(a), y1 - head * 0.6 * std::sin(a));
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - head * std::cos(a - 0.5), y1 - head * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - head * std::cos(a + 0.5), y1 - head * std::sin(a + 0.5));
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A pointing hand whose fingertip is at (x, y), with rings showing the touch.
void hand(cairo_t* cr, double x, double y) {
    setColor(cr, kAccent, 0.9);
    cairo_set_line_width(cr, 4);
    // Cairo angles run clockwise on screen from the right, so 200 to 340 degrees is an arch over
    // the top of the fingertip, clear of the hand below it.
    for (double r : {18.0, 32.0}) {
        cairo_new_path(cr); // text drawing leaves a current point; don't join it to the ring
        cairo_arc(cr, x, y, r, radians(200), radians(340));
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The origin is already at the fingertip, so the turn leaves that point on (x, y) and swings
    // the rest of the hand down and to the right.
    cairo_rotate(cr, radians(-18));
    // Fills and then outlines the current path. The fill must preserve the path for the stroke,
    // and the stroke clears it for the next shape.
    auto outlined = [cr] {
        setColor(cr, rgb8(255, 224, 196));
        cairo_fill_preserve(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    };
    // The order matters because each opaque shape hides the outlines beneath it: the fist covers
    // the finger from y = 58 down, and the folded fingers lie over the fist, each overlapping the
    // last by 2 pixels.
    roundedRect(cr, -13, 0, 26, 92, 13); // index finger
    outlined();
    roundedRect(cr, -16, 58, 74, 78, 22); // fist
    outlined();
    for (int k = 0; k < 3; ++k) { // folded fingers
        roundedRect(cr, 12 + k * 15.0, 52, 17, 40, 8);
        outlined();
    }
    cairo_restore(cr);
}

// Renders at the final scale, so drawImage need not resize the result. The square stands for 400
// design units, and whatever reaches beyond it is cut off: at scale 0.5 it is 200 pixels wide and
// starts 100 left of cx. `pictures` must hold the shape frames as well as the buttons.
void figureAt(cairo_t* cr, const Pictures& pictures, const FigureDef& figure,
              const std::vector<Tint>& tints, double cx, double cy, double scale) {
    int size = int(std::ceil(400 * scale));
    StraightImage picture = renderFigure(figure, pictures, tints, scale, size);
    drawImage(cr, picture, cx - size / 2.0, cy - size / 2.0);
}

// The colour picker column as the game shows it, `selected` marked (-1 for none).
void picker(cairo_t* cr, const Pictures& pictures, double x, double yTop, int selected, double s) {
    for (int i = 0; i < 5; ++i) {
        // at() throws if a swatch picture is absent, so the widgets must be in the map before any
        // page is drawn. With s = 0.72 the rows are 65.52 pixels apart.
        std::string name = std::string("menu_shape_") + paletteName(i) +
                           (i == selected ? "_selected.png" : "_normal.png");
        drawImage(cr, pictures.at(name), x, yTop + i * (76 + 15) * s, s);
    }
}

StraightImage memorise(const Pictures& pictures, const HelpTexts& texts) {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    pageHeader(cr, 1, texts.pages[0].title, texts.pages[0].body);
    picker(cr, pictures, 60, 262, 0, 0.72);
    const FigureDef& figure = figureById("H6");
    figureAt(cr, pictures, figure, sampleColours(figure), 480, 420, 0.82);
    drawText(cr, texts.lookFirst, 730, 560, {34, Weight::Bold, kAccent, Align::Center});
    return canvas.finish();
}

StraightImage touchToStart(const Pictures& pictures, const HelpTexts& texts) {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    pageHeader(cr, 2, texts.pages[1].title, texts.pages[1].body);
    const FigureDef& figure = figureById("H6");
    // Both figures share one definition and scale, so the loss of colour is the sole difference
    // across the arrow.
    figureAt(cr, pictures, figure, sampleColours(figure), 250, 430, 0.62);
    arrow(cr, 420, 430, 540, 430);
    figureAt(cr, pictures, figure, whiteColours(figure), 710, 430, 0.62);
    hand(cr, 735, 455);
    return canvas.finish();
}

StraightImage paint(const Pictures& pictures, const HelpTexts& texts) {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    pageHeader(cr, 3, texts.pages[2].title, texts.pages[2].body);
    picker(cr, pictures, 60, 262, 1, 0.72);
    const FigureDef& figure = figureById("H6");
    std::vector<Tint> tints = sampleColours(figure);
    // Pieces 0 to 2 keep their sample colours as already painted. The single piece at index 5 is
    // coloured after this loop, which would otherwise turn it white again, and the figure needs at
    // least six pieces for that index. Its palette colour 1 matches the swatch marked in the
    // picker above.
    for (std::size_t i = 3; i < tints.size(); ++i)
        tints[i] = {255, 255, 255}; // still to be painted
    tints[5] = paletteTint(1);      // the piece being painted green
    figureAt(cr, pictures, figure, tints, 520, 420, 0.82);
    arrow(cr, 135, 328, 330, 400);
    hand(cr, 420, 430);
    drawText(cr, texts.repaint, 800, 560, {30, Weight::Bold, kAccent, Align::Center});
    return canvas.finish();
}

StraightImage compare(const Pictures& pictures, const HelpTexts& texts) {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    pageHeader(cr, 4, texts.pages[3].title, texts.pages[3].body);
    // The key depends on the language, and at() throws if it is absent, so that language's buttons
    // must be made before its help pages.
    const StraightImage& done = pictures.at(texts.doneButton);
    drawImage(cr, done, 50, 330, 1.5);
    hand(cr, 236, 404);
    const FigureDef& figure = figureById("E11");
    std::vector<Tint> tints = sampleColours(figure);
    const double left = 470, right = 760, middle = 430;
    // Both sides use the same tints because the page shows a correct answer. The verdict below is
    // centred between them at x = (470 + 760) / 2 = 615.
    figureAt(cr, pictures, figure, tints, left, middle, 0.5);
    figureAt(cr, pictures, figure, tints, right, middle, 0.5);
    TextStyle caption{30, Weight::Bold, rgb8(230, 40, 40)};
    drawTextCentered(cr, texts.reference, left, 560, caption);
    drawTextCentered(cr, texts.answer, right, 560, caption);
    drawTextCentered(cr, texts.verdict, (left + right) / 2, 282,
                     {40, Weight::Bold, rgb8(230, 40, 40)});
    return canvas.finish();
}

// Values are matched to the HelpTexts fields by position, so the order here must follow the
// struct.
const HelpTexts kChinese = {
    {{{"记住颜色", "仔细看图形，记住每一块的颜色。\n想看多久都可以。"},
      {"触摸图形", "记好以后，触摸一下图形：\n所有颜色都会消失，变成白色。"},
      {"选色涂色", "先在左边点一种颜色，\n再触摸一块图形，它就涂上这种颜色。"},
      {"完成对比", "全部涂好后按「完成」，\n看看你的答案和参考答案是否一样。"}}},
    "看清楚再开始！",
    "涂错了可以重新涂",
    "参考答案",
    "你的答案",
    "你真厉害！",
    "done.png",
};

} // namespace

// The names are the same for every language; the English caller moves its pages to other names
// afterwards.
Pictures drawHelpPages(const Pictures& pictures, const HelpTexts& texts) {
    return {{"help1.png", memorise(pictures, texts)},
            {"help2.png", touchToStart(pictures, texts)},
            {"help3.png", paint(pictures, texts)},
            {"help4.png", compare(pictures, texts)}};
}

Pictures drawHelpPages(const Pictures& pictures) {
    return drawHelpPages(pictures, kChinese);
}

} // namespace artgen

#pragma once
// Small drawing helpers shared by every picture: a canvas, colours, outlines and text.

#include "StraightImage.h"

#include <array>
#include <cairo.h>
#include <string>

namespace artgen {

struct Rgb {
    double r, g, b; // 0..1
};

constexpr Rgb rgb8(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t); // t = 0 gives a
Rgb shade(Rgb c, double factor); // < 1 darker, > 1 lighter (towards white)

// The five game colours, taken from the game's palette, as the engine's tint bytes show them.
constexpr int kPaletteColours = 5;
using Tint = std::array<unsigned char, 3>;
Tint paletteTint(int i);
Rgb paletteRgb(int i);
const char* paletteName(int i); // as the colour picker's image files spell it

constexpr Rgb kInk = {0.17, 0.17, 0.21}; // outlines and dark text
constexpr Rgb kWhite = {1, 1, 1};

// A transparent ARGB canvas; finish() hands back the straight-alpha picture.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    StraightImage finish();

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// The game's card: a rounded box in cream with a purple rim `rim` wide (the title, the help
// pages and the dialog panel).
void drawCard(cairo_t* cr, double x, double y, double w, double h, double radius, double rim);
double radians(double degrees);

// Draws a picture with its top-left corner at (x, y), scaled by s.
void drawImage(cairo_t* cr, const StraightImage& image, double x, double y, double s = 1.0);

enum class Weight { Regular, Bold };
enum class Align { Left, Center, Right };

struct TextStyle {
    double size = 32; // pixel size of the font
    Weight weight = Weight::Bold;
    Rgb color = kInk;
    Align align = Align::Center;
    double wrapWidth = 0; // 0 = one line
};

// Text in the Chinese sans face. (x, y) is the anchor of the first line's box: its top edge at y,
// and its left edge, centre or right edge at x as the style aligns it. Gives the laid-out height.
double drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style);
// Text centred on (cx, cy) both ways.
void drawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                      const TextStyle& style);
// Latin text centred on (cx, cy): across by its ink, up and down by its capitals, so descenders
// do not lift a word.
void drawLatinCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                       const TextStyle& style);
// Logical width and height of a text in a style.
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* width,
                 double* height);
// `size`, or the smaller size at which the bold text is no wider than `maxWidth`.
double fittedFontSize(cairo_t* cr, const std::string& text, double size, double maxWidth);

} // namespace artgen

// The controls of the two display options: the start menu's language button, which names the
// other language in its own words, and the settings screen's on/off switch, whose state shows by
// the knob's side as well as by its colour.

#include "ButtonArt.h"
#include "Pictures.h"

#include <cmath>

namespace artgen {

namespace {

constexpr Rgb kSlate = rgb8(84, 110, 140);
constexpr Rgb kOn = rgb8(46, 178, 104);
constexpr Rgb kOff = rgb8(176, 178, 188);

// clang-format off
const ButtonSpec kLanguageButtons[] = {
    {"language_english.png", "language_english_selected.png", "English", 150, 56, 27, kSlate},
    {"language_chinese.png", "language_chinese_selected.png", "中文",    150, 56, 27, kSlate},
};
// clang-format on

StraightImage toggleSwitch(bool on, bool pressed) {
    const int width = 96, height = 52;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    const double m = 3, h = height - 2 * m, r = h / 2;
    const Rgb track = pressed ? shade(on ? kOn : kOff, 0.8) : (on ? kOn : kOff);
    roundedRect(cr, m, m, width - 2 * m, h, r);
    setColor(cr, track);
    cairo_fill_preserve(cr);
    setColor(cr, shade(track, 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);

    const double knobX = on ? width - m - r : m + r, knobY = m + r;
    cairo_arc(cr, knobX, knobY, r - 5, 0, 2 * M_PI);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return canvas.finish();
}

} // namespace

Pictures drawOptionControls() {
    Pictures out;
    for (const ButtonSpec& spec : kLanguageButtons) {
        out[spec.normal] = labelButton(spec, false);
        out[spec.pressed] = labelButton(spec, true);
    }
    out["switch_on.png"] = toggleSwitch(true, false);
    out["switch_on_selected.png"] = toggleSwitch(true, true);
    out["switch_off.png"] = toggleSwitch(false, false);
    out["switch_off_selected.png"] = toggleSwitch(false, true);
    return out;
}

} // namespace artgen

// Buttons with Chinese labels. Each comes with a pressed look: darker, sunk by a few units and
// without its raised edge, so a press reads at a glance.

#include "Draw.h"
#include "Pictures.h"

#include <algorithm>

namespace artgen {

namespace {

struct ButtonSpec {
    const char* normal;
    const char* pressed;
    const char* label;
    int width, height;
    double fontSize;
    Rgb base;
};

constexpr Rgb kRed = rgb8(232, 84, 72);
constexpr Rgb kBlue = rgb8(38, 146, 226);
constexpr Rgb kGreen = rgb8(46, 178, 104);
constexpr Rgb kPurple = rgb8(146, 86, 218);
constexpr Rgb kOrange = rgb8(242, 152, 36);

// clang-format off
const ButtonSpec kButtons[] = {
    // Start menu, shown at half size.
    {"chanllege.png",     "chanllege_down.png",         "挑战模式", 520, 170, 80, kRed},
    {"trianning.png",     "trainning_down.png",         "记忆模式", 520, 170, 80, kBlue},
    {"game_settings.png", "game_settings_selected.png", "时间设置", 520, 170, 80, kPurple},
    // Memory mode menu.
    {"game_level_easy.png",   "game_level_easy_selected.png",   "简单", 260, 90, 42, kGreen},
    {"game_level_normal.png", "game_level_normal_selected.png", "普通", 260, 90, 42, kBlue},
    {"game_level_hard.png",   "game_level_hard_selected.png",   "困难", 260, 90, 42, kRed},
    {"game_level_help.png",   "game_level_help_selected.png",   "帮助", 260, 90, 42, kOrange},
    // Game and result screens, bottom-right corner.
    {"done.png",     "done_selected.png",     "完成", 150, 64, 32, kGreen},
    {"continue.png", "continue_selected.png", "继续", 150, 64, 32, kBlue},
    // Challenge dialogs, two to a panel row.
    {"again.png",             "again2.png",                     "再来一次", 150, 56, 27, kOrange},
    {"nextgame.png",          "nextgame2.png",                  "下一关",   150, 56, 27, kGreen},
    {"backmenu.png",          "backmenu2.png",                  "返回菜单", 150, 56, 27, kBlue},
    {"dlg_game_settings.png", "dlg_game_settings_selected.png", "时间设置", 150, 56, 27, kPurple},
    {"give_up.png",           "give_up_selected.png",           "放弃",     150, 56, 27, kRed},
    {"go_on.png",             "go_on_selected.png",             "继续挑战", 150, 56, 27, kGreen},
};
// clang-format on

StraightImage labelButton(const ButtonSpec& spec, bool pressed) {
    Canvas canvas(spec.width, spec.height);
    cairo_t* cr = canvas.cr();
    const double m = 2;                      // transparent margin for the anti-aliased edge
    const double depth = spec.height * 0.07; // the raised edge under the face
    const double w = spec.width - 2 * m, h = spec.height - 2 * m - depth;
    const double radius = h * 0.32;
    const double top = m + (pressed ? depth : 0);
    const Rgb base = pressed ? shade(spec.base, 0.8) : spec.base;

    if (!pressed) {
        roundedRect(cr, m, m + depth, w, h, radius);
        setColor(cr, shade(spec.base, 0.55));
        cairo_fill(cr);
    }
    roundedRect(cr, m, top, w, h, radius);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, top, 0, top + h);
    Rgb light = pressed ? base : shade(base, 1.28);
    cairo_pattern_add_color_stop_rgb(face, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(face, 1, base.r, base.g, base.b);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    setColor(cr, shade(spec.base, 0.5));
    cairo_set_line_width(cr, std::max(2.0, spec.height / 40.0));
    cairo_stroke(cr);

    if (pressed) { // a shadow along the top edge: the face sits below the rim
        cairo_save(cr);
        roundedRect(cr, m, top, w, h, radius);
        cairo_clip(cr);
        cairo_pattern_t* inner = cairo_pattern_create_linear(0, top, 0, top + h * 0.25);
        cairo_pattern_add_color_stop_rgba(inner, 0, 0, 0, 0, 0.3);
        cairo_pattern_add_color_stop_rgba(inner, 1, 0, 0, 0, 0);
        cairo_set_source(cr, inner);
        cairo_paint(cr);
        cairo_pattern_destroy(inner);
        cairo_restore(cr);
    } else { // gloss on the upper half
        cairo_save(cr);
        roundedRect(cr, m + w * 0.04, top + h * 0.06, w * 0.92, h * 0.42, radius * 0.8);
        setColor(cr, kWhite, 0.18);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    const double cx = m + w / 2, cy = top + h / 2;
    TextStyle shadow{spec.fontSize, Weight::Bold, shade(spec.base, 0.4)};
    drawTextCentered(cr, spec.label, cx, cy + spec.fontSize * 0.05, shadow);
    TextStyle label{spec.fontSize, Weight::Bold, pressed ? rgb8(236, 236, 236) : kWhite};
    drawTextCentered(cr, spec.label, cx, cy, label);
    return canvas.finish();
}

} // namespace

Pictures drawButtons() {
    Pictures out;
    for (const ButtonSpec& spec : kButtons) {
        out[spec.normal] = labelButton(spec, false);
        out[spec.pressed] = labelButton(spec, true);
    }
    return out;
}

} // namespace artgen

/*
 * Turns a string into an image once and draws that image each frame. The setters store a new value
 * and lay the text out again, unless the value is the one already held; text colour is applied
 * only while drawing, so it just asks for a redraw. Font loading has to come before rendering,
 * which reads both the chosen font and the fallback. Drawing checks the content scale first and
 * renders again if it differs from the one the image was made at.
 */
#include "engine/scene/Label.h"

#include "engine/assets/ShippedFont.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/scene/Stage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// A scale that is zero, negative or not finite becomes 1, because render() multiplies by the scale
// and also divides by it.
float contentScale() {
    float scale = Stage::current().resolution().contentScale();
    return scale > 0 && std::isfinite(scale) ? scale : 1.0f;
}

// A fixed box side in pixels; anything but a positive finite size means none.
int boxPixels(float designUnits, float scale) {
    // 100 units at scale 1.5 make 150 pixels. Anything under one pixel gives 0, which render()
    // takes as no fixed side.
    float pixels = designUnits * scale;
    return std::isfinite(pixels) && pixels >= 1 ? static_cast<int>(std::lround(pixels)) : 0;
}

// Treats both bytes as fractions of 255 and rounds to the nearest: 128 by 128 gives (16384 + 127)
// / 255 = 64. A factor of 255 leaves the other value unchanged.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

} // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::setDefaultFontFile(const std::string& assetName) {
    Stage::current().setDefaultFontFile(assetName);
}

const std::string& Label::getDefaultFontFile() {
    return Stage::current().defaultFontFile();
}

Label* Label::create() {
    return createWithTTF("", getDefaultFontFile(), 12);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, HAlign hAlign, VAlign vAlign) {
    return createAutoreleased(new Label, [&](Label& label) {
        return label.initWithFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, Size dimensions, HAlign hAlign, VAlign vAlign) {
    // Names that systemFontFile() does not know end up with the default font.
    return createWithTTF(text, systemFontFile(fontName), fontSize, dimensions, hAlign, vAlign);
}

std::string Label::systemFontFile(const std::string& fontName) {
    if (fontName == "Marker Felt")
        return "fonts/Marker Felt.ttf";
    return getDefaultFontFile();
}

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                         Size dimensions, HAlign hAlign, VAlign vAlign) {
    if (!Node::init())
        return false;
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // The fields above must be set by now: loadFont() reads fontFile_, and render() reads all of
    // them as well as the loaded font.
    loadFont();
    render();
    return true;
}

// Ends in one of three states: the label's own font with the default as fallback, the default font
// alone, or no font at all. The default file name is read anew on each call.
void Label::loadFont() {
    FontCache& fonts = Stage::current().fonts();
    const std::string defaultFile = getDefaultFontFile();
    std::shared_ptr<Font> defaultFont =
        defaultFile.empty() ? nullptr : shippedFont(fonts, defaultFile);
    // When both names are the same, the font already loaded is shared, so the comparison with
    // defaultFont below sees one object and sets no fallback.
    font_ = fontFile_ == defaultFile ? defaultFont : shippedFont(fonts, fontFile_);
    fallback_.reset();
    if (!font_) {
        if (fontFile_ != defaultFile)
            logf("Label: cannot load font '%s'; using the default font", fontFile_.c_str());
        font_ = defaultFont;
    } else if (font_ != defaultFont) {
        fallback_ = defaultFont; // for the glyphs the label's own font lacks
    }
    if (!font_ && defaultFile.empty())
        log("Label: no default font is named either; the label shows no text");
    else if (!font_)
        logf("Label: the default font '%s' cannot be loaded either; the label shows no text",
             defaultFile.c_str());
}

void Label::render() {
    float scale = contentScale();
    renderedScale_ = scale;
    // Dropped first, so a missing font or an unusable pixel size leaves no old text on show.
    image_ = Image();
    TextStyle style;
    style.pixelSize = fontSize_ * scale;
    style.hAlign = hAlign_;
    style.vAlign = vAlign_;
    style.boxWidth = boxPixels(dimensions_.width, scale);
    style.boxHeight = boxPixels(dimensions_.height, scale);
    if (font_ && std::isfinite(style.pixelSize) && style.pixelSize > 0) {
        std::vector<const Font*> fallbacks;
        if (fallback_)
            fallbacks.push_back(fallback_.get());
        image_ = renderText(text_, *font_, fallbacks, style).image;
    }
    // A fixed box keeps its size exactly; otherwise the label is as big as its text.
    Size size{style.boxWidth > 0 ? dimensions_.width : image_.width / scale,
              style.boxHeight > 0 ? dimensions_.height : image_.height / scale};
    // Image pixels go back to design units here: text 90 pixels wide at scale 1.5 makes a label 60
    // units wide. Each side is decided separately, so a box may fix the width and leave the height
    // to the text.
    setContentSize(size);
    markDirty();
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    render();
}

void Label::setTextColor(Color4B color) {
    if (color == textColor_)
        return;
    // The image holds white glyphs, so a new colour needs no new layout.
    textColor_ = color;
    markDirty();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_)
        return;
    fontFile_ = fontFile;
    // Must precede render(), which would otherwise lay the text out with the old font.
    loadFont();
    render();
}

void Label::setFontSize(float size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    render();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
    render();
}

void Label::setHorizontalAlignment(HAlign align) {
    setAlignment(align, vAlign_);
}

void Label::setVerticalAlignment(VAlign align) {
    setAlignment(hAlign_, align);
}

// Takes both directions at once, so changing the two together costs one layout and not two.
void Label::setAlignment(HAlign hAlign, VAlign vAlign) {
    if (hAlign == hAlign_ && vAlign == vAlign_)
        return;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    render();
}

void Label::draw(DrawContext& context, const Affine& world) {
    if (renderedScale_ != contentScale())
        render(); // the window's pixel density changed: keep the text crisp
    // Read after the possible render() above, which may have changed the content size.
    Size size = getContentSize();
    uint8_t alpha = multiply(textColor_.a, getOpacity());
    if (image_.empty() || alpha == 0 || size.width <= 0 || size.height <= 0)
        return;
    Color3B tint = getColor();
    Modulate mod{multiply(textColor_.r, tint.r), multiply(textColor_.g, tint.g),
                 multiply(textColor_.b, tint.b), alpha};
    // Image rows run down from the top of the label; one image pixel is 1 / scale design units.
    Affine nodeFromImage{size.width / image_.width,    0, 0,
                         -size.height / image_.height, 0, size.height};
    // Row 0 of the image lands at the label's top edge and the last row at y = 0. An image of 90 x
    // 30 pixels on a label of 60 x 20 units is scaled by 2/3, with y flipped and shifted up by 20.
    context.canvas.drawImage(image_, {0, 0, image_.width, image_.height},
                             context.canvasFromDesign * world * nodeFromImage, mod);
}

void Label::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["text"] = text_;
    out["font"] = fontFile_;
    out["fontSize"] = fontSize_;
}

} // namespace engine

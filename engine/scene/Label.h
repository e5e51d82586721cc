#pragma once
// A text label: UTF-8 text laid out with a TrueType font, rendered at the screen's pixel size
// and drawn back at design size, tinted by its text colour and the node's tint and opacity.

#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace engine {

class Label : public Node {
public:
    // The bundled font everything falls back to, and the font for unknown platform font names:
    // the application names it on the current stage before it makes a label. Empty: none.
    static void setDefaultFontFile(const std::string& assetName);
    static const std::string& getDefaultFontFile();

    // Empty text in the default font.
    static Label* create();
    // fontFile is an asset name. Zero dimensions size the label to its text; otherwise the text
    // is aligned inside a box of that size.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, Size dimensions = {}, HAlign hAlign = HAlign::Left,
                                VAlign vAlign = VAlign::Top);
    // fontName is a platform font name, mapped to a bundled font file.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize, Size dimensions = {},
                                       HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top);
    // The bundled font file that stands for a platform font name.
    static std::string systemFontFile(const std::string& fontName);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    // An asset name; a font that cannot be loaded falls back to the default font.
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(HAlign align);
    HAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(VAlign align);
    VAlign getVerticalAlignment() const { return vAlign_; }
    void setAlignment(HAlign hAlign, VAlign vAlign);
    // False when neither the label's font nor the default font could be loaded.
    bool hasFont() const { return font_ != nullptr; }

    void draw(DrawContext& context, const Affine& world) override;
    Rect drawnBounds() const override { return {{0, 0}, getContentSize()}; }
    void describe(nlohmann::json& out) const override;

protected:
    Label();
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                      Size dimensions, HAlign hAlign, VAlign vAlign);

private:
    void loadFont();
    // Lays the text out again at the current content scale and resizes the label to it.
    void render();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    Color4B textColor_{255, 255, 255, 255};

    std::shared_ptr<Font> font_;
    std::shared_ptr<Font> fallback_; // the default font, when the label's own font is another
    Image image_;                    // the rendered text, white glyphs, premultiplied
    float renderedScale_ = 0;        // the content scale image_ was rendered at
};

} // namespace engine

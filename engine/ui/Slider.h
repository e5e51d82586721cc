#pragma once
// A horizontal slider: a track, a progress image filled from the left, and a thumb the player
// drags. Its value is a whole percentage from 0 to 100; only the player's dragging sends events.

#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class SliderEvent { PercentChanged, SlideBallDown, SlideBallUp, SlideBallCancel };

class Slider : public Node {
public:
    using Listener = std::function<void(Ref* sender, SliderEvent event)>;

    static Slider* create();
    bool init() override;

    // Image files. The slider takes the track's size until a size is set.
    void loadBarTexture(const std::string& file);
    // Empty or missing pressed and disabled looks show the normal thumb instead.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    void loadProgressBarTexture(const std::string& file);

    // With nine-slice on, the track and progress stretch to the size keeping their ends;
    // with it off they are scaled to it.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    // The stretchable centre of the track and progress images (see NineSliceSprite).
    void setCapInsets(Rect capInsets);
    Rect getCapInsets() const { return capInsets_; }
    void setContentSize(Size size) override;

    // Clamped to 0..100. Moves the thumb and the progress; sends no event.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void addEventListener(Listener listener);
    // The percentage a key step leads to from `percent`, `direction` +1 or -1, `large` for Page
    // Up and Down; by default 1 and 10 points.
    using KeyStep = std::function<int(int percent, int direction, bool large)>;
    void setKeyStep(KeyStep step) { keyStep_ = std::move(step); }
    // Reachable by keyboard while enabled: Left and Right step, Page Up and Down step further,
    // Home and End go to the ends, each sending PercentChanged as dragging does.
    bool isFocusable() const override { return enabled_; }
    // On a touch screen the thumb is also taken anywhere in the touch area.
    bool growsTouchArea() const override { return true; }
    bool keyPressed(KeyCode key) override;

    // A disabled slider shows its disabled thumb and ignores touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isThumbPressed() const { return pressed_; }
    // The thumb sprite drawn now, if any.
    Sprite* currentThumb() const;

    void setColor(Color3B color) override;
    void setOpacity(uint8_t opacity) override;
    void draw(DrawContext& context, const Affine& world) override;
    Rect drawnBounds() const override;
    void describe(nlohmann::json& out) const override;

protected:
    Slider();

private:
    void rebuildBar();
    void rebuildProgress();
    void layout();
    void applyTint(Node* node) const;
    std::array<Node*, 6> parts() const; // every drawn part, null where absent
    bool hits(Vec2 local) const;
    int percentAt(Vec2 local) const;
    void send(SliderEvent event);

    bool onTouchBegan(Vec2 location);
    void onTouchMoved(Vec2 location);
    void releaseThumb(SliderEvent event);

    std::string barFile_, progressFile_;
    Ptr<Sprite> bar_;
    // The progress image: stretched in nine patches, or a plain image shown in part.
    Ptr<NineSliceSprite> progressSlices_;
    Ptr<ProgressBar> progressBar_;
    Ptr<Sprite> thumbNormal_, thumbPressed_, thumbDisabled_;
    bool scale9_ = false;
    Rect capInsets_;
    bool sizeSet_ = false;
    int percent_ = 0;
    bool enabled_ = true;
    bool pressed_ = false;
    std::vector<Listener> listeners_;
    KeyStep keyStep_;
};

} // namespace engine

/*
 * A slider that holds a whole percentage from 0 to 100 and shows it with a track, a progress image
 * and a thumb. The percentage is the one source for the picture: layout turns it and the content
 * size into part sizes and positions, so whatever changes the value, the size or an image ends by
 * calling it. Touches and keys also tell the listeners through send, while setPercent changes the
 * value silently. The parts are not children, so the slider draws them itself and passes its
 * colour and opacity on to them.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/ui/WidgetLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Scales a node drawn at its own size so that it covers `size`.
void scaleTo(Node& node, Size own, Size size) {
    // An image 200 wide that must cover 300 gets a scale of 1.5. A zero side keeps a scale of 1
    // instead of dividing by zero.
    node.setScaleX(own.width > 0 ? size.width / own.width : 1);
    node.setScaleY(own.height > 0 ? size.height / own.height : 1);
}

} // namespace

Slider::Slider() {
    // The position names the slider's centre, while local coordinates still start at the
    // bottom-left corner, as hits and percentAt expect.
    setAnchorPoint({0.5f, 0.5f});
}

Slider* Slider::create() {
    return createAutoreleased(new Slider, [](Slider& slider) { return slider.init(); });
}

bool Slider::init() {
    if (!Node::init())
        return false;
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](Touch& t, Event&) { return onTouchBegan(t.getLocation()); };
    listener->onTouchMoved = [this](Touch& t, Event&) { onTouchMoved(t.getLocation()); };
    // Lifting and cancelling end the drag the same way and differ only in the event sent. Neither
    // reads the touch's location, so the value of the last move stands.
    listener->onTouchEnded = [this](Touch&, Event&) { releaseThumb(SliderEvent::SlideBallUp); };
    listener->onTouchCancelled = [this](Touch&, Event&) {
        releaseThumb(SliderEvent::SlideBallCancel);
    };
    addTouchListener(listener);
    return true;
}

// Images --------------------------------------------------------------------------------------

void Slider::loadBarTexture(const std::string& file) {
    // The name is kept because switching nine-slice mode has to load the image again as another
    // kind of sprite.
    barFile_ = file;
    rebuildBar();
}

void Slider::loadProgressBarTexture(const std::string& file) {
    progressFile_ = file;
    rebuildProgress();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled) {
    // No names are kept for the thumbs, as nine-slice mode does not affect them. A pressed or
    // disabled thumb that is null is replaced by the normal one in currentThumb.
    thumbNormal_ = widget_look::load(normal, "Slider", "thumb");
    thumbPressed_ = widget_look::load(pressed, "Slider", "pressed thumb");
    thumbDisabled_ = widget_look::load(disabled, "Slider", "disabled thumb");
    for (Sprite* thumb : {thumbNormal_.get(), thumbPressed_.get(), thumbDisabled_.get()})
        if (thumb) {
            thumb->setDrawnBy(this);
            // The slider may have been coloured or faded before this image was loaded.
            applyTint(thumb);
        }
    layout();
}

void Slider::rebuildBar() {
    // The old track goes first, so an empty name or a failed load leaves none rather than the
    // previous one.
    bar_.reset();
    if (!barFile_.empty()) {
        bar_ = scale9_ ? NineSliceSprite::create(barFile_, capInsets_) : Sprite::create(barFile_);
        if (!bar_)
            logf("Slider: track image '%s' is missing", barFile_.c_str());
    }
    if (bar_) {
        bar_->setDrawnBy(this);
        bar_->setAnchorPoint({0, 0});
        applyTint(bar_.get());
        // Until the owner sets a size, the slider takes that of its track image. The base method
        // is called directly because the slider's own would set sizeSet_, and later track images
        // could then no longer change the size.
        if (!sizeSet_) {
            PixelRect r = bar_->getTextureRect();
            Node::setContentSize({static_cast<float>(r.width), static_cast<float>(r.height)});
        }
    }
    layout();
}

void Slider::rebuildProgress() {
    // Only one of the two forms exists at a time: slices in nine-slice mode, else a progress bar.
    // Both are cleared, since the mode may have changed since the last build.
    progressSlices_.reset();
    progressBar_.reset();
    if (!progressFile_.empty()) {
        if (scale9_) {
            progressSlices_ = NineSliceSprite::create(progressFile_, capInsets_);
        } else if (Sprite* sprite = Sprite::create(progressFile_)) {
            progressBar_ = ProgressBar::create(sprite);
            // The bar fills from its left edge along x only, to match the nine-slice form, which
            // widens from the left.
            progressBar_->setMidpoint({0, 0});
            progressBar_->setBarChangeRate({1, 0});
        }
        if (!progressSlices_ && !progressBar_)
            logf("Slider: progress image '%s' is missing", progressFile_.c_str());
    }
    for (Node* node :
         {static_cast<Node*>(progressSlices_.get()), static_cast<Node*>(progressBar_.get())})
        if (node) {
            node->setDrawnBy(this);
            node->setAnchorPoint({0, 0});
            applyTint(node);
        }
    layout();
}

void Slider::setScale9Enabled(bool enabled) {
    // Without a change of mode there is no need to load both images again.
    if (enabled == scale9_)
        return;
    scale9_ = enabled;
    rebuildBar();
    rebuildProgress();
}

void Slider::setCapInsets(Rect capInsets) {
    capInsets_ = capInsets;
    // The cast gives null for a plain track. The insets then just wait in capInsets_ until a
    // rebuild in nine-slice mode uses them.
    if (auto* slices = dynamic_cast<NineSliceSprite*>(bar_.get()))
        slices->setCapInsets(capInsets);
    if (progressSlices_)
        progressSlices_->setCapInsets(capInsets);
    markDirty();
}

void Slider::setContentSize(Size size) {
    // From here on the owner's size holds, and a new track image is fitted to it.
    sizeSet_ = true;
    Node::setContentSize(size);
    layout();
}

void Slider::layout() {
    Size size = getContentSize();
    float fraction = percent_ / 100.0f;
    if (bar_) {
        PixelRect r = bar_->getTextureRect();
        Size own{static_cast<float>(r.width), static_cast<float>(r.height)};
        // A nine-slice track takes the size itself, which spares its corners; a plain one is
        // stretched by scale.
        if (scale9_)
            bar_->setContentSize(size);
        else
            scaleTo(*bar_, own, size);
    }
    // The slices are narrowed to the value: a slider 200 wide at 25 percent gives them a width of
    // 50.
    if (progressSlices_)
        progressSlices_->setContentSize({size.width * fraction, size.height});
    if (progressBar_) {
        // The plain progress image is stretched over the full track and then cut by percentage, so
        // its picture is uncovered rather than squeezed.
        scaleTo(*progressBar_, progressBar_->getContentSize(), size);
        progressBar_->setPercentage(static_cast<float>(percent_));
    }
    // The hidden thumbs move too, so a change of pressed or enabled state needs only a redraw, not
    // a new layout.
    for (Sprite* thumb : {thumbNormal_.get(), thumbPressed_.get(), thumbDisabled_.get()})
        if (thumb)
            thumb->setPosition({size.width * fraction, size.height / 2});
    markDirty();
}

void Slider::applyTint(Node* node) const {
    node->setColor(getColor());
    node->setOpacity(getOpacity());
}

// Entries are null for images not loaded and for the progress form not in use, so callers must
// test each one.
std::array<Node*, 6> Slider::parts() const {
    return {bar_.get(),         progressSlices_.get(), progressBar_.get(),
            thumbNormal_.get(), thumbPressed_.get(),   thumbDisabled_.get()};
}

void Slider::setColor(Color3B color) {
    Node::setColor(color);
    for (Node* part : parts())
        if (part)
            part->setColor(color);
}

void Slider::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (Node* part : parts())
        if (part)
            part->setOpacity(opacity);
}

// Value and state -------------------------------------------------------------------------------

void Slider::setPercent(int percent) {
    // Clamped before the comparison, so asking for 150 at 100 changes nothing. Listeners are not
    // told of a value set here; keyPressed sends its own event afterwards.
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_)
        return;
    percent_ = percent;
    layout();
}

void Slider::addEventListener(Listener listener) {
    // An empty function is dropped here because calling it in send would throw.
    if (listener)
        listeners_.push_back(std::move(listener));
}

void Slider::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling ends a drag without an event: releaseThumb finds pressed_ false and returns, and
    // further moves are ignored until a new touch begins.
    if (!enabled)
        pressed_ = false;
    markDirty();
}

Sprite* Slider::currentThumb() const {
    if (!enabled_ && thumbDisabled_)
        return thumbDisabled_.get();
    if (enabled_ && pressed_ && thumbPressed_)
        return thumbPressed_.get();
    return thumbNormal_.get();
}

// Touch ---------------------------------------------------------------------------------------

bool Slider::hits(Vec2 local) const {
    // The touch area is held in world space, so the point is converted back for this test. The
    // area only adds to the track and thumb tested below.
    if (const std::optional<Rect>& area = getTouchArea();
        area && area->contains(convertToWorldSpace(local)))
        return true;
    Size size = getContentSize();
    if (Rect({0, 0}, size).contains(local))
        return true;
    // The thumb may stand out of the track, and those parts can be grabbed too.
    Sprite* thumb = currentThumb();
    return thumb && thumb->getBoundingBox().contains(local);
}

int Slider::percentAt(Vec2 local) const {
    float width = getContentSize().width;
    if (!(width > 0))
        return 0;
    // At a width of 250, x = 63 gives 25.2 and so 25. A finger left of the track gives a negative
    // number, which becomes 0. Clamping comes before the cast, as converting a float outside the
    // range of int is undefined.
    float percent = std::round(local.x / width * 100);
    return static_cast<int>(std::clamp(percent, 0.0f, 100.0f));
}

bool Slider::keyPressed(KeyCode key) {
    int next = percent_;
    auto step = [&](int direction, bool large) {
        // The owner's function returns the new value itself, not the distance to move.
        if (keyStep_)
            return keyStep_(percent_, direction, large);
        return percent_ + direction * (large ? 10 : 1);
    };
    switch (key) {
    case KeyCode::Left:
        next = step(-1, false);
        break;
    case KeyCode::Right:
        next = step(1, false);
        break;
    case KeyCode::PageDown:
        next = step(-1, true);
        break;
    case KeyCode::PageUp:
        next = step(1, true);
        break;
    case KeyCode::Home:
        next = 0;
        break;
    case KeyCode::End:
        next = 100;
        break;
    case KeyCode::Enter:
    case KeyCode::Space:
        // These keys count as handled but change nothing.
        return true;
    default:
        return false;
    }
    // A step may pass the end: PageUp at 95 gives 105, which becomes 100.
    next = std::clamp(next, 0, 100);
    // A disabled slider still handles its keys but keeps its value, and a key pressed at the end
    // of the range sends no event.
    if (enabled_ && next != percent_) {
        setPercent(next);
        send(SliderEvent::PercentChanged);
    }
    return true;
}

void Slider::send(SliderEvent event) {
    // A listener may remove the slider or add listeners while it runs.
    Ptr<Slider> keep(this);
    // Adding to listeners_ during the loop could move its storage. With the copy, a new listener
    // is first called at the next event.
    auto listeners = listeners_;
    for (auto& listener : listeners)
        listener(this, event);
}

bool Slider::onTouchBegan(Vec2 location) {
    if (!enabled_ || !isVisible())
        return false;
    Vec2 local = convertToNodeSpace(location);
    if (!hits(local))
        return false;
    // The thumb jumps to the finger at once. Value and layout are updated before the events, so
    // listeners read the new percentage; PercentChanged is sent here even if the value stayed the
    // same.
    pressed_ = true;
    percent_ = percentAt(local);
    layout();
    send(SliderEvent::SlideBallDown);
    send(SliderEvent::PercentChanged);
    return true;
}

void Slider::onTouchMoved(Vec2 location) {
    if (!pressed_)
        return;
    int percent = percentAt(convertToNodeSpace(location));
    // Small moves within one percent send nothing; on a slider 200 wide, one percent is 2 units.
    if (percent == percent_)
        return;
    percent_ = percent;
    layout();
    send(SliderEvent::PercentChanged);
}

void Slider::releaseThumb(SliderEvent event) {
    if (!pressed_)
        return;
    // Cleared before the event, so a listener already sees the thumb released and a second release
    // does nothing.
    pressed_ = false;
    markDirty();
    send(event);
}

// Drawing and description ---------------------------------------------------------------------

void Slider::draw(DrawContext& context, const Affine& world) {
    // The parts are drawn here rather than held as children, so the slider describes itself
    // as one widget and children added by its owner draw above it.
    if (bar_)
        bar_->visit(context, world);
    // At 0 percent the slices have no width left to draw in.
    if (progressSlices_ && percent_ > 0)
        progressSlices_->visit(context, world);
    if (progressBar_)
        progressBar_->visit(context, world);
    if (Sprite* thumb = currentThumb())
        thumb->visit(context, world);
}

Rect Slider::drawnBounds() const {
    // The thumb may stand out of the track's box.
    Rect bounds{{0, 0}, getContentSize()};
    // Only the thumb shown now counts, so the bounds can change with the pressed or enabled state.
    for (const Node* part :
         {static_cast<const Node*>(bar_.get()), static_cast<const Node*>(progressSlices_.get()),
          static_cast<const Node*>(progressBar_.get()), static_cast<const Node*>(currentThumb())}) {
        if (part)
            bounds = geometry::unite(bounds, part->getBoundingBox());
    }
    return bounds;
}

void Slider::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["percent"] = percent_;
    out["enabled"] = enabled_;
}

} // namespace engine

#pragma once
// Scene transitions. The incoming scene enters when the transition starts; the outgoing scene
// leaves, and is let go, when it ends.

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    float getProgress() const;

    void onEnter() override;
    void visit(DrawContext& context, const Affine& parentWorld) override;
    void describe(nlohmann::json& out) const override;
    // Brings the canvas, which holds this transition's frame as drawn at progress `drawnProgress`
    // with neither scene changed since, to the current progress by redrawing only what the
    // transition itself changed; appends the rectangles redrawn to `redrawn`. False, with the
    // canvas untouched, where that cannot be done: the frame is then drawn whole.
    virtual bool drawSince(DrawContext& context, const Affine& parentWorld, float drawnProgress,
                           std::vector<PixelRect>& redrawn);
    // Rectangles of a width x height frame that hold every pixel its frame at `progress` does
    // not show the incoming scene in (all of it unless the transition knows better).
    virtual void addOutgoingParts(int width, int height, float progress,
                                  std::vector<PixelRect>& out) const;

protected:
    friend class Director;
    bool initWithDuration(float duration, Scene* incoming);
    virtual void drawTransition(DrawContext& context, const Affine& parentWorld) = 0;
    void tick(float dt);

    Ptr<Scene> in_;
    Ptr<Scene> out_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
};

// The outgoing scene is wiped away clockwise from twelve o'clock, revealing the incoming one.
class RadialWipeTransition : public TransitionScene {
public:
    static RadialWipeTransition* create(float duration, Scene* incoming);

protected:
    void drawTransition(DrawContext& context, const Affine& parentWorld) override;
    bool drawSince(DrawContext& context, const Affine& parentWorld, float drawnProgress,
                   std::vector<PixelRect>& redrawn) override;
    void addOutgoingParts(int width, int height, float progress,
                          std::vector<PixelRect>& out) const override;

private:
    void drawIncoming(DrawContext& context, const Affine& parentWorld);
    Image& bandFor(const Canvas& canvas); // band_, as wide as the canvas
    // Draws the band `rows` whole: the incoming scene where the sweep has passed, the outgoing
    // one elsewhere (runs_ holds the band's runs of outgoing pixels).
    void drawBand(DrawContext& context, const Affine& parentWorld, PixelRect rows,
                  const std::optional<Canvas::TakenClear>& under);

    static constexpr int kBandRows = 64;
    // A band of the outgoing scene's raster, kept from frame to frame (a new one each frame would
    // cost its pages' first touch every time).
    Image band_;
    std::vector<PixelRun> runs_;  // where the band shows the outgoing scene
    std::vector<PixelRun> shown_; // where it showed it in the frame drawn before
    // Each band's runs as drawSince found them last, at bandRunsProgress_ on a canvas of that
    // size and clip: the next frame's "drawn before", which need not be found again.
    std::vector<std::vector<PixelRun>> bandRuns_;
    float bandRunsProgress_ = -1;
    PixelRect bandRunsClip_;
    int bandRunsWidth_ = 0, bandRunsHeight_ = 0;
};

} // namespace engine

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

private:
    void drawIncoming(DrawContext& context, const Affine& parentWorld);

    static constexpr int kBandRows = 64;
    // A band of the outgoing scene's raster, kept from frame to frame (a new one each frame would
    // cost its pages' first touch every time).
    Image band_;
    std::vector<PixelRun> runs_; // where the band shows the outgoing scene
};

} // namespace engine

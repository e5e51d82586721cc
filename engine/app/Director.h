#pragma once
// The director: the scene stack and the frame step of one stage, and the design resolution under
// the names the game uses. Schedules, actions and input dispatch belong to the stage.

#include "engine/app/Application.h"
#include "engine/render/Image.h"
#include "engine/scene/KeyFocus.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Spoken.h"
#include "engine/scene/Stage.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class TransitionScene;

class Director {
public:
    // The current stage's director, made on first use.
    static Director& instance() { return of(Stage::current()); }
    // The director of `stage`, made on first use: for code handed its stage (the platform).
    static Director& of(Stage& stage);

    // The platform's surface, in physical pixels.
    void setPlatform(Platform* platform) { platform_ = platform; }
    Platform* getPlatform() const { return platform_; }
    bool hasView() const { return platform_ && platform_->hasSurface(); }
    bool openView(const std::string& title);
    // A size past the largest picture the engine allocates (fitsImageLimits, Image.h) keeps the
    // frame size it had (first 960 x 640), with the scene placed in it as before; said once in
    // the log until a size that fits comes back.
    void setFrameSize(int width, int height);
    int getFrameWidth() const { return resolution().frameWidth(); }
    int getFrameHeight() const { return resolution().frameHeight(); }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return resolution().designSize(); }
    Size getVisibleSize() const { return resolution().designSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Physical pixels per design unit.
    float getContentScale() const { return resolution().contentScale(); }

    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // The player's wish for less motion (the system's setting, or --reduced-motion): a scene
    // change given a transition cuts to its incoming scene, and the game calms its own
    // animations; how long anything takes stays the same.
    void setReducedMotion(bool reduced) { reducedMotion_ = reduced; }
    bool isMotionReduced() const { return reducedMotion_; }

    // The player's languages as the platform reports them before launch, most preferred first
    // (locale names or language tags as the platform has them); none when it knows no player's
    // wish. The game picks its language from them while the player has chosen none.
    void setPreferredLanguages(std::vector<std::string> languages) {
        languages_ = std::move(languages);
    }
    const std::vector<std::string>& getPreferredLanguages() const { return languages_; }

    // On a touch screen, the smallest touch target in frame pixels (44 CSS pixels times the
    // page's pixel ratio); 0 elsewhere. Controls' touch areas then grow to it (TouchAreas.h).
    void setTouchTargetPixels(float pixels) { touchTargetPixels_ = pixels; }
    float getTouchTargetPixels() const { return touchTargetPixels_; }

    // The device's buzz, where the platform has one that can be felt (a touch device's browser);
    // a pattern is milliseconds on, off, on, ... Without one, canVibrate() is false and vibrate()
    // does nothing.
    using Vibrator = std::function<void(const std::vector<int>& pattern)>;
    void setVibrator(Vibrator vibrator) { vibrator_ = std::move(vibrator); }
    bool canVibrate() const { return static_cast<bool>(vibrator_); }
    void vibrate(const std::vector<int>& pattern) const {
        if (vibrator_)
            vibrator_(pattern);
    }

    // The scene stack.
    void runWithScene(Scene* scene);
    // Replaces the running scene; pass a transition to animate the change.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    Scene* getRunningScene() const;
    const std::vector<Ptr<Scene>>& getSceneStack() const { return stack_; }
    bool isTransitioning() const;

    // Frame steps, called by the platform loop in this order.
    void handleTouch(TouchPhase phase, float pixelX, float pixelY); // window pixels, y down
    void handleTouchInDesign(TouchPhase phase, Vec2 design);
    // The focus is offered each key first (engine/scene/KeyFocus.h), the scene's key listeners
    // what it leaves.
    void handleKey(KeyCode key, bool pressed);
    KeyFocus& keyFocus() { return focus_; }
    // What a screen reader hears (engine/scene/Spoken.h); platforms with one read changes().
    SpokenReport& spoken() { return spoken_; }
    void advance(float dt); // scheduler, actions, transition, loader completions, auto-release pool
    // Game seconds until a step could change anything: 0 while anything moves or waits to be
    // drawn (a transition, an action, a per-frame update, an image load, a change not yet
    // rendered), else the nearest timer's; infinity when nothing waits on time (also while the
    // animation is stopped: time stands still). Steps before then change nothing but the clocks,
    // so a real-time loop may sleep until then or until input comes.
    double secondsUntilDue() const;
    // Brings `frame` (resized to the surface) up to date with the running scene, redrawing only
    // the region that changed since the last call drew into the same frame. False when nothing
    // changed and the frame was left as it was.
    bool render(Image& frame);
    // Draws the whole running scene into `frame`, leaving what render() tracks alone.
    void renderAll(Image& frame) const;
    // The region the last render redrew (empty when it redrew nothing): the one rectangle
    // around all of getLastRedrawnRegions(), for hosts that present a single rectangle.
    PixelRect getLastRedrawnRegion() const { return redrawn_; }
    // The rectangles the last render redrew, apart from each other (none when nothing changed).
    const std::vector<PixelRect>& getLastRedrawnRegions() const { return redrawnRegions_; }
    unsigned long long getFrameCount() const { return frames_; }
    double getTime() const { return time_; }

    // Back to a clean state: scenes gone, schedules and actions dropped (shutdown; a test makes
    // a fresh stage instead).
    void reset();

    // Called by the transition scene when it is over.
    void finishTransition(Scene* transition, Scene* incoming, Scene* outgoing);

private:
    explicit Director(Stage& stage) : stage_(stage) {}
    ~Director();
    const Resolution& resolution() const { return stage_.resolution(); }
    void completeTransition();
    // What every change of the stack starts with: nothing without a scene (logged), the first
    // scene just run, otherwise the transition in progress completed and the touch cancelled.
    // True when the caller goes on to change the stack.
    bool startSceneChange(Scene* scene, const char* change);
    // Draws the running scene within `region`, from its clear up; from the node `drawFrom` up
    // (and without the clear) when that node's drawing hides everything before it there.
    void drawScene(Image& frame, PixelRect region, uint64_t drawFrom = 0) const;
    // drawScene, but where a node of `drawn` is opaque over much of the region, that part is
    // drawn from the node up.
    void drawRegion(Image& frame, PixelRect region, const damage::DrawList& drawn) const;
    // Draws the running transition over the frame drawn last, when that is the transition's own
    // or its outgoing scene's, redrawing only what the sweep passed and what either scene changed
    // since (TransitionScene::drawSince); false when the frame must be drawn whole.
    bool drawTransitionOver(Image& frame, TransitionScene& transition, bool sameFrame,
                            std::vector<PixelRect>& regions);
    void updateTouchAreas();

    Stage& stage_;
    KeyFocus focus_;
    SpokenReport spoken_;
    Platform* platform_ = nullptr;
    float interval_ = 1.0f / 60;
    bool animating_ = true;
    bool reducedMotion_ = false;
    float touchTargetPixels_ = 0;
    Vibrator vibrator_;
    bool touchAreasSet_ = false;
    std::vector<std::string> languages_;
    bool ended_ = false;
    bool frameRefused_ = false; // the last size asked for was past the limits, and logged
    std::vector<Ptr<Scene>> stack_;
    unsigned long long frames_ = 0;
    double time_ = 0;

    unsigned long long drawnGeneration_ = ~0ULL;
    const uint8_t* drawnInto_ = nullptr; // the frame the last render drew into
    damage::DrawList drawn_;             // what it drew, for finding what changed
    bool drawnValid_ = false;
    uint64_t drawnBy_ = 0;      // the transition that drew it, if one did
    float drawnProgress_ = 0;   // and at what progress
    uint64_t drawnScene_ = 0;   // the scene it drew, if not a transition
    damage::DrawList drawnIn_;  // a transition's incoming scene's part of it
    damage::DrawList drawnOut_; // and its outgoing scene's
    bool drawnIncoming_ = false;
    // Where a transition that ended after it drew the frame showed its outgoing scene there.
    std::vector<PixelRect> outgoingParts_;
    PixelRect redrawn_;
    std::vector<PixelRect> redrawnRegions_;
};

} // namespace engine

#include "engine/app/Transition.h"

#include "engine/app/Director.h"
#include "engine/app/ScenePlacement.h"
#include "engine/render/Canvas.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    if (!incoming || !Scene::init())
        return false;
    duration_ = duration;
    in_ = incoming;
    return true;
}

float TransitionScene::getProgress() const {
    return duration_ <= 0 ? 1.0f : std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (in_)
        in_->onEnter();
}

void TransitionScene::tick(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    markDirty();
    if (elapsed_ >= duration_)
        Director::instance().finishTransition(this, in_.get(), out_.get());
}

void TransitionScene::visit(DrawContext& context, const Affine& parentWorld) {
    drawTransition(context, parentWorld);
}

void TransitionScene::describe(nlohmann::json& out) const {
    Scene::describe(out);
    out["progress"] = getProgress();
    out["incoming"] = describeTree(in_.get());
    out["outgoing"] = describeTree(out_.get());
}

RadialWipeTransition* RadialWipeTransition::create(float duration, Scene* incoming) {
    return createAutoreleased(new RadialWipeTransition, [&](RadialWipeTransition& t) {
        return t.initWithDuration(duration, incoming);
    });
}

namespace {
// The transform `scene` is drawn with. One laid out for a size the frame no longer has is fitted
// on the canvas by itself, its margins cleared to its background colour first.
Affine placed(const Scene& scene, DrawContext& context) {
    ScenePlacement at = ScenePlacement::of(&scene, Stage::current().resolution());
    if (!at.fitted)
        return context.canvasFromDesign;
    context.canvas.clear(backgroundOf(scene));
    return at.canvasFromDesign(context.canvas.height());
}
} // namespace

void RadialWipeTransition::drawTransition(DrawContext& context, const Affine& parentWorld) {
    if (in_) {
        DrawContext inContext{context.canvas, placed(*in_, context)};
        in_->visit(inContext, parentWorld);
    }
    if (!out_)
        return;
    // The outgoing scene is drawn a band of rows at a time, each band into the same small image
    // and wiped over the frame at once: a whole frame's raster of it would be the largest block
    // the game holds (8 MB at 1920 x 1080). Bands it no longer shows in are not drawn.
    Canvas& canvas = context.canvas;
    const PixelRect clip = canvas.clip();
    const float progress = getProgress();
    const int bandRows = std::min(kBandRows, canvas.height());
    for (int top = clip.y; top < clip.y + clip.height; top += bandRows) {
        const PixelRect rows{clip.x, top, clip.width,
                             std::min(bandRows, clip.y + clip.height - top)};
        if (!radialWipeShowsOutgoing(canvas, rows, progress))
            continue;
        if (band_.width != canvas.width() || band_.height != bandRows)
            band_ = Image(canvas.width(), bandRows);
        Canvas outCanvas(band_, top, canvas.height());
        outCanvas.setClip(rows);
        outCanvas.clear({0, 0, 0, 255}); // the window's own background under the outgoing scene
        DrawContext outContext{outCanvas, context.canvasFromDesign};
        outContext.canvasFromDesign = placed(*out_, outContext);
        out_->visit(outContext, parentWorld);
        drawRadialWipe(canvas, band_, top, progress);
    }
}

} // namespace engine

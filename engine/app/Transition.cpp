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

// The smallest rectangles around the pixels of `rows` in `runs` and around the others.
struct Parts {
    PixelRect shown, passed;
};
Parts partsOf(PixelRect rows, const std::vector<PixelRun>& runs) {
    Parts parts;
    auto add = [](PixelRect& box, int y, int begin, int end) {
        if (begin < end)
            box = geometry::unite(box, {begin, y, end - begin, 1});
    };
    const int left = rows.x, right = rows.x + rows.width;
    std::size_t i = 0;
    for (int y = rows.y; y < rows.y + rows.height; ++y) {
        int x = left; // the row's pixels before x are accounted for
        for (; i < runs.size() && runs[i].y == y; ++i) {
            add(parts.passed, y, x, runs[i].begin);
            add(parts.shown, y, runs[i].begin, runs[i].end);
            x = runs[i].end;
        }
        add(parts.passed, y, x, right);
    }
    return parts;
}
} // namespace

void RadialWipeTransition::drawIncoming(DrawContext& context, const Affine& parentWorld) {
    if (!in_)
        return;
    DrawContext inContext{context.canvas, placed(*in_, context)};
    in_->visit(inContext, parentWorld);
}

void RadialWipeTransition::drawTransition(DrawContext& context, const Affine& parentWorld) {
    Canvas& canvas = context.canvas;
    const float progress = getProgress();
    if (!out_ || !(progress < 1)) {
        drawIncoming(context, parentWorld);
        return;
    }
    // Each pixel shows one scene: the outgoing one where the sweep has not passed (drawn on the
    // window's black, so opaque), the incoming one where it has. A band of rows at a time, each
    // scene is drawn only within the box around its part of the band: the incoming one straight
    // into the frame, on the frame's clear; the outgoing one into a small image of the band, whose
    // pixels that show are then copied (a whole frame's raster of the outgoing scene would be the
    // largest block the game holds, 8 MB at 1920 x 1080).
    const PixelRect clip = canvas.clip();
    const std::optional<Canvas::TakenClear> under = canvas.takePendingClear();
    const int bandRows = std::min(kBandRows, canvas.height());
    for (int top = clip.y; top < clip.y + clip.height; top += bandRows) {
        const PixelRect rows{clip.x, top, clip.width,
                             std::min(bandRows, clip.y + clip.height - top)};
        runs_.clear();
        radialWipeRuns(canvas.width(), canvas.height(), rows, progress, runs_);
        const Parts parts = partsOf(rows, runs_);
        if (!parts.passed.empty()) {
            if (under) {
                canvas.setClip(geometry::intersect(parts.passed, under->area));
                canvas.clearLazily(under->color);
            }
            canvas.setClip(parts.passed);
            drawIncoming(context, parentWorld);
        }
        if (parts.shown.empty())
            continue;
        if (band_.width != canvas.width() || band_.height != bandRows)
            band_ = Image(canvas.width(), bandRows);
        Canvas outCanvas(band_, top, canvas.height());
        outCanvas.setClip(parts.shown);
        outCanvas.clear({0, 0, 0, 255}); // the window's own background under the outgoing scene
        DrawContext outContext{outCanvas, context.canvasFromDesign};
        outContext.canvasFromDesign = placed(*out_, outContext);
        out_->visit(outContext, parentWorld);
        canvas.setClip(clip);
        copyRuns(canvas, runs_, band_, top);
    }
    canvas.setClip(clip);
}

} // namespace engine

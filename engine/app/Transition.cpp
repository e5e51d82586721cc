#include "engine/app/Transition.h"

#include "engine/app/Director.h"
#include "engine/app/ScenePlacement.h"
#include "engine/render/Canvas.h"

#include <algorithm>
#include <cstring>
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

// Calls draw(rows) for each band of `bandRows` rows of `area`, top down (the last may be shorter).
template <class Draw> void forEachBand(PixelRect area, int bandRows, const Draw& draw) {
    for (int top = area.y; top < area.y + area.height; top += bandRows)
        draw(PixelRect{area.x, top, area.width, std::min(bandRows, area.y + area.height - top)});
}

// Grows `box` by the pixels [begin, end) of row y.
void addToBox(PixelRect& box, int y, int begin, int end) {
    if (begin < end)
        box = geometry::unite(box, {begin, y, end - begin, 1});
}

// The smallest rectangles around the pixels of `rows` in `runs` and around the others.
struct Parts {
    PixelRect shown, passed;
};
Parts partsOf(PixelRect rows, const std::vector<PixelRun>& runs) {
    Parts parts;
    const int left = rows.x, right = rows.x + rows.width;
    std::size_t i = 0;
    for (int y = rows.y; y < rows.y + rows.height; ++y) {
        int x = left; // the row's pixels before x are accounted for
        for (; i < runs.size() && runs[i].y == y; ++i) {
            addToBox(parts.passed, y, x, runs[i].begin);
            addToBox(parts.shown, y, runs[i].begin, runs[i].end);
            x = runs[i].end;
        }
        addToBox(parts.passed, y, x, right);
    }
    return parts;
}

// Grows `swept` by the pixels of the runs `before` that the runs `now` leave out (both in row
// order). False when `now` holds a pixel that `before` does not: the sweep went back.
bool addSwept(const std::vector<PixelRun>& before, const std::vector<PixelRun>& now,
              PixelRect& swept) {
    std::size_t j = 0;
    for (const PixelRun& was : before) {
        int x = was.begin; // the run's pixels before x are accounted for
        for (;
             j < now.size() && (now[j].y < was.y || (now[j].y == was.y && now[j].begin < was.end));
             ++j) {
            const PixelRun& is = now[j];
            if (is.y != was.y || is.begin < x || is.end > was.end)
                return false;
            addToBox(swept, was.y, x, is.begin);
            x = is.end;
        }
        addToBox(swept, was.y, x, was.end);
    }
    return j == now.size();
}
} // namespace

Image& RadialWipeTransition::bandFor(const Canvas& canvas) {
    const int bandRows = std::min(kBandRows, canvas.height());
    if (band_.width != canvas.width() || band_.height != bandRows)
        band_ = Image(canvas.width(), bandRows);
    return band_;
}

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
    forEachBand(clip, std::min(kBandRows, canvas.height()), [&](PixelRect rows) {
        runs_.clear();
        radialWipeRuns(canvas.width(), canvas.height(), rows, progress, runs_);
        drawBand(context, parentWorld, rows, under);
    });
    canvas.setClip(clip);
}

void RadialWipeTransition::drawBand(DrawContext& context, const Affine& parentWorld, PixelRect rows,
                                    const std::optional<Canvas::TakenClear>& under) {
    Canvas& canvas = context.canvas;
    const PixelRect clip = canvas.clip();
    const Parts parts = partsOf(rows, runs_);
    if (!parts.passed.empty()) {
        if (under) {
            canvas.setClip(geometry::intersect(parts.passed, under->area));
            canvas.clearLazily(under->color);
        }
        canvas.setClip(parts.passed);
        drawIncoming(context, parentWorld);
    }
    if (!parts.shown.empty()) {
        Canvas outCanvas(bandFor(canvas), rows.y, canvas.height());
        outCanvas.setClip(parts.shown);
        outCanvas.clear({0, 0, 0, 255}); // the window's own background under the outgoing scene
        DrawContext outContext{outCanvas, context.canvasFromDesign};
        outContext.canvasFromDesign = placed(*out_, outContext);
        out_->visit(outContext, parentWorld);
        canvas.setClip(clip);
        copyRuns(canvas, runs_, band_, rows.y);
    }
    canvas.setClip(clip);
}

bool TransitionScene::drawSince(DrawContext&, const Affine&, float, std::vector<PixelRect>&) {
    return false;
}

void TransitionScene::addOutgoingParts(int width, int height, float,
                                       std::vector<PixelRect>& out) const {
    out.push_back({0, 0, width, height});
}

void RadialWipeTransition::addOutgoingParts(int width, int height, float progress,
                                            std::vector<PixelRect>& out) const {
    std::vector<PixelRun> runs;
    forEachBand({0, 0, width, height}, kBandRows, [&](PixelRect rows) {
        runs.clear();
        radialWipeRuns(width, height, rows, progress, runs);
        const PixelRect shown = partsOf(rows, runs).shown;
        if (!shown.empty())
            out.push_back(shown);
    });
}

bool RadialWipeTransition::drawSince(DrawContext& context, const Affine& parentWorld,
                                     float drawnProgress, std::vector<PixelRect>& redrawn) {
    Canvas& canvas = context.canvas;
    const float progress = getProgress();
    if (!in_ || !out_ || !(progress < 1) || !(drawnProgress <= progress))
        return false;
    // Between two frames the sweep only passes more pixels, which the incoming scene now shows;
    // every other pixel of the frame stays as it is. A band at a time, the incoming scene is drawn
    // within the box around the newly passed pixels, over the outgoing pixels of that box taken
    // from the frame and put back after (the outgoing scene is not drawn at all).
    const PixelRect clip = canvas.clip();
    const std::optional<Canvas::TakenClear> under = canvas.takePendingClear();
    const int bandRows = std::min(kBandRows, canvas.height());
    const bool kept = bandRunsProgress_ == drawnProgress && bandRunsClip_ == clip &&
                      bandRunsWidth_ == canvas.width() && bandRunsHeight_ == canvas.height();
    if (!kept)
        bandRuns_.clear();
    std::size_t band = 0;
    forEachBand(clip, bandRows, [&](PixelRect rows) {
        const int top = rows.y;
        const std::size_t index = band++;
        shown_.clear();
        runs_.clear();
        if (kept && index < bandRuns_.size())
            shown_.swap(bandRuns_[index]);
        else
            radialWipeRuns(canvas.width(), canvas.height(), rows, drawnProgress, shown_);
        radialWipeRuns(canvas.width(), canvas.height(), rows, progress, runs_);
        if (bandRuns_.size() <= index)
            bandRuns_.resize(index + 1);
        bandRuns_[index] = runs_;
        PixelRect swept;
        if (!addSwept(shown_, runs_, swept)) {
            drawBand(context, parentWorld, rows, under); // never expected: the band drawn whole
            redrawn.push_back(rows);
            return;
        }
        if (swept.empty())
            return;
        bandFor(canvas);
        const CanvasRows frame = canvas.rows(); // the frame's clear was taken: nothing is cleared
        for (const PixelRun& run : runs_) {
            const int begin = std::max(run.begin, swept.x);
            const int end = std::min(run.end, swept.x + swept.width);
            if (run.y >= swept.y && run.y < swept.y + swept.height && begin < end)
                std::memcpy(band_.row(run.y - top) + static_cast<std::size_t>(begin) * 4,
                            frame.row(run.y) + static_cast<std::size_t>(begin) * 4,
                            static_cast<std::size_t>(end - begin) * 4);
        }
        if (under) {
            canvas.setClip(geometry::intersect(swept, under->area));
            canvas.clearLazily(under->color);
        }
        canvas.setClip(swept);
        drawIncoming(context, parentWorld);
        copyRuns(canvas, runs_, band_, top);
        canvas.setClip(clip);
        redrawn.push_back(swept);
    });
    bandRunsProgress_ = progress;
    bandRunsClip_ = clip;
    bandRunsWidth_ = canvas.width();
    bandRunsHeight_ = canvas.height();
    canvas.setClip(clip);
    return true;
}

} // namespace engine

// A radial wipe's frames: the incoming scene, with the outgoing one drawn over the part not yet
// swept, as if the outgoing scene had been drawn whole on black.

#include "engine/app/Transition.h"
#include "engine/render/Canvas.h"
#include "engine/scene/Sprite.h"
#include "widgets_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace engine;

namespace {

class RadialWipeFrames : public WidgetTest {
protected:
    // A picture with soft edges and no two neighbours alike, so that any change of where it is
    // sampled changes bytes.
    std::string picture() {
        Image image(90, 70);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                uint8_t* p = image.row(y) + x * 4;
                const bool edge = x < 3 || y < 3 || x >= image.width - 3 || y >= image.height - 3;
                const uint8_t a = edge ? 90 : 255;
                p[0] = static_cast<uint8_t>((x * 11 + y * 3) % 256 * a / 255);
                p[1] = static_cast<uint8_t>((y * 7) % 256 * a / 255);
                p[2] = static_cast<uint8_t>((x * y) % 256 * a / 255);
                p[3] = a;
            }
        return saveImage("picture.png", image);
    }

    // Sprites turned, scaled and tinted across many rows, over a part-screen colour layer.
    Scene* sceneOf(const std::string& image, float turn, Color4B layer) {
        Scene* s = Scene::create();
        auto* band = ColorLayer::create(layer);
        band->setContentSize({960, 300});
        band->setPosition({0, 170});
        s->addChild(band);
        for (int i = 0; i < 6; ++i) {
            Sprite* sprite = Sprite::create(image);
            sprite->setPosition({90.0f + i * 160, 120.0f + i * 80});
            sprite->setRotation(turn * i);
            sprite->setScale(0.7f + 0.45f * i);
            sprite->setColor({255, static_cast<uint8_t>(120 + i * 20), 200});
            s->addChild(sprite);
        }
        return s;
    }

    // What the frame must hold at `progress`.
    static Image composed(Scene* incoming, Scene* outgoing, float progress) {
        const Director& director = Director::instance();
        const int w = director.getFrameWidth(), h = director.getFrameHeight();
        const Affine canvasFromDesign{1, 0, 0, -1, 0, static_cast<float>(h)};
        Image frame(w, h), out(w, h);
        Canvas canvas(frame);
        canvas.clearLazily({0, 0, 0, 255});
        DrawContext in{canvas, canvasFromDesign};
        incoming->visit(in, Affine::identity());
        Canvas outCanvas(out);
        outCanvas.clear({0, 0, 0, 255});
        DrawContext drawOut{outCanvas, canvasFromDesign};
        outgoing->visit(drawOut, Affine::identity());
        drawRadialWipe(canvas, out, 0, progress);
        return frame;
    }
};

// Whether every pixel outside `redrawn` is as it was: what a host that presents only the
// redrawn rectangles would leave on screen.
bool sameOutside(const Image& frame, const Image& before, const std::vector<PixelRect>& redrawn) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            bool inside = std::any_of(redrawn.begin(), redrawn.end(), [&](PixelRect r) {
                return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            });
            if (!inside && std::memcmp(frame.row(y) + x * 4, before.row(y) + x * 4, 4) != 0)
                return false;
        }
    return true;
}

// Between frames only the wipe moves, or a scene changes too (each frame is drawn over the last
// one, with what changed drawn whole).
TEST_F(RadialWipeFrames, EveryFrameIsTheOutgoingSceneWipedOverTheIncomingOne) {
    enum class Change { None, Incoming, Outgoing };
    for (Change change : {Change::None, Change::Incoming, Change::Outgoing}) {
        SCOPED_TRACE(static_cast<int>(change));
        const std::string image = picture();
        Director& director = Director::instance();
        Ptr<Scene> outgoing = sceneOf(image, 37, {30, 60, 200, 255});
        director.replaceScene(outgoing.get());
        frames(1);
        Image frame, before;
        director.render(frame);
        before = frame;
        Ptr<Scene> incoming = sceneOf(image, -23, {240, 240, 240, 255});
        auto* wipe = RadialWipeTransition::create(0.25f, incoming.get());
        director.replaceScene(wipe);
        int checked = 0, partial = 0;
        while (director.isTransitioning()) {
            director.render(frame);
            const Image expected = composed(incoming.get(), outgoing.get(), wipe->getProgress());
            ASSERT_EQ(frame.pixels, expected.pixels) << "at progress " << wipe->getProgress();
            ASSERT_TRUE(sameOutside(frame, before, director.getLastRedrawnRegions()))
                << "at progress " << wipe->getProgress();
            if (!(director.getLastRedrawnRegion() == PixelRect{0, 0, frame.width, frame.height}))
                ++partial;
            before = frame;
            ++checked;
            frames(1);
            Scene* changed = change == Change::Incoming   ? incoming.get()
                             : change == Change::Outgoing ? outgoing.get()
                                                          : nullptr;
            if (changed) {
                Node* sprite = changed->getChildren()[1 + checked % 6].get();
                sprite->setRotation(sprite->getRotation() + 5);
            }
        }
        EXPECT_GE(checked, 14);
        // Drawn over the last frame (the first one over the outgoing scene drawn alone), the
        // wipe redraws (and reports) only the part it swept and what changed.
        EXPECT_EQ(partial, checked);
        // The first frame after it, the incoming scene alone, redraws only what the wipe had not
        // swept and what changed since, whatever changed during the wipe.
        director.render(frame);
        ASSERT_EQ(frame.pixels, composed(incoming.get(), outgoing.get(), 1).pixels);
        ASSERT_TRUE(sameOutside(frame, before, director.getLastRedrawnRegions()));
        EXPECT_FALSE(director.getLastRedrawnRegion() ==
                     (PixelRect{0, 0, frame.width, frame.height}));
    }
}

} // namespace

// Redrawing only what changed must give the very pixels a full redraw gives.

#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Slider.h"
#include "widgets_fixture.h"

#include <filesystem>
#include <functional>

using namespace engine;

namespace {

// The fixture keeps one image alive through a whole test. A test changes the scene, runs a frame
// and then calls the check, so each incremental render patches the picture left by the step before
// it.
class DamageTest : public WidgetTest {
protected:
    // Renders incrementally into `frame` and checks it against a full redraw of the same scene.
    void expectSameAsFullRedraw(const std::string& step, bool partial = true) {
        auto& director = Director::instance();
        // The incremental render comes first, and the full redraw goes into an image of its own.
        // Drawn into `frame`, the full redraw would paint over the very stale pixels this check
        // looks for.
        director.render(frame);
        if (partial) {
            std::size_t pixels = 0;
            // Areas are added rectangle by rectangle, so pixels covered by two overlapping regions
            // count twice against the limit.
            for (const PixelRect& r : director.getLastRedrawnRegions())
                pixels += static_cast<std::size_t>(r.width) * r.height;
            EXPECT_GT(pixels, 0u) << step;
            // The first division by 4 turns bytes into pixels, the second takes a quarter of the
            // frame. At 960 x 640 there are 2457600 bytes, so a partial redraw must stay below
            // 153600 pixels.
            EXPECT_LT(pixels, frame.pixels.size() / 4 / 4) << step;
        }
        Image full;
        director.renderAll(full);
        // The loop below indexes `full` by the length of `frame`, so a width mismatch has to stop
        // here. A fatal assertion leaves only this helper; the calling test goes on with its next
        // step.
        ASSERT_EQ(frame.width, full.width);
        std::size_t differing = 0;
        // Counts bytes, not pixels: one pixel wrong in three channels adds 3.
        for (std::size_t i = 0; i < frame.pixels.size(); ++i)
            differing += frame.pixels[i] != full.pixels[i];
        EXPECT_EQ(differing, 0u) << "after: " << step;
    }

    Image frame;
};

} // namespace

// The two sprites near (200, 200) overlap and the blue one is translucent, so a redraw of either
// must also bring back the other, in z order, to match the full picture.
TEST_F(DamageTest, EveryKindOfChangeRedrawsToTheSamePixels) {
    std::string red = solidImage("red.png", 60, 40, {250, 90, 90, 255});
    std::string blue = solidImage("blue.png", 30, 30, {49, 197, 250, 200});
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    Sprite* a = Sprite::create(red);
    Sprite* b = Sprite::create(blue);
    Sprite* child = Sprite::create(blue);
    a->setPosition({200, 200});
    b->setPosition({220, 210});
    child->setPosition({0, 0});
    a->addChild(child);
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    auto* bar = ProgressBar::create(Sprite::create(red));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPosition({500, 500});
    scene->addChild(bar);
    auto* item = MenuItemImage::create(red, blue, "", {});
    item->setPosition({700, 100});
    Menu* menu = Menu::createWithItems({item});
    menu->setPosition({0, 0});
    scene->addChild(menu);
    frames(1);
    // Nothing has been drawn before, so the quarter-frame limit is switched off for this call.
    expectSameAsFullRedraw("the first frame", false);
    // The check above has already brought `frame` up to date, and its renderAll into another image
    // must not count as a change. Both region getters have to report the idle render, not the one
    // before it.
    EXPECT_FALSE(Director::instance().render(frame)); // nothing changed
    EXPECT_TRUE(Director::instance().getLastRedrawnRegions().empty());
    EXPECT_TRUE(Director::instance().getLastRedrawnRegion().empty());

    // The steps build on each other and must keep their order: b is hidden before it is shown
    // again under a, and the button is pressed before it is released. The lambdas capture locals
    // by reference, so they may run only inside this test.
    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"a moved",
         [&] {
             a->setPosition({260, 230});
         }},
        {"a turned and scaled (its child with it)", [&] { a->setRotation(30), a->setScale(1.5f); }},
        {"b tinted",
         [&] {
             b->setColor({10, 200, 10});
         }},
        {"b faded", [&] { b->setOpacity(90); }},
        {"b hidden", [&] { b->setVisible(false); }},
        {"b shown below a", [&] { b->setVisible(true), b->setLocalZOrder(0); }},
        {"the bar shrunk", [&] { bar->setPercentage(35); }},
        {"the button pressed", [&] { item->selected(); }},
        {"the button released", [&] { item->unselected(); }},
        {"a child removed", [&] { child->removeFromParent(); }},
        {"a node added", [&] { scene->addChild(Sprite::create(red), 5); }},
        {"b given a child beneath it", [&] { b->addChild(Sprite::create(red), -1); }},
        {"a sprite's frame changed",
         [&] { b->setSpriteFrame(Sprite::create(red)->getSpriteFrame()); }},
        {"the parent moved",
         [&] {
             menu->setPosition({-50, 20});
         }},
    };
    for (auto& [what, change] : steps) {
        change();
        frames(1);
        expectSameAsFullRedraw(what);
    }
}

// Here the test calls a widget, and the widget changes its own parts. The redraw has to find those
// parts without the test touching them.
TEST_F(DamageTest, TextAndSliderPartsRedrawToTheSamePixels) {
    const char* cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    // The skip returns from the test body before the stage gets any nodes. Without the font file
    // there would be no glyphs to compare.
    if (!std::filesystem::exists(cjk))
        GTEST_SKIP() << "no CJK font here";
    installFont(kDefaultFont, cjk);
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    Label* label = Label::createWithSystemFont("00:12", "", 32);
    label->setPosition({400, 300});
    label->setTextColor({0, 0, 255, 255});
    scene->addChild(label);
    auto* slider = Slider::create();
    slider->loadBarTexture(solidImage("track.png", 200, 10, {200, 200, 200, 255}));
    slider->loadProgressBarTexture(solidImage("fill.png", 200, 10, {177, 84, 250, 255}));
    slider->loadSlidBallTextures(solidImage("thumb.png", 30, 30, {40, 40, 40, 255}),
                                 solidImage("thumb2.png", 36, 36, {90, 90, 90, 255}), "");
    slider->setPosition({480, 100});
    scene->addChild(slider);
    frames(1);
    expectSameAsFullRedraw("the first frame", false);
    // The new text is longer than the old, so the redraw must both erase the old glyphs and reach
    // as far as the new ones.
    label->setString("00:09 and a longer line");
    frames(1);
    expectSameAsFullRedraw("the label's text");
    slider->setPercent(80);
    frames(1);
    expectSameAsFullRedraw("the slider's percent");
    // Press and release are drawn and checked apart. The pressed picture is 36 x 36 and the normal
    // one 30 x 30, so on release the rim that only the larger thumb covered has to be cleaned up.
    sendTouch(TouchPhase::Began, {480, 100});
    frames(1);
    expectSameAsFullRedraw("the slider's thumb pressed");
    sendTouch(TouchPhase::Ended, {480, 100});
    frames(1);
    expectSameAsFullRedraw("the slider's thumb released");
}

namespace {

// A 120 x 120 frame, clear but for a 30 x 30 patch off its centre with a half-clear rim.
Image patchImage() {
    // The patch spans x 70 to 99 and y 20 to 49, while the frame's centre is at (60, 60). Turning
    // the sprite therefore swings the visible part around, and bounds taken from the wrong corner
    // would miss it.
    Image image(120, 120);
    for (int y = 20; y < 50; ++y)
        for (int x = 70; x < 100; ++x) {
            bool rim = y == 20 || y == 49 || x == 70 || x == 99;
            uint8_t* p = image.row(y) + x * 4;
            // Colours are stored already multiplied by alpha: the rim's 128 is about half of 255,
            // so its 200, 80, 20 become 100, 40, 10.
            p[0] = rim ? 100 : 200, p[1] = rim ? 40 : 80, p[2] = rim ? 10 : 20;
            p[3] = rim ? 128 : 255;
        }
    return image;
}

struct FrameSize {
    int width, height;
};

// Adds the frame size parameter to the existing fixture. WithParamInterface is used because
// DamageTest already brings in the gtest base class.
class DamageAtSize : public DamageTest, public ::testing::WithParamInterface<FrameSize> {};

} // namespace

// The timer bar's case (a bar shrinking by a frame's worth at a scale near 1), bars along either
// axis and turned, sprites whose frames are mostly clear, turned and tinted, and changes far
// apart: each frame equals a full redraw, and each redraws only around what changed.
TEST_P(DamageAtSize, BarEndsTrimmedFramesAndFarApartChangesRedrawLittleAndTheSamePixels) {
    auto& director = Director::instance();
    // The scale is read only after both the frame size and the design size are set, since it
    // follows from the two: 1080 / 640 gives 1.6875, 400 / 640 gives 0.625.
    director.setFrameSize(GetParam().width, GetParam().height);
    director.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
    const float scale = director.getContentScale();
    std::string track = solidImage("track.png", 300, 24, {90, 90, 200, 255});
    // Every column of the fill differs, so a redraw that stops short of what the filter reads
    // near a moved end shows.
    Image gradient(300, 24);
    // The casts wrap on purpose: red at x = 7 is 259, stored as 3. Neighbouring columns still
    // differ by 37 modulo 256, so a shift of a single column changes the picture.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 300; ++x)
            setPixel(gradient, x, y,
                     {static_cast<uint8_t>(x * 37), static_cast<uint8_t>(y * 50),
                      static_cast<uint8_t>(255 - x / 2), 255});
    std::string fill = saveImage("fill.png", gradient);
    std::string patch = saveImage("patch.png", patchImage());
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    // Puts a track under the fill with the same place, scale and rotation, so whatever a shrinking
    // bar uncovers has its own colour. At the default 0.6 the 300 x 24 picture covers 180 x 14.4
    // design units.
    auto makeBar = [&](Vec2 at, Vec2 midpoint, Vec2 rate, float rotation, float size = 0.6f) {
        Sprite* back = Sprite::create(track);
        back->setPosition(at);
        back->setScale(size);
        back->setRotation(rotation);
        scene->addChild(back);
        auto* bar = ProgressBar::create(Sprite::create(fill));
        bar->setMidpoint(midpoint);
        bar->setBarChangeRate(rate);
        bar->setPosition(at);
        bar->setScale(size);
        bar->setRotation(rotation);
        bar->setPercentage(100);
        scene->addChild(bar);
        return bar;
    };
    ProgressBar* timer = makeBar({200, 600}, {0, 0}, {1, 0}, 0);
    ProgressBar* rising = makeBar({700, 560}, {0, 0}, {0, 1}, 0);
    ProgressBar* turned = makeBar({300, 330}, {0, 0}, {1, 0}, 33, 2.0f); // texels span pixels
    // With its midpoint in the middle this bar loses both ends at once: at 90 percent, 15 of its
    // 300 columns go on either side.
    ProgressBar* centred = makeBar({700, 420}, {0.5f, 0.5f}, {1, 0}, 0);
    ProgressBar* wide = makeBar({560, 40}, {0, 0}, {1, 0}, 0, 2.5f); // texels span pixels
    // A bar centred on a parent that draws nothing: turning the parent half round keeps the
    // bar's box but not its pixels.
    Node* holder = Node::create();
    holder->setPosition({560, 250});
    scene->addChild(holder);
    auto* held = ProgressBar::create(Sprite::create(fill));
    held->setMidpoint({0, 0});
    held->setBarChangeRate({1, 0});
    held->setPercentage(100);
    holder->addChild(held);
    Sprite* plain = Sprite::create(patch);
    plain->setPosition({150, 150});
    Sprite* spun = Sprite::create(patch);
    spun->setPosition({480, 200});
    // The scale of 2.6 below multiplies the area by 6.76, which is the factor in this sprite's
    // limits further down.
    spun->setRotation(37);
    spun->setScale(2.6f);
    Sprite* corner = Sprite::create(patch);
    corner->setPosition({880, 80});
    for (Sprite* s : {plain, spun, corner})
        scene->addChild(s);
    frames(1);
    expectSameAsFullRedraw("the first frame", false);

    // The largest redraw each step may cost, in canvas pixels of the design area given.
    const float barBox = 300 * 24 * 0.36f, frameBox = 120 * 120;
    // Each step carries its own cost limit, given in design units so that one table serves every
    // frame size. barBox is the timer bar's area, 300 x 24 x 0.36 = 2592, and frameBox is a patch
    // sprite's whole frame, 14400.
    struct Step {
        std::string what;
        std::function<void()> change;
        float mostDesignArea; // of all rectangles redrawn together
        // With 2 here, one big rectangle drawn around two distant changes fails the step even if
        // its pixels are right.
        std::size_t fewestRectangles = 1;
    };
    // The steps run in order on the same nodes, so each limit covers the change from the value
    // before. Going from 100 to 99.7 percent moves the timer's end by 0.54 design units, and the
    // limit of 2592 / 8 = 324 rules out redrawing the whole bar.
    std::vector<Step> steps = {
        {"the timer bar lost a frame's worth", [&] { timer->setPercentage(99.7f); }, barBox / 8},
        {"and another", [&] { timer->setPercentage(99.4f); }, barBox / 8},
        {"the timer bar jumped back up", [&] { timer->setPercentage(100); }, barBox / 8},
        {"the timer bar halved", [&] { timer->setPercentage(50); }, barBox * 0.6f},
        {"the timer bar emptied", [&] { timer->setPercentage(0); }, barBox * 1.2f},
        {"the timer bar refilled a little", [&] { timer->setPercentage(3); }, barBox * 1.2f},
        // Its first shown row moved, so every row's sampling moved with it: redrawn whole.
        {"the rising bar dropped", [&] { rising->setPercentage(96); }, barBox * 1.3f},
        {"the wide bar shrank", [&] { wide->setPercentage(98.8f); }, barBox / 2},
        {"the turned bar shrank", [&] { turned->setPercentage(97.5f); }, barBox},
        {"the centred bar shrank at both ends", [&] { centred->setPercentage(90); }, barBox * 1.2f},
        {"the held bar shrank as its parent turned half round",
         [&] {
             // Both changes fall into one frame. The limit of 9360 leaves room for the whole
             // unscaled bar, 7200, because a half turn changes the pixels all along it.
             holder->setRotation(180);
             held->setPercentage(97);
         },
         300 * 24 * 1.3f},
        {"the plain patch tinted",
         [&] {
             // The visible patch is 30 x 30 = 900 units and the limit is 3600, so redrawing the
             // full 14400 of the mostly clear frame fails.
             plain->setColor({40, 220, 90});
         },
         frameBox / 4},
        {"the spun patch faded", [&] { spun->setOpacity(120); }, frameBox * 6.76f / 4},
        {"the spun patch turned further", [&] { spun->setRotation(80); }, frameBox * 6.76f / 2},
        {"the plain patch moved",
         [&] {
             plain->setPosition({160, 140});
         },
         frameBox / 2},
        {"the bar and the far corner changed together",
         [&] {
             // The timer sits near (200, 600) and the corner patch at (880, 80). A single box
             // around both would cost far more than the 3924 units allowed.
             timer->setPercentage(2.5f);
             corner->setColor({200, 20, 20});
         },
         frameBox / 4 + barBox / 8, 2},
    };
    for (const Step& step : steps) {
        step.change();
        frames(1);
        expectSameAsFullRedraw(step.what);
        const auto& regions = director.getLastRedrawnRegions();
        double pixels = 0;
        for (const PixelRect& r : regions)
            pixels += static_cast<double>(r.width) * r.height;
        // Squaring the scale turns design area into pixels, and 400 * scale allows for margins and
        // rounding at the edges. For a limit of 324 that makes 724 pixels at scale 1 and about
        // 1597 at scale 1.6875.
        EXPECT_LE(pixels, step.mostDesignArea * scale * scale + 400 * scale) << step.what;
        EXPECT_GE(regions.size(), step.fewestRectangles) << step.what;
        // Starts empty, so this relies on unite treating an empty box as adding nothing. If it
        // counted as a point at the origin, the union would stretch to the corner.
        PixelRect around;
        for (const PixelRect& r : regions)
            around = geometry::unite(around, r);
        EXPECT_EQ(director.getLastRedrawnRegion(), around) << step.what;
    }

    // A window resized under the scene shows it fitted and centred: the bar's moved end must be
    // found where the scene is now drawn.
    director.setFrameSize(GetParam().width * 3 / 4, GetParam().height);
    // The frame has a new size, so the old picture cannot be patched and the whole of it may be
    // redrawn. `scale` was read for the earlier size and is not used from here on.
    frames(1);
    expectSameAsFullRedraw("the window narrowed", false);
    timer->setPercentage(2.2f);
    frames(1);
    expectSameAsFullRedraw("then the timer bar moved on the fitted scene");
}

// The sizes give scales of 1, 1.6875, 0.625 and 1.2, so edges land on whole pixels in some runs
// and between them in others.
INSTANTIATE_TEST_SUITE_P(Sizes, DamageAtSize,
                         ::testing::Values(FrameSize{960, 640}, FrameSize{1920, 1080},
                                           FrameSize{600, 400}, FrameSize{1366, 768}),
                         [](const auto& info) {
                             // gtest takes only letters, digits and underscores in these names,
                             // hence the plain x between the numbers.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(DamageMerge, KeepsEveryPixelAndMergesOnlyWhereOneRedrawCostsLittleMore) {
    struct Case {
        std::string what;
        std::vector<PixelRect> boxes;
        std::size_t expected; // rectangles left
    };
    // The boxes are 10 wide with gaps of 190, so nearness gives no reason to join them. The single
    // rectangle expected for this case comes from their number alone.
    std::vector<PixelRect> many;
    for (int i = 0; i < 80; ++i)
        many.push_back({i * 200, 0, 10, 10});
    // In the chain the first box ends at x = 50 and the third starts at 80. They meet only through
    // the middle one, so a merged box has to be weighed against the others again.
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"empty ones dropped", {{5, 5, 0, 10}, {0, 0, 10, 10}}, 1},
        {"overlapping", {{0, 0, 100, 100}, {50, 50, 100, 100}}, 1},
        {"side by side", {{0, 0, 100, 20}, {100, 0, 100, 20}}, 1},
        {"far apart", {{0, 0, 40, 40}, {900, 600, 40, 40}}, 2},
        {"a bar and a piece", {{100, 10, 6, 30}, {400, 300, 200, 200}}, 2},
        {"a chain that merges into one", {{0, 0, 50, 50}, {40, 0, 50, 50}, {80, 0, 50, 50}}, 1},
        {"too many to weigh", many, 1},
    };
    for (const Case& c : cases) {
        std::vector<PixelRect> merged = damage::mergeNearby(c.boxes);
        EXPECT_EQ(merged.size(), c.expected) << c.what;
        for (const PixelRect& box : c.boxes) {
            if (box.empty())
                continue;
            // A box counts as kept only if a single merged rectangle contains all of it; being
            // covered by two rectangles together is not enough.
            bool held = std::any_of(merged.begin(), merged.end(), [&](PixelRect m) {
                return geometry::intersect(m, box) == box;
            });
            EXPECT_TRUE(held) << c.what << ": a box was lost";
        }
    }
}

// A frame cut to its visible box (kept in a sheet with a clear pixel around it) against the whole
// frame it came from: the same size, alpha and drawn bounds, and its damage redraws to the same
// pixels wherever it moves.
TEST_F(DamageTest, TrimmedFrameActsAsItsWholeFrame) {
    Image whole(40, 30), sheet(24, 20);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            uint8_t* p = sheet.row(y) + x * 4;
            // The sheet is first filled with an opaque colour, so a trimmed sprite that reads
            // beyond its own region picks up a visible wrong pixel.
            p[0] = 200, p[1] = 40, p[2] = 90, p[3] = 255; // other frames' pixels
        }
    const PixelRect box{2, 2, 12, 9}; // in the sheet, the ring around it cleared below
    // Clears x 1 to 14 and y 1 to 11, which is the 12 x 9 box plus one pixel on each side. The
    // next loop then fills the inside, leaving only the ring clear.
    for (int y = box.y - 1; y <= box.y + box.height; ++y)
        std::fill_n(sheet.row(y) + (box.x - 1) * 4, (box.width + 2) * 4, uint8_t(0));
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            // The left column and bottom row get alpha 100, so bounds and alpha are also compared
            // on half-clear edges. Colours are multiplied by alpha to match: x = 5 in the bottom
            // row has red 100 * 100 / 255 = 39.
            const auto a = static_cast<uint8_t>(x == 0 || y == box.height - 1 ? 100 : 255);
            const uint8_t px[4] = {static_cast<uint8_t>(a * x * 20 / 255), 0, a, a};
            std::copy_n(px, 4, sheet.row(box.y + y) + (box.x + x) * 4);
            std::copy_n(px, 4, whole.row(15 + y) + (21 + x) * 4);
        }
    Ptr<Texture> wholeTexture = Texture::create(whole), sheetTexture = Texture::create(sheet);
    // The region includes the clear ring, so its place in the whole frame is (20, 14), one pixel
    // before the content at (21, 15). The last two numbers are the uncut size.
    Ptr<SpriteFrame> cut =
        SpriteFrame::create(sheetTexture.get(), {1, 1, 14, 11}, {20, 14, 40, 30}, "cut.png");
    ASSERT_TRUE(cut);
    Sprite* trimmed = Sprite::createWithSpriteFrame(cut.get());
    // Held by a Ptr because this sprite never joins the scene; it serves only as the reference for
    // sizes and alpha.
    Ptr<Sprite> full = Sprite::createWithTexture(wholeTexture.get());
    ASSERT_TRUE(trimmed && full);
    EXPECT_EQ(trimmed->getContentSize(), full->getContentSize());
    EXPECT_EQ(trimmed->drawnBounds(), full->drawnBounds());
    // Starts at -1 and ends at 40 and 30, one pixel outside the frame on every side, so answers
    // for points beyond the edge must agree as well.
    for (int y = -1; y <= 30; ++y)
        for (int x = -1; x <= 40; ++x)
            ASSERT_EQ(trimmed->frameAlpha(x, y), full->frameAlpha(x, y)) << x << "," << y;

    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    trimmed->setPosition({300, 300});
    scene->addChild(trimmed);
    frames(1);
    expectSameAsFullRedraw("the first frame", false);
    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"moved",
         [&] {
             trimmed->setPosition({320.5f, 290.25f});
         }},
        {"turned and scaled", [&] { trimmed->setRotation(37), trimmed->setScale(2.3f); }},
        {"flipped and tinted",
         [&] {
             // Only the x scale turns negative; the rotation and the y scale of 2.3 stay from the
             // step before.
             trimmed->setScaleX(-1.7f), trimmed->setColor({90, 200, 9});
         }},
    };
    for (auto& [what, change] : steps) {
        change();
        frames(1);
        expectSameAsFullRedraw(what);
    }
}

// A dialog's panel popping in over a veil: where its centre is opaque the director draws it without
// what lies below, and every frame is still the full redraw's, whatever hides or shows through.
TEST_F(DamageTest, OpaquePanelRedrawsToTheSamePixelsOverWhatItHides) {
    Image panel(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Only the middle 10 x 10 of the panel is opaque. The rim lets the veil and the sprite
            // below show through, so those must still be drawn around the centre.
            const bool rim = x < 10 || x >= 20 || y < 10 || y >= 20;
            const auto a = static_cast<uint8_t>(rim ? 120 : 255);
            setPixel(panel, x, y, {static_cast<uint8_t>(a * x * 8 / 255), 90, a, a});
        }
    const std::string panelFile = saveImage("panel.png", panel);
    const std::string blue = solidImage("blue.png", 40, 40, {49, 197, 250, 255});
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    Sprite* below = Sprite::create(blue);
    below->setPosition({480, 320});
    scene->addChild(below);
    scene->addChild(ColorLayer::create({0, 0, 0, 128}));
    NineSliceSprite* dialog = NineSliceSprite::create(panelFile);
    ASSERT_TRUE(dialog);
    dialog->setContentSize({300, 200});
    // The fractional position puts the panel's edges inside pixels, where what lies below still
    // contributes.
    dialog->setPosition({480.3f, 320.6f});
    scene->addChild(dialog);
    frames(1);
    expectSameAsFullRedraw("the first frame", false);

    // Collects the scene's draw list the way a 960 x 640 canvas sees it and picks the dialog's
    // entry by serial. The matrix flips y, since design y goes up and canvas rows go down: y = 320
    // stays at 320, y = 0 becomes 640.
    auto opaqueBox = [&] {
        damage::DrawList drawn;
        scene->collectDrawn(drawn, Affine{1, 0, 0, -1, 0, 640});
        for (const damage::Drawn& d : drawn)
            if (d.serial == dialog->serial())
                return d.opaque;
        return PixelRect{};
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"grown", [&] { dialog->setScale(0.4f); }},
        {"past its size", [&] { dialog->setScale(1.05f); }},
        {"shrunk back", [&] { dialog->setScale(0.95f); }},
        {"what it hides changed",
         [&] {
             below->setColor({200, 10, 10});
         }},
        {"tinted",
         [&] {
             dialog->setColor({120, 250, 30});
         }},
        {"moved",
         [&] {
             dialog->setPosition({470.5f, 300.25f});
         }},
    };
    for (auto& [what, change] : steps) {
        change();
        frames(1);
        // Shows that there really was an opaque area in this step. Without it the pixel check
        // could pass with nothing ever hidden.
        EXPECT_FALSE(opaqueBox().empty()) << what;
        expectSameAsFullRedraw(what);
    }
    // Seen through, or turned: nothing is taken as hidden.
    const std::vector<std::pair<std::string, std::function<void()>>> open = {
        {"translucent", [&] { dialog->setOpacity(200); }},
        {"opaque and turned", [&] { dialog->setOpacity(255), dialog->setRotation(10); }},
    };
    // The second step puts the opacity back to 255 before turning, so the empty box there is due
    // to the rotation alone.
    for (auto& [what, change] : open) {
        change();
        frames(1);
        EXPECT_TRUE(opaqueBox().empty()) << what;
        expectSameAsFullRedraw(what);
    }
}

namespace {
// Counts its draws, so a test can tell whether a redraw reached it.
class CountedSprite : public Sprite {
public:
    static CountedSprite* create(const std::string& file) {
        return createAutoreleased(new CountedSprite,
                                  [&](CountedSprite& s) { return s.initWithFile(file); });
    }
    // Counts first, then draws as a plain sprite, so counting leaves the pixels unchanged.
    void draw(DrawContext& context, const Affine& world) override {
        ++draws;
        Sprite::draw(context, world);
    }
    int draws = 0;
};
} // namespace

// Nodes added on top of an unchanged screen (a dialog and its veil) are drawn over the frame as
// it is; any other change beside them redraws as before. Every frame is the full redraw's.
TEST_F(DamageTest, NodesAddedOnTopAreDrawnOverTheFrame) {
    const std::string blue = solidImage("blue.png", 40, 40, {49, 197, 250, 255});
    const std::string red = solidImage("red.png", 30, 20, {250, 90, 90, 200});
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    CountedSprite* below = CountedSprite::create(blue);
    ASSERT_TRUE(below);
    below->setPosition({300.5f, 200.25f});
    scene->addChild(below, 1);
    frames(1);
    expectSameAsFullRedraw("the first frame", false);

    struct Step {
        std::string what;
        std::function<void()> change;
        bool belowRedrawn;
    };
    const std::vector<Step> steps = {
        {"a veil and a panel on top",
         [&] {
             // The veil covers the screen and the panel, 75 x 50 after scaling, lies over the
             // counted sprite. Both are blended onto the finished frame, so the sprite beneath
             // need not be drawn again.
             Node* dialog = ColorLayer::create({0, 0, 0, 128});
             Sprite* panel = Sprite::create(red);
             panel->setPosition({310, 205});
             panel->setScale(2.5f);
             dialog->addChild(panel);
             scene->addChild(dialog, 5);
         },
         false},
        {"a piece on top while the one below moved",
         [&] {
             below->setPosition({320, 190});
             Sprite* piece = Sprite::create(red);
             piece->setPosition({330, 200});
             scene->addChild(piece, 6);
         },
         true},
        {"a piece beneath the others",
         [&] {
             // Arrives last but goes in at z 0, under the counted sprite at z 1, so it cannot
             // simply be painted over the frame.
             Sprite* piece = Sprite::create(red);
             piece->setPosition({318, 188});
             scene->addChild(piece, 0);
         },
         true},
    };
    for (const Step& step : steps) {
        // Taken before the change. If the incremental render skips the sprite, the count rises by
        // one through renderAll, and subtracting that one leaves 0.
        const int before = below->draws;
        step.change();
        frames(1);
        expectSameAsFullRedraw(step.what, false);
        // renderAll in the check drew it once more.
        EXPECT_EQ(below->draws - before - 1 > 0, step.belowRedrawn) << step.what;
    }
}

/*
 * Checks how nodes behave on a running scene: the order of entering, drawing and touch, timers and
 * updates, coordinate conversion, reading pixels back and the tree dump. Most tests build a few
 * nodes, step the director by fixed frames of 1/60 second, and compare exact results. Where order
 * matters, Probe nodes write short entries into a journal held by the fixture, and the test
 * compares the whole list. Tests clear the journal after setup, so that only the events under
 * study remain.
 */
#include "engine/action/Action.h"
#include "engine/input/Touch.h"
#include "engine/render/Canvas.h"
#include "engine/scene/RenderTarget.h"
#include "scene_fixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// A node that records what happens to it into a shared journal.
struct Probe : Node {
    // The journal and id are set only after creation has succeeded, so nothing can be recorded
    // during init.
    static Probe* make(std::vector<std::string>& journal, std::string id, Size size = {100, 100}) {
        auto* p = createAutoreleased(new Probe, [](Probe& n) { return n.init(); });
        p->journal = &journal;
        p->id = std::move(id);
        p->setContentSize(size);
        return p;
    }
    void onEnter() override {
        // The base runs first here and in the two methods below, so an entry is written only once
        // the node's own handling is done.
        Node::onEnter();
        journal->push_back(id + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        journal->push_back(id + ".entered");
    }
    void onExit() override {
        Node::onExit();
        journal->push_back(id + ".exit");
    }
    ~Probe() override {
        // A probe destroyed before make has set its journal has nowhere to write.
        if (journal)
            journal->push_back(id + ".destroyed");
    }
    // Claims touches inside its box when `claims` is set.
    void listen(bool claims, bool swallow) {
        auto* listener = TouchListener::create();
        listener->swallowTouches = swallow;
        listener->onTouchBegan = [this, claims](Touch& t, Event&) {
            // The touch is brought into the node's own space, so the box test also holds for a
            // moved or scaled probe. The began entry is written even when the touch is declined,
            // which lets tests see who was asked.
            Vec2 p = convertToNodeSpace(t.getLocation());
            bool inside = Rect({0, 0}, getContentSize()).contains(p);
            journal->push_back(id + ".began");
            return claims && inside;
        };
        listener->onTouchEnded = [this](Touch&, Event&) { journal->push_back(id + ".ended"); };
        addTouchListener(listener);
    }
    // Records the call and paints nothing; the tests compare the order of draws, not pixels.
    void draw(DrawContext&, const Affine&) override { journal->push_back(id + ".draw"); }

    std::vector<std::string>* journal = nullptr;
    std::string id;
};

} // namespace

// The journal outlives the scene, which is torn down after the test body.
class GraphTest : public SceneTest {
protected:
    std::vector<std::string> journal;
};

TEST_F(GraphTest, ChildrenDrawByZThenArrivalAndTouchesGoTopmostFirst) {
    auto* low = Probe::make(journal, "low");
    auto* high = Probe::make(journal, "high");
    auto* mid = Probe::make(journal, "mid");
    auto* below = Probe::make(journal, "below");
    // The scene is already running, so each probe enters as it is added. The expected enter
    // entries therefore follow the order of these calls, while the draw entries follow z.
    scene->addChild(low, 0);
    scene->addChild(high, 5);
    scene->addChild(mid, 0); // same z as low, arrives later: drawn above it
    scene->addChild(below, -1);
    for (Probe* p : {low, high, mid, below})
        p->listen(false, false);

    Image frame;
    Director::instance().render(frame);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"low.enter", "low.entered", "high.enter", "high.entered",
                                        "mid.enter", "mid.entered", "below.enter", "below.entered",
                                        "below.draw", "low.draw", "mid.draw", "high.draw"}));
    journal.clear();
    sendTouchDownUp({50, 50}); // nobody claims: every listener is offered the touch, topmost first
    EXPECT_EQ(journal,
              (std::vector<std::string>{"high.began", "mid.began", "low.began", "below.began"}));
}

TEST_F(GraphTest, SwallowingClaimStopsTheTouchAndOnlyClaimersSeeItsEnd) {
    auto* bottom = Probe::make(journal, "bottom");
    auto* middle = Probe::make(journal, "middle", {50, 50});
    auto* top = Probe::make(journal, "top");
    scene->addChild(bottom);
    scene->addChild(middle);
    scene->addChild(top);
    // All three share one z, so the last added is asked first. At (20, 20) the middle probe claims
    // and swallows, so the bottom one is never offered the touch.
    bottom->listen(true, true);
    middle->listen(true, true);
    top->listen(true, false); // claims but lets the touch go on
    journal.clear();

    sendTouchDownUp({20, 20});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"top.began", "middle.began", "top.ended", "middle.ended"}));
    journal.clear();
    sendTouchDownUp({80, 80}); // outside middle's box: it declines, bottom claims
    EXPECT_EQ(journal, (std::vector<std::string>{"top.began", "middle.began", "bottom.began",
                                                 "top.ended", "bottom.ended"}));
}

TEST_F(GraphTest, PausedHiddenAndOffStageNodesGetNoTouches) {
    auto* paused = Probe::make(journal, "paused");
    auto* hidden = Probe::make(journal, "hidden");
    auto* offStage = Probe::make(journal, "offstage");
    // This node has no parent to hold it, so the Ptr keeps it alive through the test.
    Ptr<Node> keep(offStage);
    scene->addChild(paused);
    scene->addChild(hidden);
    paused->listen(true, true);
    hidden->listen(true, true);
    offStage->listen(true, true);
    paused->pause();
    hidden->setVisible(false);
    journal.clear();
    sendTouchDownUp({10, 10});
    EXPECT_TRUE(journal.empty());
    // Resuming is enough to be heard again; the listener is not added a second time.
    paused->resume();
    sendTouchDownUp({10, 10});
    EXPECT_EQ(journal, (std::vector<std::string>{"paused.began", "paused.ended"}));
}

TEST_F(GraphTest, IntervalCallbacksFireOneIntervalAfterSchedulingAndRepeat) {
    auto* node = Node::create();
    scene->addChild(node);
    std::vector<unsigned long long> fired;
    node->schedule([&](float) { fired.push_back(Director::instance().getFrameCount()); }, 0.5f,
                   "tick");
    // Half a second is 30 frames, so 29 must pass in silence and the next one fires.
    frames(29);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(fired, (std::vector<unsigned long long>{30}));
    // Another 240 frames add 8 firings to the first, which makes 9, the last at frame 270.
    frames(60 * 4);
    EXPECT_EQ(fired.size(), 9u); // every 30 frames without end
    EXPECT_EQ(fired.back(), 270u);

    // Pausing holds the count; resuming continues it.
    node->pause();
    // The timer has just fired, so its count stands at zero. If the 100 paused frames counted, it
    // would fire before the 30 frames that follow resume are over.
    frames(100);
    EXPECT_EQ(fired.size(), 9u);
    node->resume();
    frames(30);
    EXPECT_EQ(fired.size(), 10u);

    node->unscheduleAllCallbacks();
    frames(60);
    EXPECT_EQ(fired.size(), 10u);
}

TEST_F(GraphTest, PerFrameUpdateRunsOnlyOnStageAndCanRemoveItsOwnNode) {
    struct Counter : Node {
        int updates = 0;
        void update(float dt) override {
            EXPECT_FLOAT_EQ(dt, 1.0f / 60);
            if (++updates == 3)
                removeFromParent(); // removes and destroys itself mid-update
        }
    };
    auto* counter = createAutoreleased(new Counter, [](Counter& c) { return c.init(); });
    counter->scheduleUpdate();
    // The counter removes itself from its parent during its third update. This reference keeps it
    // alive, so its fields can still be read afterwards.
    Ptr<Counter> watch(counter);
    frames(2);
    EXPECT_EQ(counter->updates, 0); // not on stage yet
    scene->addChild(counter);
    frames(5);
    EXPECT_EQ(counter->updates, 3);
    EXPECT_EQ(counter->getParent(), nullptr);
}

TEST_F(GraphTest, RemovingWithCleanupStopsActionsAndSchedulesButKeepsListeners) {
    auto* node = Node::create();
    Ptr<Node> keep(node);
    scene->addChild(node);
    int ticks = 0;
    // An interval of 0 makes this a callback for each frame.
    node->schedule([&](float) { ++ticks; }, 0, "every");
    node->runAction(ScaleTo::create(1, 2));
    node->addTouchListener(TouchListener::create());
    scene->removeChild(node, true);
    EXPECT_FALSE(node->isRunning());
    EXPECT_FALSE(node->isScheduled("every"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Listeners stay with the node, silent while it is off stage, so a figure shown again still
    // plays.
    EXPECT_EQ(node->touchListeners().size(), 1u);
}

TEST(DesignResolution, FixedHeightKeepsTheHeightAndFollowsTheAspectRatio) {
    // This test has no fixture, so it sets up its own stage.
    ScopedStage stage;
    // The width is 640 * w / h rounded up: 2048 x 1536 gives 853.33 and expects 854, 1280 x 720
    // gives 1137.78 and expects 1138.
    struct Case {
        int w, h;
        float designWidth;
    } cases[] = {{960, 640, 960},
                 {1280, 720, 1138},
                 {1920, 1080, 1138},
                 {2048, 1536, 854},
                 {800, 480, 1067}};
    auto& director = Director::instance();
    for (auto c : cases) {
        director.setFrameSize(c.w, c.h);
        // Set again for each frame size, so that the visible width is worked out from the new
        // aspect ratio.
        director.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
        EXPECT_EQ(director.getVisibleSize(), Size(c.designWidth, 640)) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(director.getContentScale(), c.h / 640.0f);
    }
}

TEST_F(GraphTest, ConversionsFollowTheWholeTransformChain) {
    auto* parent = Node::create();
    parent->setPosition({100, 100});
    parent->setScale(2);
    auto* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition({10, 0});
    child->setRotation(90); // clockwise: the child's +x points down the screen
    parent->addChild(child);
    scene->addChild(parent);
    // The child's anchor sits at parent (10, 0) = world (120, 100).
    Vec2 ar = child->convertToNodeSpaceAR({120, 100});
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);
    Vec2 p = child->convertToNodeSpaceAR({120, 100 - 2 * 5}); // 5 units down the screen, scaled
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    // Measured from the child's corner instead, the same point is its anchor: half of 40 x 20, so
    // (20, 10).
    Vec2 corner = child->convertToNodeSpace({120, 100});
    EXPECT_NEAR(corner.x, 20, 1e-4);
    EXPECT_NEAR(corner.y, 10, 1e-4);

    auto* layer = Layer::create(); // origin at its position, anchor ignored
    layer->setPosition({5, 7});
    scene->addChild(layer);
    Vec2 q = layer->convertToNodeSpace({5, 7});
    EXPECT_NEAR(q.x, 0, 1e-4);
    EXPECT_NEAR(q.y, 0, 1e-4);
}

TEST_F(GraphTest, RenderTargetReadsBackTopRowFirst) {
    auto* target = RenderTarget::create(4, 2);
    Ptr<RenderTarget> keep(target);
    // A red layer over the bottom row only.
    auto* red = ColorLayer::create({255, 0, 0, 255});
    // One unit high at the origin, and design y goes up, so the layer fills the lower of the two
    // rows. A picture read back upside down would swap the checks below.
    red->setContentSize({4, 1});
    target->draw(red);
    Image pixels = target->readPixels();
    ASSERT_EQ(pixels.width, 4);
    EXPECT_EQ(pixels.row(0)[3], 0);   // top row untouched
    EXPECT_EQ(pixels.row(1)[0], 255); // bottom row red
    EXPECT_EQ(pixels.row(1)[3], 255);
}

TEST_F(GraphTest, DumpDescribesTheTreeWithTheMostDerivedTypeNames) {
    auto* layer = ColorLayer::create({1, 2, 3, 200});
    layer->setName("veil");
    scene->addChild(layer, 3);
    nlohmann::json tree = describeTree(scene);
    EXPECT_EQ(tree["type"], "Scene");
    ASSERT_EQ(tree["children"].size(), 1u);
    auto& child = tree["children"][0];
    EXPECT_EQ(child["type"], "ColorLayer");
    EXPECT_EQ(child["name"], "veil");
    EXPECT_EQ(child["z"], 3);
    // The colour is dumped without alpha, which appears separately as the opacity of 200.
    EXPECT_EQ(child["color"], nlohmann::json({1, 2, 3}));
    EXPECT_EQ(child["opacity"], 200);
    // No size was given to the layer, so its bounds are the full 960 x 640 design area.
    EXPECT_EQ(child["bounds"], nlohmann::json({0, 0, 960, 640}));
}

TEST_F(GraphTest, IdleScreensAreNotRedrawn) {
    Image frame;
    auto& director = Director::instance();
    EXPECT_TRUE(director.render(frame));
    EXPECT_FALSE(director.render(frame));
    scene->addChild(ColorLayer::create({9, 9, 9, 255}));
    EXPECT_TRUE(director.render(frame));
    // Looks at the pixel itself, since a true result alone would not show that the new layer
    // reached the image.
    EXPECT_EQ(frame.row(0)[0], 9);
}

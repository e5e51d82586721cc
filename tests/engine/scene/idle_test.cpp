// When a stage has nothing to do: what Director::secondsUntilDue tells a real-time loop that may
// sleep, and that a step over the frames slept through fires a timer as the single frames would.

#include "engine/action/Action.h"
#include "engine/app/Transition.h"
#include "scene_fixture.h"

#include <cmath>

using namespace engine;

namespace {

class IdleStage : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Director::instance().setFrameSize(64, 48);
        drawn();
    }
    // What the loop does after a step: the frame brought up to date.
    void drawn() { Director::instance().render(frame); }
    static double due() { return Director::instance().secondsUntilDue(); }

    Image frame;
};

TEST_F(IdleStage, NothingScheduledIsNeverDue) {
    EXPECT_TRUE(std::isinf(due()));
    frames(3);
    drawn();
    EXPECT_TRUE(std::isinf(due()));
}

// Each case leaves one thing on the stage that makes the very next step matter.
TEST_F(IdleStage, AnythingMovingOrUndrawnIsDueAtOnce) {
    struct Case {
        const char* what;
        std::function<void(Node&)> make;
    } cases[] = {
        {"an action", [](Node& n) { n.runAction(ScaleTo::create(1, 2)); }},
        {"a delay", [](Node& n) { n.runAction(DelayTime::create(5)); }},
        {"a per-frame update", [](Node& n) { n.scheduleUpdate(); }},
        {"a timer without interval", [](Node& n) { n.schedule([](float) {}, 0, "each"); }},
        {"a change not drawn",
         [](Node& n) {
             n.setPosition({5, 5});
         }},
        {"a transition",
         [](Node&) {
             Director::instance().replaceScene(RadialWipeTransition::create(1, Scene::create()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.emplace();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        Director::instance().setFrameSize(64, 48);
        Node* node = Node::create();
        scene->addChild(node);
        drawn();
        ASSERT_TRUE(std::isinf(due()));
        c.make(*node);
        EXPECT_EQ(due(), 0);
    }
}

TEST_F(IdleStage, TimersSayWhenTheyAreDueUnlessTheirNodeIsPausedOrTimeStands) {
    Node* node = Node::create();
    scene->addChild(node);
    drawn();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 1.0f, "tick");
    node->schedule([](float) {}, 2.5f, "later");
    EXPECT_NEAR(due(), 1.0, 1e-6);
    frames(30);
    EXPECT_NEAR(due(), 0.5, 1e-4);
    node->pause();
    EXPECT_TRUE(std::isinf(due()));
    node->resume();
    Director::instance().stopAnimation();
    EXPECT_TRUE(std::isinf(due()));
    Director::instance().startAnimation();

    // The thirty frames left, as one step: the timer fires once, and the next is a second away.
    Director::instance().advance(kFrame * 30);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(due(), 1.0, 1e-4);
}

} // namespace

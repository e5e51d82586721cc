/*
 * Runs a chain of scalings that ends in a callback, pauses it partway and shows that paused frames
 * don't count towards its time.
 */
#include "engine/action/Action.h"
#include "scene_fixture.h"

using namespace engine;

using ActionTest = SceneTest;

TEST_F(ActionTest, SequenceOfScaleActionsAndCallbackKeepsTime) {
    auto* node = Node::create();
    scene->addChild(node);
    unsigned long long calledAt = 0;
    node->runAction(Sequence::create(
        {ScaleTo::create(0, 0), ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 0.95f),
         ScaleTo::create(0.1f, 1.0f),
         CallFunc::create([&] { calledAt = Director::instance().getFrameCount(); })}));
    frames(6); // 0.1 s into the first real scaling
    // Halfway from 0 to 1.05: the zero-length first action has already put the scale at 0.
    EXPECT_NEAR(node->getScale(), 0.525f, 0.01f);
    node->pause();
    frames(60);
    EXPECT_NEAR(node->getScale(), 0.525f, 0.01f);
    node->resume();
    frames(24); // 0.5 s of running in all
    // 6 + 60 + 24: the frame count runs on through the pause.
    EXPECT_EQ(calledAt, 90u);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

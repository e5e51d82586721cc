/*
 * Checks the order in which the director enters, leaves and destroys scenes. Probe scenes write
 * their callbacks and their destruction into one journal, so a single comparison covers lifetimes
 * as well as events. The tests clear the journal once their setup is done and then compare it
 * whole, so an extra, absent or misplaced event fails them.
 */
#include "engine/app/Director.h"
#include "engine/app/Transition.h"
#include "engine/input/Touch.h"
#include "scene_fixture.h"

using namespace engine;

namespace {

// A scene that records what happens to it into a shared journal.
struct ProbeScene : Scene {
    static ProbeScene* make(std::vector<std::string>& journal, std::string id) {
        auto* s = createAutoreleased(new ProbeScene, [](ProbeScene& n) { return n.init(); });
        // The hooks and the destructor write through this pointer unchecked, so it has to be set
        // before the scene is entered or released.
        s->journal = &journal;
        s->id = std::move(id);
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        journal->push_back(id + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal->push_back(id + ".entered");
    }
    void onExit() override {
        Scene::onExit();
        journal->push_back(id + ".exit");
    }
    ~ProbeScene() override { journal->push_back(id + ".destroyed"); }
    std::vector<std::string>* journal = nullptr;
    std::string id;
};

} // namespace

// The journal outlives the scene, which is torn down after the test body.
class SceneStackTest : public SceneTest {
protected:
    std::vector<std::string> journal;
};

TEST_F(SceneStackTest, TransitionEntersTheNewSceneAtOnceAndDestroysTheOldOneAtTheEnd) {
    auto& director = Director::instance();
    director.replaceScene(ProbeScene::make(journal, "a"));
    frames(1);
    journal.clear();

    auto* b = ProbeScene::make(journal, "b");
    director.replaceScene(RadialWipeTransition::create(0.25f, b));
    EXPECT_EQ(journal, (std::vector<std::string>{"b.enter"}));
    EXPECT_TRUE(director.isTransitioning());

    std::vector<std::string> touched;
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch&, Event&) {
        touched.push_back("b");
        return true;
    };
    b->addTouchListener(listener);
    sendTouchDownUp({1, 1}); // no touch during the transition
    EXPECT_TRUE(touched.empty());

    // At 60 frames a second 0.25 s is 15 frames: after 14 the wipe still runs, and the next one
    // ends it.
    frames(14);
    EXPECT_TRUE(director.isTransitioning());
    frames(1);
    EXPECT_FALSE(director.isTransitioning());
    // The old scene is gone before the new one hears that the transition is over.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.enter", "a.exit", "a.destroyed", "b.entered"}));
    EXPECT_EQ(director.getRunningScene(), b);
    sendTouchDownUp({1, 1});
    // Only the second touch counts; the one sent during the wipe was dropped, not held back for
    // later.
    EXPECT_EQ(touched.size(), 1u);
}

TEST_F(SceneStackTest, PushKeepsTheSceneBelowAndPopShowsItAgain) {
    auto& director = Director::instance();
    auto* base = ProbeScene::make(journal, "base");
    director.replaceScene(base);
    auto* top = ProbeScene::make(journal, "top");
    journal.clear();
    director.pushScene(top);
    EXPECT_EQ(director.getSceneStack().size(), 2u);
    // No frame has to pass for a push to take effect, and the absence of "base.destroyed" shows
    // that the stack keeps the covered scene alive.
    EXPECT_EQ(journal, (std::vector<std::string>{"base.exit", "top.enter", "top.entered"}));
    journal.clear();
    director.popScene();
    frames(1);
    // The popped scene outlives its own exit and is destroyed only after the one below has been
    // entered again.
    EXPECT_EQ(journal, (std::vector<std::string>{"top.exit", "base.enter", "base.entered",
                                                 "top.destroyed"}));
    EXPECT_EQ(director.getRunningScene(), base);
}

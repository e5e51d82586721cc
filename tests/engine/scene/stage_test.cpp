// A stage owns what a running game has once: a fresh one shares nothing with the stage before it,
// and ending it releases everything made on it.

#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "widgets_fixture.h"

using namespace engine;

namespace {

struct Counted : Node {
    static Counted* make(int& alive) {
        auto* node = createAutoreleased(new Counted, [](Counted& n) { return n.init(); });
        node->alive = &alive;
        ++alive;
        return node;
    }
    ~Counted() override { --*alive; }
    int* alive = nullptr;
};

} // namespace

using StageTest = WidgetTest;

TEST_F(StageTest, AFreshStageSharesNothingAndThePreviousOneComesBack) {
    Stage& outer = Stage::current();
    std::string red = solidImage("red.png", 4, 4, {255, 0, 0, 255});
    Texture* outerTexture = Sprite::create(red)->getTexture();
    frames(3);
    std::size_t outerPooled = AutoreleasePool::size();
    {
        ScopedStage inner;
        EXPECT_EQ(&Stage::current(), &inner.stage());
        Director& director = Director::instance();
        EXPECT_EQ(director.getRunningScene(), nullptr);
        EXPECT_EQ(TextureCache::instance().find(red), nullptr);
        EXPECT_EQ(Label::getDefaultFontFile(), ""); // the outer stage's is kDefaultFont
        Label::setDefaultFontFile("fonts/inner.ttf");
        director.runWithScene(Scene::create());
        Sprite* sprite = Sprite::create(red);
        EXPECT_NE(sprite->getTexture(), outerTexture); // loaded afresh, into this stage's cache
        director.getRunningScene()->addChild(sprite);
        director.advance(kFrame);
        EXPECT_EQ(director.getFrameCount(), 1u);
    }
    EXPECT_EQ(&Stage::current(), &outer);
    EXPECT_EQ(Director::instance().getRunningScene(), scene);
    EXPECT_EQ(Director::instance().getFrameCount(), 3u);
    EXPECT_EQ(TextureCache::instance().find(red), outerTexture);
    EXPECT_EQ(Label::getDefaultFontFile(), kDefaultFont);
    EXPECT_EQ(AutoreleasePool::size(), outerPooled);
}

TEST_F(StageTest, EndingAStageReleasesEverythingEvenWhatOnlyACallbackHolds) {
    int alive = 0;
    {
        ScopedStage inner;
        Director& director = Director::instance();
        director.runWithScene(Scene::create());
        director.pushScene(Scene::create());
        Scene* top = director.getRunningScene();
        top->addChild(Counted::make(alive));

        // Each of these is held at the end only by a call-back of its own, so it dies while the
        // stage drops its actions and schedules, and forgets itself there as it goes, after an
        // entry that has already gone.
        top->runAction(DelayTime::create(10));
        top->schedule([](float) {}, 10, "earlier");
        Node* acting = Counted::make(alive);
        top->addChild(acting);
        acting->runAction(Sequence::create(
            {DelayTime::create(10), CallFunc::create([keep = Ptr<Node>(acting)] {})}));
        Node* ticking = Counted::make(alive);
        top->addChild(ticking);
        ticking->schedule([keep = Ptr<Node>(ticking)](float) {}, 10, "later");
        director.advance(kFrame);
        Counted::make(alive); // waits in the stage's pool
        EXPECT_EQ(alive, 4);
    }
    EXPECT_EQ(alive, 0);
}

// The real-time loop's sleep: how long it waits with nothing due, and how many intervals the
// frame after a wait steps.

#include "engine/app/Director.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/IdleFrames.h"
#include "engine/scene/Stage.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr double kInterval = 1.0 / 60;

TEST(IdleFrames, WaitsUntilTheDueFrameAndStepsWhatPassedUpToIt) {
    const double inf = IdleFrames::kForever;
    struct Case {
        const char* what;
        double due;    // game seconds until a step matters, after the frame at t = 10
        double wait;   // what the host may wait
        double wokeAt; // when the next frame runs
        int frames;    // the intervals it steps
    } cases[] = {
        {"due within the next frame", kInterval, 0, 10 + kInterval, 1},
        {"due now", 0, 0, 10 + kInterval, 1},
        {"due in a second, woken then", 1.0, 1.0, 11.0, 60},
        {"due in a second, woken late", 1.0, 1.0, 13.0, 60},
        {"due in a second, input after a quarter", 1.0, 1.0, 10.25, 15},
        {"due in a second, input at once", 1.0, 1.0, 10.001, 1},
        {"due in a frame and a half", 1.5 * kInterval, 2 * kInterval, 10 + 2 * kInterval, 2},
        {"nothing due, input after a minute", inf, inf, 70, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdleFrames idle;
        double wait = idle.afterFrame(10, c.due, kInterval);
        if (std::isinf(c.wait))
            EXPECT_TRUE(std::isinf(wait));
        else
            EXPECT_NEAR(wait, c.wait, 1e-9);
        EXPECT_EQ(idle.framesToStep(c.wokeAt, kInterval), c.frames);
        // A wait covers one frame only.
        EXPECT_EQ(idle.framesToStep(c.wokeAt + 5, kInterval), 1);
    }
}

// A host that records how the loop paced it.
class RecordingHost : public Host {
public:
    bool openSurface(const std::string&) override { return true; }
    bool hasSurface() const override { return true; }
    void present(const Image&, const PixelRect&) override {}
    void pollEvents(std::vector<HostEvent>& out) override {
        out.insert(out.end(), events.begin(), events.end());
        events.clear();
    }
    int pixelWidth() const override { return 32; }
    int pixelHeight() const override { return 24; }
    void resizeSurface(int, int) override {}
    void paceFrame(double) override { ++paced; }
    void waitForEvents(double seconds) override { waits.push_back(seconds); }
    bool hasLoaderThread() const override { return false; }
    std::string defaultAssetRoot() const override { return ""; }
    std::string dataFolder(const std::string&) const override { return ""; }

    std::vector<HostEvent> events;
    int paced = 0;
    std::vector<double> waits;
};

class NoGame : public Application {
public:
    AppIdentity identity() const override { return {}; }
    bool applicationDidFinishLaunching() override { return true; }
};

// A fresh stage showing one empty scene on the recording host.
class LoopOnHost : public ::testing::Test {
protected:
    void SetUp() override {
        director.setPlatform(&host);
        director.setFrameSize(32, 24);
        director.runWithScene(scene);
    }
    void TearDown() override {
        director.reset();
        director.setPlatform(nullptr);
    }

    ScopedStage stage;
    Director& director = Director::instance();
    RecordingHost host;
    NoGame app;
    Scene* scene = Scene::create();
};

TEST_F(LoopOnHost, TheLoopWaitsOnAStillSceneAndPacesAMovingOne) {
    FrameLoop loop(host, app, stage.stage(), Pacing::RealTime, true);
    loop.runFrame(); // the first frame draws the scene: nothing moves after it
    EXPECT_EQ(host.paced, 0);
    ASSERT_EQ(host.waits.size(), 1u);
    EXPECT_TRUE(std::isinf(host.waits[0]));
    EXPECT_TRUE(std::isinf(loop.idleSeconds()));

    scene->schedule([](float) {}, 2.0f, "later");
    loop.runFrame();
    ASSERT_EQ(host.waits.size(), 2u);
    EXPECT_NEAR(host.waits[1], 2.0, 2 * kInterval);

    scene->scheduleUpdate();
    loop.runFrame();
    EXPECT_EQ(host.paced, 1);
    EXPECT_EQ(loop.idleSeconds(), 0);
    scene->unscheduleUpdate();

    // A quit ends the run at once: no wait after it.
    host.events.push_back({HostEvent::Kind::Quit});
    loop.runFrame();
    EXPECT_TRUE(loop.finished());
    EXPECT_EQ(host.waits.size(), 2u);
    EXPECT_EQ(host.paced, 1);
}

// Scripted runs step one interval a frame and never wait.
TEST_F(LoopOnHost, AVirtualClockNeverWaits) {
    FrameLoop loop(host, app, stage.stage(), Pacing::Virtual, false);
    for (int i = 0; i < 5; ++i)
        loop.runFrame();
    EXPECT_EQ(host.paced + host.waits.size(), 0u);
    EXPECT_NEAR(director.getTime(), 5 * kInterval, 1e-6);
}

} // namespace

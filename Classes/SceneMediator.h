#pragma once
// The moves between the game's screens: each builds the destination anew and replaces the
// running scene with a clockwise radial wipe, so no screen keeps state across visits. The help
// and result screens are not moves: their scenes push them over themselves and pop them again
// (HuemindMainScene, HuemindGameScene), so the screen below keeps its state.

class SceneMediator {
public:
    static SceneMediator* getInstance();
    virtual ~SceneMediator() = default;

    virtual void gotoStartScene();
    virtual void gotoChanllegeTypeScene();
    virtual void gotoHuemindMainScene();
    virtual void gotoGameScene(int level);
    virtual void gotoHuemindSettingScene();

    static constexpr float kTransitionSeconds = 0.25f;

private:
    SceneMediator() = default;
};

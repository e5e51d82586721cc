#pragma once
// Every scene change after the first: builds the destination anew and replaces the running
// scene with a clockwise radial wipe, so no screen keeps state across visits.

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

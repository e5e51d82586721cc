#pragma once
// The application object the platform drives: start-up, background and foreground.

#include "engine/app/Application.h"

class AppDelegate : public engine::Application {
public:
    engine::SurfaceAttributes surfaceAttributes() const override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

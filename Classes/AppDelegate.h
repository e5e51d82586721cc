#pragma once
// The application object the platform drives: start-up, background and foreground, and the
// names the platform shows and keeps for the game.

#include "engine/app/Application.h"

class AppDelegate : public engine::Application {
public:
    engine::AppIdentity identity() const override;
    bool applicationDidFinishLaunching() override;
    // The loading screen's pictures, each once.
    std::vector<std::string> firstImages() const override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

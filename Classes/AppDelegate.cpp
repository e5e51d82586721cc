#include "AppDelegate.h"

#include "GameFonts.h"
#include "GameOptions.h"
#include "GameSettings.h"
#include "GameVersion.h"
#include "HuemindSettingScene.h"
#include "LoadingScene.h"
#include "SpokenNames.h"
#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"

#include <unordered_set>

using namespace engine;

namespace {
constexpr const char* kTitle = "Huemind";
} // namespace

// Made for --version too, so it says nothing until the game launches.
Application* engine::createApplication() {
    return new AppDelegate;
}

// The data folder and the store's magic are on every player's disk: never change them. The best
// score is the highest any run reached, so no copy of the game may write a lower one over it.
AppIdentity AppDelegate::identity() const {
    return {kTitle,
            "huemind",
            "huemind-store",
            "huemind",
            HUEMIND_VERSION,
            "appicons/icon-192.png",
            {game_settings::kBestScoreKey}};
}

bool AppDelegate::applicationDidFinishLaunching() {
    logRoutine("main: native start");
    Label::setDefaultFontFile(game_fonts::kDefaultFont);
    Director& director = Director::instance();
    if (!director.hasView())
        director.openView(kTitle);
    director.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
    director.setAnimationInterval(1.0f / 60);
    game_options::logUnknownValues();
    game_options::setDefaultLanguage(game_options::languageFor(director.getPreferredLanguages()));
    spoken_names::install();
    director.runWithScene(LoadingScene::createScene());
    return true;
}

std::vector<std::string> AppDelegate::firstImages() const {
    std::vector<std::string> names = LoadingScene::requests();
    std::vector<std::string> once;
    std::unordered_set<std::string> seen;
    // The set drops repeats while the vector keeps first-seen order: a, b, a becomes a, b. insert
    // copies the name, so moving it afterwards leaves the set intact.
    for (std::string& name : names)
        if (seen.insert(name).second)
            once.push_back(std::move(name));
    return once;
}

// Nothing is saved here: every stored value was written when it changed.
void AppDelegate::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::instance().startAnimation();
    // Another copy sharing the store (a browser's other tab) may have changed it meanwhile.
    if (auto* settings = dynamic_cast<HuemindSettingScene*>(Director::instance().getRunningScene()))
        settings->showStoredValues();
}

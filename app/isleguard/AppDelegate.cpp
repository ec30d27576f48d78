/*
 * Configures the display at launch and chooses between the main scene and a level's battle, then
 * pauses and resumes effects and music as the game leaves and regains the foreground. The start
 * level is read during launch, so setStartLevel() has to come before it.
 */
#include "app/isleguard/AppDelegate.h"

#include "app/isleguard/LevelLauncher.h"
#include "consts.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Scene.h"
#include "scenes/MainGS.h"

namespace isleguard {

namespace {

constexpr float kDesignWidth = 1366.f;
constexpr float kDesignHeight = 768.f;
constexpr double kFrameInterval = 1.0 / 45.0;

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Engine& engine = eng::Engine::shared();
    engine.setDesignResolution(kDesignWidth * DesignScale, kDesignHeight * DesignScale,
                               eng::ResolutionPolicy::ShowAll);
    engine.setDisplayStats(false);
    engine.setAnimationInterval(kFrameInterval);
    // Level 0 is a real level, so only a negative value means the normal start.
    if (m_startLevel >= 0) {
        engine.runWithScene(LevelLauncher::createScene(m_startLevel));
        return true;
    }
    engine.runWithScene(MainGS::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Audio::shared().pauseAllEffects();
    eng::Audio::shared().pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Audio::shared().resumeAllEffects();
    eng::Audio::shared().resumeMusic();
}

}  // namespace isleguard

#pragma once
// What the files of the battle screen share: its z-orders and tags, its tuning
// and the small builders every part of the screen uses. Only GameGS*.cpp include it.

#include <string>

#include "consts.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/FileService.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "support/ImageManager.h"
#include "support/Language.h"
#include "support/support.h"

namespace battlescreen {

// The module the screen's checks name, wherever the check stands.
inline constexpr const char* kModule = "Classes/scenes/GameGS";

inline constexpr int kTagTapToContinue = 514;
inline constexpr int kTagWaveIcon = 515;
inline constexpr int kTagTreeGroup = 123;

// The unit layer.
inline constexpr int kZOrderFragments = 0;
inline constexpr int kZOrderTowerPlace = 1;
inline constexpr int kZOrderDecoration = 15;
inline constexpr int kZOrderTrees = 40;
inline constexpr int kZOrderMoney = 9999;
inline constexpr int kZOrderEffects = 99998;
inline constexpr int kZOrderMarkers = 99999;
inline constexpr int kZOrderCrystal = 100000;
// The interface layer.
inline constexpr int kZOrderInterfacePanel = -999;
inline constexpr int kZOrderTapToContinue = 1;
inline constexpr int kZOrderTitles = 99;
inline constexpr int kZOrderWaveIcons = 999;
inline constexpr int kZOrderStatistics = 9999;
inline constexpr int kZOrderHud = 99999;
inline constexpr int kZOrderMenuCreateTower = 999999;
inline constexpr int kZOrderDialog = 999999;

inline constexpr float kFastTimeScale = 1.95f;

inline constexpr float kWaveIconRadius = 40.f;
inline constexpr float kWaveIconPulse = 1.2f;
inline constexpr int kLevelsOnIsland = 9;
inline constexpr size_t kFragmentsKept = 20;

inline constexpr float kTapDistance = 10.f;

inline constexpr float kFarAway = 4194304.f;

// Trees of one level stack in the order they were added; the count starts again
// with every battle.
inline int treeCounter = 0;

inline std::string text(const std::string& key) {
    return mlSinglton<Language>::shared().string(key);
}

// A sprite of a registered frame, of the engine's cache or of an image file;
// null when none has the name, so missing art is not shown rather than fatal.
inline eng::Sprite* findSprite(const std::string& name) {
    if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    if (name.find("::") == std::string::npos && eng::FileService::shared().isFileExist(name)) {
        return eng::Sprite::create(name);
    }
    return nullptr;
}

// A label in a shipped font; null, without a log line, when the font is absent.
inline eng::Label* createLabel(const std::string& font, const std::string& value) {
    if (!eng::FileService::shared().isFileExist(font)) {
        return nullptr;
    }
    return eng::Label::createWithBMFont(font, value);
}

// The endless pulse of labels, slots and icons.
inline eng::Action* pulse(float scale) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, scale), eng::ScaleTo::create(0.5f, 1.0f)));
}

inline eng::Size viewSize() {
    eng::Size size = eng::Engine::shared().getVisibleSize();
    if (size.width <= 0.f || size.height <= 0.f) {
        size = eng::Size(kDesignWidth, kDesignHeight) * DesignScale;
    }
    return size;
}

}  // namespace battlescreen

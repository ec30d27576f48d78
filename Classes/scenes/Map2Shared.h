#pragma once
// What the files of the campaign map share: its page arithmetic and the tag of
// its page moves. Only Map2*.cpp include it.
#include "engine/scene/Engine.h"

namespace campaignmap {

// The module the map's checks name, wherever the check stands.
inline constexpr const char* kModule = "Classes/scenes/Map2";

// How far a finger travels (design units, unscaled) before a touch becomes a drag.
inline constexpr float kDragThreshold = 30.f;
inline constexpr int kActionTagPageMove = 0x4d41;

inline eng::Size designSize() {
    return eng::Engine::shared().getDesignResolution();
}

// The width of one page, as the page arithmetic counts it.
inline int pageWidth() {
    return static_cast<int>(designSize().width / 2);
}

}  // namespace campaignmap

#pragma once
// One page of the campaign map: a menu of level markers. Its touch-down only
// highlights the marker under the finger and never claims the touch; the map
// claims it and relays moves, ends and cancels, so a drag can scroll the pages.
#include "engine/ui/Menu.h"

// The campaign: islands of nine levels; level = pack * kLevelsInPack + marker.
inline constexpr int kLevelsPackCount = 3;
inline constexpr int kLevelsInPack = 9;

class MapLayer;

class LevelPack : public eng::Menu {
public:
    // Starts the level that is the sender's tag.
    virtual void selectLevel(eng::Node* sender);
    // Markers from the stored progress.
    virtual void updateLocations() = 0;
    // The pack's playable level, -1 when none is.
    virtual int getCurrentLevelIndex() const = 0;
    // Brightness in percent; plain packs ignore it.
    virtual void fade(float percent);

    bool onTouchBegan(eng::Touch* touch) override;
    MapLayer* getMap() const { return m_map; }

protected:
    LevelPack() = default;
    bool initWithMap(MapLayer* map);

    MapLayer* m_map = nullptr;  // the owning map, which outlives its packs
};

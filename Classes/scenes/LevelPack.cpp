#include "scenes/LevelPack.h"

#include "scenes/Map2.h"
#include "support/Assert.h"

bool LevelPack::initWithMap(MapLayer* map) {
    ML_ASSERT(map);
    if (!eng::Menu::init()) {
        return false;
    }
    m_map = map;
    // Between the markers a touch drags the map.
    setGrowsTouchAreas(false);
    return true;
}

void LevelPack::selectLevel(eng::Node* sender) {
    m_map->startLevel(sender->getTag());
}

void LevelPack::fade(float) {}

bool LevelPack::onTouchBegan(eng::Touch* touch) {
    // Highlight only: the map owns the touch and relays the rest of it.
    eng::Menu::onTouchBegan(touch);
    return false;
}

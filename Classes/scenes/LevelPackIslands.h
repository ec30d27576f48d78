#pragma once
// The islands of the campaign map: one island picture per pack with nine level
// markers placed from the island's locations file, and a mask over every level
// that is not completed yet (pulsing over the next one to play).
#include <array>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "scenes/LevelPack.h"

// Asset names; i and j count from 1.
std::string kBuildMapPlistIsland(int i);
std::string kBuildMapPlistIslandMask(int i);
std::string kBuildMapTextureIsland(int i);
std::string kBuildMapTextureIslandMaks(int i, int j);

// A level marker: a burning fire while the level waits, its stars once it is won.
class MenuItemStar : public eng::MenuItemSprite {
public:
    static MenuItemStar* create(Callback callback);
    virtual bool initWithCallback2(Callback callback);
    void selected() override;
    void unselected() override;
    // 0 to 3; anything else is a programming error.
    virtual void setStarsCount(int count);
    int getStarsCount() const { return m_stars; }

    // The endless fire of the marker's images.
    static eng::Sprite* createFireAnimation();
    // The particle flame over a burning marker.
    static eng::Node* createParticleFire(const eng::Size& itemSize);

protected:
    MenuItemStar() = default;

private:
    void runPressScaling(float scale);
    int m_stars = 0;
};

class LevelPackIsland : public LevelPack {
public:
    static LevelPackIsland* create(MapLayer* map, int index);
    virtual bool initWithIndex(MapLayer* map, int index);

    void updateLocations() override;
    int getCurrentLevelIndex() const override;
    void fade(float percent) override;

    // The marker positions of island index (0-based), in design units times the scale,
    // one per level of the island; empty, with one log line, when the file is damaged
    // (the island then puts its markers at its centre).
    static std::vector<eng::Point> loadLocations(int index);
    // The locations file of island index: empty when it holds one sensible point per
    // level, else what is wrong, naming the file.
    static std::string locationsProblem(int index);

    int getIndex() const { return m_index; }
    eng::Sprite* getIsland() const { return m_island; }
    MenuItemStar* getCurrentItem() const { return m_currentItem; }
    MenuItemStar* getStar(int marker) const { return m_stars[marker]; }
    eng::Sprite* getMask(int marker) const { return m_masks[marker]; }

protected:
    LevelPackIsland() = default;

private:
    int m_index = 0;
    eng::Sprite* m_island = nullptr;  // children
    MenuItemStar* m_currentItem = nullptr;
    std::array<MenuItemStar*, kLevelsInPack> m_stars{};
    std::array<eng::Sprite*, kLevelsInPack> m_masks{};
};

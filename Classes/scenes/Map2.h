#pragma once
// The campaign map: a horizontal strip of level packs, one page each, dragged
// with page snapping or stepped with two arrows. Packs away from the middle
// shrink and darken. A playable marker or "Game" starts a level: a fresh battle
// is loaded and the pre-battle garage pushed over it; leaving the battle lands
// here again. Reads the stored progress, never writes it.
#include <vector>

#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"

class GameMenu;
class LevelPack;
class MenuItemImageWithText;

class MapLayer : public eng::Layer {
public:
    static constexpr int kTagScrollLeft = 100;
    static constexpr int kTagScrollRight = 101;
    // The message shown for a level that cannot be played.
    static constexpr int kTagRefusal = 102;

    // The live map; a missing one is a programming error.
    static MapLayer* getInstace();
    static bool instanceExists();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    // Starts the battle of a level, or stays with a message when its data cannot be played.
    virtual void startLevel(int level);
    virtual void fastStartGame(int level);
    virtual void startCurrentLevel();
    virtual int getCurrentLevel() const { return m_currentLevel; }
    virtual void setCurrentLevel(int level) { m_currentLevel = level; }
    virtual void event_packDidEnabled(int index);
    virtual void design();
    virtual eng::Sprite* createBG();
    virtual eng::Sprite* createFrame();
    virtual LevelPack* buildLevelPack(int index);

    void pushShop();
    // One page left (-1) or right (1).
    void scroll(int to);
    void enablePack();

    // The scroll offset: 0 on the first page, -k * W / 2 on page k.
    float getScrollOffset() const;
    float getScrollMin() const { return m_scrollMin; }
    float getScrollMax() const { return m_scrollMax; }
    bool isFastStart() const { return m_fastStart; }
    const std::vector<LevelPack*>& getPacks() const { return m_packs; }
    LevelPack* getCurrentPack() const { return m_currentPack; }
    GameMenu* getHudMenu() const { return m_hudMenu; }
    MenuItemImageWithText* getGameButton() const { return m_gameButton; }
    eng::Menu* getScrollMenu() const { return m_scrollMenu; }
    eng::Node* getPacksNode() const { return m_packsNode; }
    eng::Label* getTitle() const { return m_title; }

protected:
    MapLayer();
    ~MapLayer() override;

private:
    void buildMenus();
    void showRefusal();
    void setScrollOffset(float offset);
    void snapToPage();
    void placeOnPageOfNextLevel();

    eng::Sprite* m_background = nullptr;  // children
    GameMenu* m_hudMenu = nullptr;
    MenuItemImageWithText* m_gameButton = nullptr;
    eng::Menu* m_scrollMenu = nullptr;
    eng::Node* m_packsNode = nullptr;
    eng::Sprite* m_touchArea = nullptr;
    eng::Label* m_title = nullptr;
    float m_lastDeltaX = 0.f;
    float m_scrollMin = 0.f;
    float m_scrollMax = 0.f;
    bool m_touchInside = false;
    bool m_packsCancelled = false;
    bool m_scrolling = false;
    eng::Point m_touchStart;
    std::vector<LevelPack*> m_packs;  // children of the packs node
    LevelPack* m_currentPack = nullptr;
    int m_currentLevel = -1;
    bool m_fastStart = false;
};

// The map of the three islands.
class MapLayerIslands : public MapLayer {
public:
    static eng::Scene* scene();
    static MapLayerIslands* create();
    bool init() override;

    void event_packDidEnabled(int index) override;
    void design() override;
    eng::Sprite* createBG() override;
    eng::Sprite* createFrame() override;
    LevelPack* buildLevelPack(int index) override;

    eng::Sprite* getCountry() const { return m_country; }
    eng::Label* getCountryName() const { return m_countryName; }

protected:
    MapLayerIslands() = default;

private:
    eng::Sprite* m_country = nullptr;     // child
    eng::Label* m_countryName = nullptr;  // child of the country
};

#pragma once
// The garage: crystals buy permanent upgrade levels (0 to 4) of the six tower
// kinds. From the map it is a plain shop; before a battle it stands over the
// loaded battle scene, its exit button ("Game") goes on into the battle, and it
// pops itself when shown again, so that leaving the battle lands on the map.
#include <array>
#include <functional>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"

class GameMenu;
class TowerInfo;

// The shop's economy, by a tower's current upgrade level.
struct GarageEconomy {
    static constexpr int kMaxLevel = 4;
    static constexpr int kTowers = 6;
    // The tower kinds in column order.
    static const std::array<std::string, kTowers>& towers();
    // Crystals for the next level; -1 at the top (levels above 3 count as 4).
    static int cost(int level);
    // The localisation key announcing the next level's factors.
    static std::string description(int level);
    static bool canBuy(int level, int crystals);
};

// Chains the shop to the scene it leads to.
class GarageDelegate : public eng::Layer {
public:
    void onEnter() override;
    eng::Scene* getNextScene() const { return m_nextScene.get(); }
    bool isLeaving() const { return m_leaving; }

protected:
    GarageDelegate() = default;
    eng::RefPtr<eng::Scene> m_nextScene;  // held until the shop goes
    bool m_leaving = false;
};

// One tower's column: a stack of level bars, the plus button, the info button
// and the balance over the cost.
class GarageIndicator : public eng::Sprite {
public:
    static constexpr int kTagBar = 1;
    static constexpr int kActionTagBreathing = 4128;
    using Callback = std::function<void(eng::Node* sender)>;

    static GarageIndicator* create(Callback onAdd, Callback onInfo, int column);
    virtual bool initWithColumn(Callback onAdd, Callback onInfo, int column);

    virtual void setValue(int level);
    virtual void setCost(int cost);
    virtual void setAddEnabled(bool flag);

    int getValue() const { return m_value; }
    eng::MenuItemSprite* getAddButton() const { return m_addButton; }
    eng::MenuItemSprite* getInfoButton() const { return m_infoButton; }
    eng::Label* getCostLabel() const { return m_costLabel; }

protected:
    GarageIndicator() = default;

private:
    eng::MenuItemSprite* m_addButton = nullptr;  // in the indicator's menu
    eng::MenuItemSprite* m_infoButton = nullptr;
    eng::Label* m_costLabel = nullptr;  // child
    int m_value = 0;
};

class Garage2 : public GarageDelegate {
public:
    static constexpr int kDimmed = 168;

    // With a next scene the exit button carries caption and goes on into it;
    // without one it reads "Back" and returns.
    static eng::Scene* createScene(eng::Scene* nextScene, const std::string& caption);
    virtual bool initWithScene(eng::Scene* nextScene, const std::string& caption);

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(int keyCode) override;

    virtual void callback_info(eng::Node* sender);
    virtual void callback_add(int column);
    virtual void callback_next();
    virtual void infoDidClosed(TowerInfo* dialog);
    virtual void setEnabledMenu(bool enabled);

    GarageIndicator* getIndicator(int column) const { return m_indicators[column]; }
    eng::Sprite* getDimmer() const { return m_dimmer; }
    GameMenu* getExitMenu() const { return m_exitMenu.get(); }
    const std::string& getExitCaption() const { return m_exitCaption; }
    // The open information dialog and its "Upgrade" menu, while shown.
    TowerInfo* getDialog() const { return m_dialog; }
    GameMenu* getUpgradeMenu() const { return m_upgradeMenu; }

protected:
    Garage2() = default;

private:
    void refreshIndicators();

    eng::Sprite* m_dimmer = nullptr;  // children
    std::array<GarageIndicator*, GarageEconomy::kTowers> m_indicators{};
    std::string m_exitCaption;
    eng::RefPtr<GameMenu> m_exitMenu;
    TowerInfo* m_dialog = nullptr;  // child while open
    GameMenu* m_upgradeMenu = nullptr;
};

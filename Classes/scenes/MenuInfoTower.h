#pragma once
// The ring around a tapped tower: upgrade (with the next level's price), sell
// (asked once more before it sells, showing the refund), a flag button for
// towers that use one, and the disc under them that closes the ring.
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "scenes/MenuSelect.h"
#include "scenes/PlayerActions.h"

class mlTower;

class MenuInfoTower : public MenuSelect {
public:
    enum ButtonIndex {
        kButtonUpgrade = 0,
        kButtonUpgradeDim = 1,
        kButtonSell = 2,
        kButtonBackground = 3,
        kButtonFlag = 4,
        kButtonSellConfirm = 5,
    };

    static MenuInfoTower* create();
    bool init() override;

    void setPosition(const eng::Vec2& position) override { eng::Node::setPosition(position); }
    void update(float dt) override;

    virtual void setObject(mlTower* tower);
    mlTower* getObject() const { return m_object; }
    virtual void disabelSellButton(bool disabled);
    bool getSellDisabled() const { return m_sellDisabled; }

    void appearance() override;
    void disappearance() override;

    void cbUpgrade();
    void cbSellAsk();
    void cbSell();
    void cbClose();
    void cbFlag();

    // Null when its picture is missing.
    eng::MenuItem* getButton(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    eng::Label* getUpgradeLabel() const { return m_upgradeLabel; }
    eng::Label* getUpgradeLabelDim() const { return m_upgradeLabelDim; }
    eng::Label* getSellLabel() const { return m_sellLabel; }
    eng::Label* getSellConfirmLabel() const { return m_sellConfirmLabel; }

protected:
    MenuInfoTower() = default;

private:
    void setButtonVisible(int index, bool visible);
    // Tells the listener what a tap on the ring did, with the tower it was about.
    void tell(PlayerAction::Kind kind, bool done) const;

    std::vector<eng::MenuItem*> m_buttons;  // children
    mlTower* m_object = nullptr;
    eng::Label* m_upgradeLabel = nullptr;  // children of the buttons
    eng::Label* m_upgradeLabelDim = nullptr;
    eng::Label* m_sellLabel = nullptr;
    eng::Label* m_sellConfirmLabel = nullptr;
    bool m_sellDisabled = false;
};

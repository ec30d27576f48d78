#pragma once
// The end-of-level result card: a tilted card with a photo of the battlefield,
// the tower that dealt the most damage, the result, crystals, health, money and
// stars, and the buttons "Close" and (unless three stars were won) "Restart".
// It fills itself in over about three seconds; it stores nothing.
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/BattleResults.h"

class MenuItemImageWithText;

class StatisticsWindow : public eng::Node {
public:
    // Filled by the board at the end of the level.
    using InitParams = BattleResults;

    // node is the view the card photographs; timeFactor stretches its entrance.
    static StatisticsWindow* create(InitParams* params, eng::Node* node, float timeFactor);
    virtual bool initWithParams(InitParams* params, eng::Node* node, float timeFactor);
    InitParams* getParams() const { return m_params; }

    // Brings the card in (after 1 s) over a darkening shade; final runs at the end.
    virtual void appearance(eng::FiniteTimeAction* final);
    // Takes the card out; final runs at the end. The buttons stop answering at once
    // and a second call does nothing, so one press cannot close twice.
    virtual void disappearance(eng::FiniteTimeAction* final);
    virtual void setCallBackOnClose(eng::MenuItem::Callback callback);
    virtual void setCallBackOnRestart(eng::MenuItem::Callback callback);

    eng::Sprite* getBG() const { return m_bg; }
    eng::Sprite* getShade() const { return m_shade; }
    MenuItemImageWithText* getCloseButton() const { return m_closeButton; }
    MenuItemImageWithText* getRestartButton() const { return m_restartButton; }
    eng::Menu* getMenu() const { return m_menu; }
    // The card's parts, for layout checks; each may be null without its art.
    eng::Label* getTitle() const { return m_title; }
    eng::Node* getCrystalRow() const { return m_crystalRow; }
    eng::Node* getHealthRow() const { return m_healthRow; }
    eng::Node* getMoneyBox() const { return m_moneyBox; }
    eng::Node* getPhoto() const { return m_photo; }
    eng::Node* getTowerIcon() const { return m_towerIcon; }
    eng::Node* getStars() const { return m_stars; }

protected:
    StatisticsWindow() = default;

private:
    // The card's parts; each is null when its art is missing.
    void createMenu();
    eng::Node* createSnapshot(eng::Node* node, const eng::Rect& frame);
    eng::Node* createTowericon(const std::string& bestTower);
    eng::Node* createStarsNode(int stars);
    void runEntrance(eng::Label* title, eng::Label* const texts[4], eng::Node* const holders[4],
                     eng::Node* photo, eng::Node* tower, eng::Node* stars, float timeFactor);

    InitParams* m_params = nullptr;
    // Children of the window (the card) or of the card.
    eng::Sprite* m_bg = nullptr;
    eng::Sprite* m_shade = nullptr;
    eng::Menu* m_menu = nullptr;
    MenuItemImageWithText* m_closeButton = nullptr;
    MenuItemImageWithText* m_restartButton = nullptr;
    eng::Label* m_title = nullptr;
    eng::Node* m_crystalRow = nullptr;
    eng::Node* m_healthRow = nullptr;
    eng::Node* m_moneyBox = nullptr;
    eng::Node* m_photo = nullptr;
    eng::Node* m_towerIcon = nullptr;
    eng::Node* m_stars = nullptr;
    bool m_leaving = false;
};

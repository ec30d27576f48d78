#pragma once
// The build panel in the battle's interface strip: a buy button per tower kind
// with its price, lit only while a tower slot is selected, the kind is allowed
// and the money covers it; beside each an info button opens the tower card.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "scenes/MenuSelect.h"

class MenuCreateTower : public MenuSelect {
public:
    static MenuCreateTower* create();
    bool init() override;

    virtual bool getActived() const { return m_actived; }
    virtual void setActived(bool actived) { m_actived = actived; }
    virtual const std::vector<std::string>& getExcludedTowers() const { return m_excludedTowers; }
    virtual void setExcludedTowers(const std::vector<std::string>& towers) { m_excludedTowers = towers; }
    virtual eng::Point getClickPoint() const { return m_clickPoint; }
    virtual void setClickPoint(const eng::Point& point) { m_clickPoint = point; }

    void update(float dt) override;

    // Tutorial restrictions: appended once, removed at the first occurrence.
    void addExludedTower(const std::string& tower);
    void removeExludedTower(const std::string& tower);
    bool isExcluded(const std::string& tower) const;

    // Whether the kind's button showed greyed after the panel's last refresh (a
    // tap meets what the screen showed); before the first refresh, from now.
    bool isShownGreyed(const std::string& kind) const;
    // Whether the kind was withheld at the panel's last refresh; before it, from now.
    bool isShownExcluded(const std::string& kind) const;

    void selectCreate(const std::string& kind);
    void cancelBuy(eng::Node* sender);
    void showInfo(eng::Node* sender, const std::string& kind);

    // The buy button under the kind, the unavailable one under kind + "_un"; null
    // when its picture is missing.
    eng::MenuItem* getTowerButton(const std::string& key) const;
    eng::Label* getCostLabel(const std::string& key) const;
    const std::vector<eng::Point>& getSlotPositions() const { return m_slotPositions; }
    const std::vector<std::string>& getSlotTowers() const { return m_slotTowers; }

protected:
    MenuCreateTower() = default;

private:
    bool isGreyedNow(const std::string& kind) const;
    void createButtons(const std::string& kind, size_t index);
    void createInfoButton(const std::string& kind, size_t index);

    std::map<std::string, eng::MenuItem*> m_towerButtons;  // children
    std::map<std::string, eng::Label*> costLabels;         // children of the buttons
    std::vector<eng::Point> m_slotPositions;
    std::vector<std::string> m_slotTowers;
    bool m_actived = false;
    std::map<std::string, bool> m_shownGreyed;  // by kind, at the last refresh
    std::vector<std::string> m_shownExcluded;   // at the last refresh
    bool m_refreshed = false;
    std::vector<std::string> m_excludedTowers;
    eng::Point m_clickPoint;
};

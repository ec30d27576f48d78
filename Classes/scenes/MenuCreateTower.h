#pragma once
// The build panel of the battle screen: which tower kinds may be bought, and
// whether a tower slot is selected to build on. Its buttons come with the
// battle-screen menus.
#include <string>
#include <vector>

#include "engine/scene/Node.h"

class MenuCreateTower : public eng::Node {
public:
    static MenuCreateTower* create();

    virtual bool getActived() const { return m_actived; }
    virtual void setActived(bool actived) { m_actived = actived; }
    virtual const std::vector<std::string>& getExcludedTowers() const { return m_excludedTowers; }
    virtual void setExcludedTowers(const std::vector<std::string>& towers) { m_excludedTowers = towers; }
    virtual eng::Point getClickPoint() const { return m_clickPoint; }
    virtual void setClickPoint(const eng::Point& point) { m_clickPoint = point; }

    // Tutorial restrictions: appended once, removed at the first occurrence.
    void addExludedTower(const std::string& tower);
    void removeExludedTower(const std::string& tower);
    bool isExcluded(const std::string& tower) const;

protected:
    MenuCreateTower() = default;

private:
    bool m_actived = false;
    std::vector<std::string> m_excludedTowers;
    eng::Point m_clickPoint;
};

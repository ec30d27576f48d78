#include "scenes/MenuCreateTower.h"

#include <algorithm>

MenuCreateTower* MenuCreateTower::create() {
    auto* menu = new MenuCreateTower();
    menu->init();
    menu->autorelease();
    return menu;
}

void MenuCreateTower::addExludedTower(const std::string& tower) {
    if (!isExcluded(tower)) {
        m_excludedTowers.push_back(tower);
    }
}

void MenuCreateTower::removeExludedTower(const std::string& tower) {
    auto i = std::find(m_excludedTowers.begin(), m_excludedTowers.end(), tower);
    if (i != m_excludedTowers.end()) {
        m_excludedTowers.erase(i);
    }
}

bool MenuCreateTower::isExcluded(const std::string& tower) const {
    return std::find(m_excludedTowers.begin(), m_excludedTowers.end(), tower) != m_excludedTowers.end();
}

#pragma once
// The base of the battle's pop-up menus: items pop in one after another and out
// together, and the battle field takes no taps while such a menu is shown.
#include <string>

#include "engine/ui/Menu.h"

class MenuSelect : public eng::Menu {
public:
    bool init() override;

    virtual std::string getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    // Plain node positioning.
    void setPosition(const eng::Vec2& position) override { eng::Node::setPosition(position); }

    virtual void appearance();
    virtual void disappearance();
    virtual void afterAppearance();
    virtual void afterDisappearance();

protected:
    MenuSelect() = default;

private:
    std::string m_name;
};

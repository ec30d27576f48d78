#pragma once
// A layer of touchable items. It hears touches one at a time and claims a touch
// only when it begins on an enabled, visible item while the menu itself is
// enabled and visible; a claimed touch is swallowed. While it tracks a touch,
// moving off the item unselects it, moving onto another item selects that one,
// ending on an item unselects and activates it, and a cancel unselects.
//
// The four handlers are public and virtual: a subclass may highlight on
// touch-down and still answer false (not claiming), and a parent that claimed the
// touch itself may relay moves, ends and cancels; the menu keeps the selected item
// across relayed calls. Children that are not MenuItems take no touches.
//
// Outside every picture on the screen an item is also reached through its grown
// touch area (engine/ui/TouchAreas.h), unless the menu keeps its pictures only
// (setGrowsTouchAreas(false)).
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace eng {

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithItems({first, static_cast<MenuItem*>(rest)...});
    }
    bool init() override;
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool isEnabled() const { return m_enabled; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // The item under a point in design coordinates (front-most first), enabled and
    // visible only; then, outside every picture, the item whose grown area holds
    // the point; null when none.
    MenuItem* getItemAt(const Vec2& world) const;
    // Whether the items' touch areas grow around their pictures (default true).
    void setGrowsTouchAreas(bool grows) { m_growsTouchAreas = grows; }
    bool getGrowsTouchAreas() const { return m_growsTouchAreas; }
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }
    bool isTrackingTouch() const { return m_tracking; }

    void removeChild(Node* child, bool cleanup = true) override;

protected:
    Menu() = default;

    bool m_enabled = true;
    bool m_tracking = false;
    bool m_growsTouchAreas = true;
    RefPtr<MenuItem> m_selectedItem;
};

}  // namespace eng

/*
 * Turns a touch into the selection and activation of menu items. A touch that begins on an item is
 * tracked, moves hand the selection from item to item, and the end activates whichever one is
 * selected by then. Tracking and selection are separate state: a tracked touch may have no item
 * under it.
 */
#include "engine/ui/Menu.h"

#include "engine/base/Log.h"
#include "engine/ui/TouchAreas.h"

namespace eng {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Null entries use up no z: {a, null, b} puts a at 0 and b at 1.
    int z = 0;
    for (MenuItem* item : items)
        if (item)
            addChild(item, z++);
    return true;
}

MenuItem* Menu::getItemAt(const Vec2& world) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        if (item->containsWorldPoint(world))
            return item;
    }
    return TouchAreas::grownItemAt(this, world);
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second touch is refused while one is tracked, so it cannot replace the selection.
    if (m_tracking || !m_enabled || !isVisibleInTree())
        return false;
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item)
        return false;
    if (!item->containsWorldPoint(touch->getLocation()))
        logDebug("touch areas: (%.0f, %.0f) reached an item through its grown area", touch->getLocation().x,
                 touch->getLocation().y);
    m_selectedItem = item;
    m_tracking = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracking)
        return;
    MenuItem* item = getItemAt(touch->getLocation());
    if (item == m_selectedItem.get())
        return;
    if (m_selectedItem)
        m_selectedItem->unselected();
    // Null when the touch has left every item; tracking goes on, so sliding back selects again.
    m_selectedItem = item;
    if (item)
        item->selected();
}

void Menu::onTouchEnded(Touch*) {
    if (!m_tracking)
        return;
    m_tracking = false;
    // The local reference keeps the item alive if its callback removes it from the menu. Tracking
    // and selection are cleared first, so the callback finds the menu idle.
    RefPtr<MenuItem> item = m_selectedItem;
    m_selectedItem.reset();
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    if (!m_tracking)
        return;
    m_tracking = false;
    RefPtr<MenuItem> item = m_selectedItem;
    m_selectedItem.reset();
    if (item)
        item->unselected();
}

// Tracking continues after the reset: the touch can still move onto another item, and ending
// without one activates nothing.
void Menu::removeChild(Node* child, bool cleanup) {
    // A pressed item that goes away is no longer the menu's to activate.
    if (child && child == m_selectedItem.get())
        m_selectedItem.reset();
    Layer::removeChild(child, cleanup);
}

}  // namespace eng

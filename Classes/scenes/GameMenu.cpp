/*
 * Builds a column of buttons and ties each to its call-back by one number: the index in
 * m_callbacks is also the button's child tag. A press plays the click sound, then looks up the
 * stored action by that index and runs a copy on the button. Positions are computed once, as a
 * button is pushed, from the buttons already below it, so spacing and borders have to be set
 * before the first push.
 */
#include "scenes/GameMenu.h"

#include "consts.h"
#include "engine/scene/Engine.h"
#include "resources.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"

GameMenu* GameMenu::create(Align align) {
    auto* menu = new GameMenu();
    if (!menu->initWithAlign(align)) {
        // Not yet autoreleased, so this release frees the half-built menu at once.
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool GameMenu::initWithAlign(Align align) {
    if (!eng::Menu::init()) {
        return false;
    }
    m_align = align;
    m_spaceX = 10.f * DesignScale;
    m_spaceY = 15.f * DesignScale;
    m_borderX = 20.f * DesignScale;
    m_borderY = 10.f * DesignScale;
    m_borderBottom = 10.f * DesignScale;
    setPosition(eng::Point(0, 0));
    return true;
}

GameMenu::~GameMenu() {
    for (eng::CallFuncN* callback : m_callbacks) {
        if (callback) {
            callback->release();
        }
    }
}

MenuItemImageWithText* GameMenu::push(const std::string& text, const std::string& normalImage,
                                      const std::string& selectedImage, bool, Callback callback) {
    const int index = static_cast<int>(m_callbacks.size());
    eng::CallFuncN* action = nullptr;
    if (callback) {
        action = eng::CallFuncN::create(std::move(callback));
        // The menu keeps its own reference until the destructor, as the action must outlive this
        // call and wait for a press.
        action->retain();
    }
    // A null is stored as well, so that indices and tags stay in step.
    m_callbacks.push_back(action);

    MenuItemImageWithText* item = MenuItemImageWithText::create(
        normalImage, selectedImage, kFontButtons, text, [this, index](eng::MenuItem*) {
            mlSinglton<AudioEngine>::shared().playEffect2(kSoundButtonClick);
            runCallbackForItem(index);
        });
    if (!item) {
        // Without its art there is no button; the next one takes its index.
        if (action) {
            action->release();
        }
        m_callbacks.pop_back();
        return nullptr;
    }
    // Added before it is placed: getPositionForItem() asserts that the index is below the child
    // count and finds the button by its tag.
    addChild(item, 0, index);
    item->setPosition(getPositionForItem(index));
    return item;
}

MenuItemImageWithText* GameMenu::push(const std::string& text, bool flag, Callback callback) {
    return push(text, kPathButtonMenuNormal, kPathButtonMenuSelect, flag, std::move(callback));
}

MenuItemImageWithText* GameMenu::itemAt(int index) const {
    return dynamic_cast<MenuItemImageWithText*>(getChildByTag(index));
}

eng::Point GameMenu::getPositionForItem(int itemIndex) const {
    const size_t index = static_cast<size_t>(itemIndex);  // a negative one fails as well
    ML_ASSERT(index < getChildren().size());
    // Sums the heights and gaps below, then adds half the button's own height, since the result is
    // its centre. With a bottom border of 10, a gap of 15 and images 60 high, the first sits at 40
    // and the second at 10 + 60 + 15 + 30 = 115.
    float y = m_borderBottom;
    for (int i = 0; i < itemIndex; ++i) {
        if (MenuItemImageWithText* below = itemAt(i)) {
            y += below->getNormalImage()->getContentSize().height + m_spaceY;
        }
    }
    eng::Size size;
    if (MenuItemImageWithText* item = itemAt(itemIndex)) {
        size = item->getNormalImage()->getContentSize();
    }
    y += size.height / 2;

    const float visibleWidth = eng::Engine::shared().getVisibleSize().width;
    float x = visibleWidth / 2;
    // The side border counts only for left and right; a centred column ignores it.
    if (m_align == left) {
        x = size.width / 2 + m_borderX;
    } else if (m_align == right) {
        x = visibleWidth - (size.width / 2 + m_borderX);
    }
    return eng::Point(x, y);
}

void GameMenu::runCallbackForItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_callbacks.size()) || !m_callbacks[index]) {
        return;
    }
    if (MenuItemImageWithText* item = itemAt(index)) {
        // A clone runs, so the stored action stays unused and can serve the next press.
        item->runAction(m_callbacks[index]->clone());
    }
}

void GameMenu::setEnabled(bool enabled) {
    for (eng::Node* child : getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(child)) {
            item->setEnabled(enabled);
        }
    }
    eng::Menu::setEnabled(enabled);
}

/*
 * Keeps an item's pressed and enabled state, runs its call-back, and for sprite items shows the
 * one image that fits the state. The menu drives it from outside through selected(), unselected()
 * and activate(). In MenuItemSprite each state change first updates the base flags and then calls
 * updateImagesVisibility(), which asks getShownImage() for the choice.
 */
#include "engine/ui/MenuItem.h"

namespace eng {

namespace {
enum ImageTag { kNormalTag = 0x7fff0001, kSelectedTag, kDisabledTag };
}

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::init() {
    return initWithCallback(nullptr);
}

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint({0.5f, 0.5f});
    m_callback = std::move(callback);
    m_enabled = true;  // deliberately not through setEnabled()
    m_selected = false;
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback)
        return;
    // The call-back may remove this item or its menu.
    RefPtr<MenuItem> hold(this);
    // Calling a copy lets the call-back replace this item's call-back through setCallback without
    // destroying the function that is still running.
    Callback callback = m_callback;
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

bool MenuItem::containsWorldPoint(const Vec2& world) const {
    // The point is brought into the item's own space, so the test is a plain rectangle from (0, 0)
    // to the content size, wherever the item is placed.
    Vec2 local = convertToNodeSpace(world);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

// --- MenuItemSprite -------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal)
        return false;
    if (!MenuItem::initWithCallback(std::move(callback)))
        return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // Setting the same image again must stop here: going on would add a child that is already
    // there and then remove it. A null image passes through and just empties the slot.
    if (slot == image)
        return;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image, 0, tag);
    }
    if (slot)
        removeChild(slot, true);
    // slot refers to the member itself, so it has to be updated before the visibility pass, which
    // reads the three members.
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image, kNormalTag);
    if (m_normal)
        setContentSize(m_normal->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image, kDisabledTag);
}

// The disabled state wins over the pressed one. A disabled, pressed item without a disabled image
// shows the normal image, not the selected one.
Node* MenuItemSprite::getShownImage() const {
    if (!m_enabled && m_disabled)
        return m_disabled;
    if (m_enabled && m_selected && m_selectedImage)
        return m_selectedImage;
    return m_normal;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image)
            image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The flag is set first because getShownImage() reads it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace eng

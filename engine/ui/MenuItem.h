#pragma once
// Touchable items of a Menu. An item's touch area is its content rectangle; the
// menu selects it while a touch presses on it and activates it when the touch
// ends on it. Items start enabled, without a call to the virtual setEnabled, so
// subclasses that react to enabling only do so when something enables them.
#include <functional>

#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    virtual bool initWithCallback(Callback callback);

    // Runs the call-back with this item as the sender (only when enabled).
    virtual void activate();
    // Called by the menu when a touch presses on the item and when it leaves, ends
    // or is cancelled.
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    bool hasCallback() const { return bool(m_callback); }

    // The touch area in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }
    // Whether a point in design coordinates lies on the item.
    bool containsWorldPoint(const Vec2& world) const;

protected:
    MenuItem() = default;

    bool m_enabled = true;
    bool m_selected = false;
    Callback m_callback;
};

// An item shown by up to three arbitrary nodes: the normal image (required), the
// selected image (shown while pressed, if any) and the disabled image (shown while
// disabled, if any). The images are children of the item at (0, 0) with anchor
// (0, 0); the item's content size is the normal image's. Callers may move, scale
// or decorate the images afterwards.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    // False when there is no normal image.
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // The image on show now (normal, selected or disabled).
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image, int tag);

    Node* m_normal = nullptr;  // children of this item
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

}  // namespace eng

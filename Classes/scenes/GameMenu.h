#pragma once
// A column of text buttons stacked from the bottom of the screen, aligned left,
// right or centre. A button's call-back runs as an action on the button after
// the click sound, not inside the touch that pressed it.
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/ui/Menu.h"

class MenuItemImageWithText;

class GameMenu : public eng::Menu {
public:
    enum Align {
        left = 0,
        right = 1,
        center = 2,
    };
    // Gets the button that was pressed.
    using Callback = std::function<void(eng::Node* sender)>;

    static GameMenu* create(Align align);
    virtual bool initWithAlign(Align align);

    // Adds a button on top of the column; flag has no effect. Default images:
    // kPathButtonMenuNormal and kPathButtonMenuSelect.
    virtual MenuItemImageWithText* push(const std::string& text, const std::string& normalImage,
                                        const std::string& selectedImage, bool flag, Callback callback);
    virtual MenuItemImageWithText* push(const std::string& text, bool flag, Callback callback);

    virtual eng::Point getPositionForItem(int index) const;
    virtual void runCallbackForItem(int index);
    // Every item, then the menu itself.
    void setEnabled(bool enabled) override;

    Align getAlign() const { return m_align; }
    virtual float getSpaceX() const { return m_spaceX; }
    virtual void setSpaceX(float value) { m_spaceX = value; }
    virtual float getSpaceY() const { return m_spaceY; }
    virtual void setSpaceY(float value) { m_spaceY = value; }
    virtual float getBorderX() const { return m_borderX; }
    virtual void setBorderX(float value) { m_borderX = value; }
    virtual float getBorderY() const { return m_borderY; }
    virtual void setBorderY(float value) { m_borderY = value; }
    virtual float getBorderBottom() const { return m_borderBottom; }
    virtual void setBorderBottom(float value) { m_borderBottom = value; }

protected:
    GameMenu() = default;
    ~GameMenu() override;

private:
    MenuItemImageWithText* itemAt(int index) const;

    Align m_align = center;
    std::vector<eng::CallFuncN*> m_callbacks;  // retained; null for an item without one
    float m_spaceX = 0.f;
    float m_spaceY = 0.f;
    float m_borderX = 0.f;
    float m_borderY = 0.f;
    float m_borderBottom = 0.f;
};

#pragma once
// The standard button of the game's screens: a sheet picture with a text centred
// on it. It shrinks while pressed and breathes while enabled; it starts enabled
// without breathing, so only an explicit setEnabled(true) starts the breathing.
#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemImage.h"
#include "support/ImageManager.h"

// Action tags on the button: the press scaling (on its images) and the breathing.
inline constexpr int kActionTagMenuItemPress = 291;
inline constexpr int kActionTagMenuItemEnabled = 4112;

// The endless breathing of an enabled item: scale to 1 - strength * 0.02 and
// back, each half lasting 0.4 to 0.6 s (drawn when the animation is built).
eng::RepeatForever* actionMenuItemEnabled(float strength);

class MenuItemImageWithText : public eng::MenuItemImage {
public:
    // Null when a frame cannot be found.
    static MenuItemImageWithText* create(const std::string& normalFrame, const std::string& selectedFrame,
                                         const std::string& fontFile, const std::string& text,
                                         Callback callback);
    virtual bool initWithNormalImage(const std::string& normalFrame, const std::string& selectedFrame,
                                     const std::string& fontFile, const std::string& text, Callback callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual eng::Label* getLabelNormal() const { return m_labelNormal; }
    virtual void setLabelNormal(eng::Label* label) { m_labelNormal = label; }
    virtual eng::Label* getLabelSelected() const { return m_labelSelected; }
    virtual void setLabelSelected(eng::Label* label) { m_labelSelected = label; }
    virtual eng::Label* getLabelDisabled() const { return m_labelDisabled; }
    virtual void setLabelDisabled(eng::Label* label) { m_labelDisabled = label; }

protected:
    MenuItemImageWithText() = default;

private:
    void runPressScaling(float duration, float scale);

    eng::Label* m_labelNormal = nullptr;  // children of the images
    eng::Label* m_labelSelected = nullptr;
    eng::Label* m_labelDisabled = nullptr;
};

/*
 * Makes a button from three sprites, each with its own label, and animates it on two levels. A
 * press scales the normal and selected images, while the breathing scales the item itself, so both
 * can run at once without overwriting each other's scale. Each animation carries a tag, by which
 * the old one is stopped before a new one starts.
 */
#include "scenes/MenuItemImageWithText.h"

#include "engine/actions/ActionEase.h"
#include "engine/platform/FileService.h"
#include "support/ImageManager.h"
#include "support/support.h"

eng::RepeatForever* actionMenuItemEnabled(float strength) {
    // A strength of 1 shrinks the item to 0.98, and 0 would leave it at full size. The two
    // durations are drawn separately on each call, so buttons on one screen drift out of step.
    const float scale = 1.f - strength * 0.02f;
    const float down = 0.4f + 0.2f * mlRandomFloat();
    const float up = 0.4f + 0.2f * mlRandomFloat();
    // Looks only: frames nobody sees (and so no finger taps) skip the breathing.
    return eng::RepeatForever::create(
               eng::Sequence::create(eng::EaseInOut::create(eng::ScaleTo::create(down, scale), 1.5f),
                                     eng::EaseInOut::create(eng::ScaleTo::create(up, 1.f), 1.5f)))
        ->setDecoration(true);
}

MenuItemImageWithText* MenuItemImageWithText::create(const std::string& normalFrame,
                                                     const std::string& selectedFrame,
                                                     const std::string& fontFile, const std::string& text,
                                                     Callback callback) {
    auto* item = new MenuItemImageWithText();
    if (!item->initWithNormalImage(normalFrame, selectedFrame, fontFile, text, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImageWithText::initWithNormalImage(const std::string& normalFrame,
                                                const std::string& selectedFrame, const std::string& fontFile,
                                                const std::string& text, Callback callback) {
    eng::Sprite* normal = createSpriteIfExists(normalFrame);
    eng::Sprite* selected = createSpriteIfExists(selectedFrame);
    // The disabled image reuses the selected frame but needs a sprite of its own, because it gets
    // a different label and opacity.
    eng::Sprite* disabled = createSpriteIfExists(selectedFrame);
    if (!normal || !selected || !disabled) {
        return false;
    }
    if (!initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        return false;
    }

    // Centred images, so the press scaling shrinks them towards the middle.
    const eng::Size size = normal->getContentSize();
    // The normal image's centre serves all three images and their labels, so the two frames are
    // expected to have the same size; otherwise the text of the selected one sits off its middle.
    const eng::Point centre(size.width / 2, size.height / 2);
    for (eng::Sprite* image : {normal, selected, disabled}) {
        image->setAnchorPoint(eng::Point(0.5f, 0.5f));
        image->setPosition(centre);
    }

    m_labelNormal = eng::Label::createWithBMFont(fontFile, text);
    m_labelSelected = eng::Label::createWithBMFont(fontFile, text);
    m_labelDisabled = eng::Label::createWithBMFont(fontFile, text);
    // A label that could not be made is skipped, and the button then works without text in that
    // state.
    if (m_labelNormal) {
        m_labelNormal->setPosition(centre);
        normal->addChild(m_labelNormal);
    }
    if (m_labelSelected) {
        m_labelSelected->setPosition(centre);
        m_labelSelected->setColor(eng::Color3B{200, 200, 200});
        m_labelSelected->setScale(0.95f);
        selected->addChild(m_labelSelected);
    }
    if (m_labelDisabled) {
        m_labelDisabled->setPosition(centre);
        m_labelDisabled->setOpacity(64);
        disabled->addChild(m_labelDisabled);
    }
    disabled->setOpacity(128);
    return true;
}

void MenuItemImageWithText::runPressScaling(float duration, float scale) {
    // Both images are scaled, not just the one on show, so the size does not jump when the item
    // switches between them.
    for (eng::Node* image : {getNormalImage(), getSelectedImage()}) {
        if (!image) {
            continue;
        }
        // A quick release would otherwise leave the shrinking to 0.8 and the growing back to 1
        // running together on one image.
        image->stopAllActionsByTag(kActionTagMenuItemPress);
        eng::Action* action = eng::EaseIn::create(eng::ScaleTo::create(duration, scale), 2.f);
        action->setTag(kActionTagMenuItemPress);
        image->runAction(action);
    }
}

void MenuItemImageWithText::selected() {
    eng::MenuItemImage::selected();
    runPressScaling(0.3f, 0.8f);
}

void MenuItemImageWithText::unselected() {
    eng::MenuItemImage::unselected();
    runPressScaling(0.2f, 1.f);
}

// Enabling twice does not stack animations: the earlier breathing is stopped and the scale reset
// before a new one begins.
void MenuItemImageWithText::setEnabled(bool enabled) {
    eng::MenuItemImage::setEnabled(enabled);
    // The scale goes back to 1 only when a breathing is stopped: an item that an
    // appearance effect keeps at scale 0 while disabled must stay there.
    if (getActionByTag(kActionTagMenuItemEnabled)) {
        stopAllActionsByTag(kActionTagMenuItemEnabled);
        setScale(1.f);
    }
    if (enabled) {
        eng::Action* breathing = actionMenuItemEnabled(1.f);
        breathing->setTag(kActionTagMenuItemEnabled);
        runAction(breathing);
    }
}

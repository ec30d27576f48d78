/*
 * Turns up to three picture names into sprites and hands them to the sprite item's initializer.
 * Both factories share initWithNames and differ only in the flag that says whether the names are
 * files or sprite frames. A failure at any step makes the factory release the new item and return
 * null.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/render/Sprite.h"

namespace eng {

namespace {
// False only when a name was given and nothing could be made of it.
bool load(const std::string& name, bool frame, Node*& out) {
    out = nullptr;
    if (name.empty())
        return true;
    out = frame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    return out != nullptr;
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithNames(normalImage, selectedImage, disabledImage, false, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normalFrame,
                                                   const std::string& selectedFrame,
                                                   const std::string& disabledFrame, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithNames(normalFrame, selectedFrame, disabledFrame, true, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNames(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, bool frames, Callback callback) {
    Node *n = nullptr, *s = nullptr, *d = nullptr;
    // The normal name is tested for emptiness separately, since load() counts an empty name as
    // success with a null node. For the other two that null is passed on and means no such image.
    if (normal.empty() || !load(normal, frames, n) || !load(selected, frames, s) ||
        !load(disabled, frames, d))
        return false;
    return initWithNormalSprite(n, s, d, std::move(callback));
}

}  // namespace eng

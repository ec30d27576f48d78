#pragma once
// A sprite item built from picture names: image files through Sprite::create, or
// full sprite-frame names through Sprite::createWithSpriteFrameName. An empty
// name leaves that image out (the normal one is required). Null when a named
// picture cannot be found.
#include <string>

#include "engine/ui/MenuItem.h"

namespace eng {

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage = "", Callback callback = nullptr);
    static MenuItemImage* createWithFrameNames(const std::string& normalFrame,
                                               const std::string& selectedFrame,
                                               const std::string& disabledFrame = "",
                                               Callback callback = nullptr);

protected:
    MenuItemImage() = default;
    bool initWithNames(const std::string& normal, const std::string& selected, const std::string& disabled,
                       bool frames, Callback callback);
};

}  // namespace eng

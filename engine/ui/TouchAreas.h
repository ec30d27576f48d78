#pragma once
// Touch areas sized for a thumb. A touch on an item's picture goes to that item,
// front-most first, as it always did. A touch outside every picture may still
// reach a button close by: each item of a menu that grows its areas reaches
// towards a square of getFingerSize() world units centred on its picture (the
// picture itself when larger), stopping at the midpoint to each neighbour of its
// own menu and at the picture of every other item on the screen. Pictures are the
// items' content rectangles as drawn now (scales included), as axis-aligned boxes
// in world space; only visible items of running, visible menus count.
//
// Menus whose touches around their items mean something else (a ring around a
// tower, markers on a dragged map) turn growth off and keep their pictures.
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Menu;
class MenuItem;
class Node;

struct TouchArea {
    MenuItem* item = nullptr;
    Menu* menu = nullptr;
    Rect picture;  // world space
    Rect area;     // world space; equals picture when the menu does not grow
};

class TouchAreas {
public:
    // 7 mm on a 6.3 px/mm phone showing the 1366-unit design 844 CSS px wide.
    static constexpr float kDefaultFingerSize = 87.f;
    static float getFingerSize() { return s_fingerSize; }
    static void setFingerSize(float size) { s_fingerSize = size; }

    // Every item that takes part under root (usually the running scene), in tree order.
    static std::vector<TouchArea> compute(Node* root);
    // The item of `menu` whose grown area holds the world point, when the point lies
    // outside every picture on the screen; null otherwise (and for a menu that does
    // not grow). Enabled items only.
    static MenuItem* grownItemAt(const Menu* menu, const Vec2& world);
    // The item's picture as an axis-aligned box in world space.
    static Rect worldPicture(const MenuItem* item);

private:
    static float s_fingerSize;
};

}  // namespace eng

#include "engine/ui/TouchAreas.h"

#include <algorithm>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace eng {

float TouchAreas::s_fingerSize = TouchAreas::kDefaultFingerSize;

namespace {

void collect(Node* node, std::vector<TouchArea>& out) {
    if (!node->isRunningInternal() || !node->isVisible())
        return;
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        for (Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(child);
            if (item && item->isVisible() && item->isRunningInternal()) {
                const Rect picture = TouchAreas::worldPicture(item);
                out.push_back({item, menu, picture, picture});
            }
        }
    }
    for (Node* child : node->getChildren())
        collect(child, out);
}

// Open intervals: boxes that only touch along an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// The finger-sized square on a picture (the picture itself along a longer side).
Rect target(const Rect& picture, float finger) {
    const float w = std::max(picture.size.width, finger);
    const float h = std::max(picture.size.height, finger);
    return Rect(picture.getMidX() - w / 2, picture.getMidY() - h / 2, w, h);
}

struct Bounds {
    float minX, maxX, minY, maxY;
};

// Moves one edge of `b` back to `limit`, along the axis on which the two pictures
// lie farthest apart, so the area never crosses over to the other side.
void stopAt(Bounds& b, const Rect& own, const Rect& other, bool midpoint) {
    const float gapX = std::max(other.getMinX() - own.getMaxX(), own.getMinX() - other.getMaxX());
    const float gapY = std::max(other.getMinY() - own.getMaxY(), own.getMinY() - other.getMaxY());
    if (gapX <= 0 && gapY <= 0)
        return;  // overlapping pictures: the front-most picture decides
    if (gapX >= gapY) {
        if (other.getMinX() >= own.getMaxX())
            b.maxX = std::min(b.maxX, midpoint ? (own.getMaxX() + other.getMinX()) / 2 : other.getMinX());
        else
            b.minX = std::max(b.minX, midpoint ? (other.getMaxX() + own.getMinX()) / 2 : other.getMaxX());
    } else {
        if (other.getMinY() >= own.getMaxY())
            b.maxY = std::min(b.maxY, midpoint ? (own.getMaxY() + other.getMinY()) / 2 : other.getMinY());
        else
            b.minY = std::max(b.minY, midpoint ? (other.getMaxY() + own.getMinY()) / 2 : other.getMaxY());
    }
}

Node* rootOf(const Node* node) {
    Node* root = const_cast<Node*>(node);
    while (root->getParent())
        root = root->getParent();
    return root;
}

}  // namespace

Rect TouchAreas::worldPicture(const MenuItem* item) {
    return item->getNodeToWorldTransform().boundsOf(item->getContentSize());
}

std::vector<TouchArea> TouchAreas::compute(Node* root) {
    std::vector<TouchArea> areas;
    if (!root)
        return areas;
    collect(root, areas);
    const float finger = s_fingerSize;
    std::vector<Rect> targets;
    targets.reserve(areas.size());
    for (const TouchArea& a : areas)
        targets.push_back(target(a.picture, finger));
    for (size_t i = 0; i < areas.size(); ++i) {
        TouchArea& own = areas[i];
        // An item without a picture is no button to reach for.
        if (!own.menu->getGrowsTouchAreas() || own.picture.size.width <= 0 || own.picture.size.height <= 0)
            continue;
        const Rect& t = targets[i];
        Bounds b{t.getMinX(), t.getMaxX(), t.getMinY(), t.getMaxY()};
        for (size_t j = 0; j < areas.size(); ++j) {
            if (j == i)
                continue;
            const TouchArea& other = areas[j];
            if (other.menu == own.menu) {
                // Two neighbours share the space between them; both sides decide alike.
                if (overlaps(t, targets[j]))
                    stopAt(b, own.picture, other.picture, true);
            } else {
                const Rect now(b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY);
                if (overlaps(now, other.picture))
                    stopAt(b, own.picture, other.picture, false);
            }
        }
        own.area = Rect(b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY);
    }
    return areas;
}

MenuItem* TouchAreas::grownItemAt(const Menu* menu, const Vec2& world) {
    if (!menu || !menu->getGrowsTouchAreas())
        return nullptr;
    // Most touches are nowhere near this menu's buttons: no need to weigh the screen.
    bool near = false;
    for (Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() &&
            target(worldPicture(item), s_fingerSize).containsPoint(world)) {
            near = true;
            break;
        }
    }
    if (!near)
        return nullptr;
    const std::vector<TouchArea> areas = compute(rootOf(menu));
    for (const TouchArea& a : areas)
        if (a.picture.containsPoint(world))
            return nullptr;
    // Front-most first, as the pictures are asked.
    for (auto it = areas.rbegin(); it != areas.rend(); ++it)
        if (it->menu == menu && it->item->isEnabled() && it->area.containsPoint(world))
            return it->item;
    return nullptr;
}

}  // namespace eng

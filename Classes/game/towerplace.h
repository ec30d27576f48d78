#pragma once
// A free tower slot on the field: the slot picture at the slot's point.
#include "engine/render/Sprite.h"

class Towerplace : public eng::Sprite {
public:
    // Owned by the current frame until added to the scene.
    static Towerplace* create(const eng::Point& point);

    // Writes the distance from the slot to point; true when it is under 50 design units.
    virtual bool checkClick(const eng::Point& point, float& distance) const;
    // Endless pulse while the slot is the selected one.
    virtual void selected();
    virtual void unselected();

protected:
    Towerplace() = default;
};

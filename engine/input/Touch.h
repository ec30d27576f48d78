#pragma once
// One finger on the screen, from touch-down to touch-up. Locations are in design
// coordinates (origin bottom-left, y up).
#include "engine/base/Types.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
public:
    Touch(unsigned id, const Vec2& location)
        : m_id(id), m_start(location), m_previous(location), m_location(location) {}

    unsigned getId() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getStartLocation() const { return m_start; }
    const Vec2& getPreviousLocation() const { return m_previous; }
    // Location minus previous location: the last move.
    Vec2 getDelta() const { return m_location - m_previous; }

    void moveTo(const Vec2& location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    unsigned m_id;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_location;
};

}  // namespace eng

#pragma once
// The tutorial events of a level and the dialogs made for them. Each event is
// shown at most once per level.
#include <map>
#include <string>

#include "engine/base/Types.h"

namespace eng {
class Sprite;
}

namespace pugi {
class xml_node;
}

class Tutorial;

class TutorialManager {
public:
    struct TutorialInfo {
        std::string text;
        eng::Point arrow;
        bool closed = false;
    };

    virtual ~TutorialManager() = default;

    // Events of the "tutorial" element; a later event of the same name replaces an earlier one.
    void load(const pugi::xml_node& tutorial);
    // The dialog of the event, made by the battle's view; null when the level has none (or it
    // was shown already) or no view exists. The event counts as shown either way.
    Tutorial* create(const std::string& name, eng::Sprite** sprite);
    void clear();

    virtual Tutorial* getCurrentEvent() const { return m_currentEvent; }
    virtual void setCurrentEvent(Tutorial* dialog) { m_currentEvent = dialog; }
    const std::map<std::string, TutorialInfo>& getEvents() const { return m_events; }

private:
    std::map<std::string, TutorialInfo> m_events;
    Tutorial* m_currentEvent = nullptr;
};

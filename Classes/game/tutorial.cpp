#include "game/tutorial.h"

#include <pugixml.hpp>

#include "consts.h"
#include "scenes/Tutorial.h"
#include "support/support.h"

void TutorialManager::load(const pugi::xml_node& tutorial) {
    for (pugi::xml_node event = tutorial.child("event"); event; event = event.next_sibling("event")) {
        TutorialInfo info;
        info.text = event.attribute("text").as_string();
        info.arrow = strToPoint(event.attribute("arrow").as_string()) * DesignScale;
        info.closed = event.attribute("closed").as_bool(false);
        m_events[event.attribute("event").as_string()] = info;
    }
}

Tutorial* TutorialManager::create(const std::string& name, eng::Sprite** sprite) {
    auto i = m_events.find(name);
    if (i == m_events.end()) {
        return nullptr;
    }
    Tutorial* dialog = Tutorial::create(i->second.text, i->second.arrow, sprite, i->second.closed);
    setCurrentEvent(dialog);
    dialog->setEventName(name);
    dialog->setManager(this);
    m_events.erase(i);
    return dialog;
}

void TutorialManager::clear() {
    m_events.clear();
    m_currentEvent = nullptr;
}

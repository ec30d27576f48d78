/*
 * Holds tutorial hints read from XML, keyed by event name, and uses up each entry when its event
 * is first requested.
 */
#include "game/tutorial.h"

#include <pugixml.hpp>

#include "consts.h"
#include "game/BattleView.h"
#include "support/support.h"

void TutorialManager::load(const pugi::xml_node& tutorial) {
    for (pugi::xml_node event = tutorial.child("event"); event; event = event.next_sibling("event")) {
        TutorialInfo info;
        info.text = event.attribute("text").as_string();
        info.arrow = strToPoint(event.attribute("arrow").as_string()) * DesignScale;
        info.closed = event.attribute("closed").as_bool(false);
        // A repeated event name replaces the earlier entry.
        m_events[event.attribute("event").as_string()] = info;
    }
}

Tutorial* TutorialManager::create(const std::string& name, eng::Sprite** sprite) {
    auto i = m_events.find(name);
    if (i == m_events.end()) {
        // An unknown or already used event leaves the current one unchanged.
        return nullptr;
    }
    BattleView* view = BattleView::current();
    Tutorial* dialog =
        view ? view->createTutorialHint(name, i->second.text, i->second.arrow, i->second.closed, this, sprite)
             : nullptr;
    setCurrentEvent(dialog);
    // Erased only now, because building the hint reads its text and arrow from this entry.
    m_events.erase(i);
    return dialog;
}

void TutorialManager::clear() {
    m_events.clear();
    m_currentEvent = nullptr;
}

/*
 * Turns the level file's wave elements into a queue of waves and plays that queue against the game
 * board. Loading flattens each wave into parallel lists, so later steps need only an index and
 * never go back to the XML. Starting fixes the total and rewinds the state; each update then does
 * one step: retire a used-up wave, count down to the next creep, or count down to the next wave.
 * The front of the list is the next wave, and finished waves are erased from it. Load before
 * start, because the total is taken there.
 */
#include "game/WaveGenerator.h"

#include <algorithm>
#include <pugixml.hpp>

#include "game/BattleView.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "support/Assert.h"

// The level-file words for routes are read by the wave loader; anything else is
// a format error of the file.
RouteType strToRouteType(const std::string& text) {
    if (text.empty() || text == "normal") {
        return RouteType::normal;
    }
    if (text == "fly") {
        return RouteType::fly;
    }
    if (text == "mix") {
        return RouteType::mix;
    }
    ML_ASSERT(0);
}

// Empty text gives random, so a missing attribute is accepted; load relies on this to spot entries
// that set no subtype.
RouteSubType strToRouteSubType(const std::string& text) {
    if (text.empty() || text == "random") {
        return RouteSubType::random;
    }
    if (text == "main") {
        return RouteSubType::main;
    }
    if (text == "left") {
        return RouteSubType::left;
    }
    if (text == "right") {
        return RouteSubType::right;
    }
    ML_ASSERT(0);
}

// Pushes to all six lists together, which keeps them the same length; generateCreep reads them
// with one shared index.
static void append(WaveInfo& wave, const std::string& name, float healthRate, float score, float delay,
                   RouteSubType subtype, int routeIndex) {
    wave.creeps.push_back(name);
    wave.healthRates.push_back(healthRate);
    // The fraction is dropped: a score of 12.5 is stored as 12.
    wave.scores.push_back(static_cast<unsigned>(score));
    wave.delays.push_back(delay);
    wave.routeSubTypes.push_back(subtype);
    // An index of -1 wraps to all bits set, the value WaveInfo uses for a random route.
    wave.routeIndices.push_back(static_cast<unsigned>(routeIndex));
}

// Adds to the waves already held, so a second load without clear extends the queue.
void WaveGenerator::load(const pugi::xml_node& waves) {
    for (pugi::xml_node element = waves.child("wave"); element; element = element.next_sibling("wave")) {
        m_waves.emplace_back();
        WaveInfo& wave = m_waves.back();
        wave.type = strToRouteType(element.attribute("routetype").as_string());
        std::string dname = element.attribute("defaultname").as_string();
        float dhealthRate = element.attribute("defaulthealthrate").as_float(0.f);
        float dscore = element.attribute("defaultscore").as_float(0.f);
        float ddelay = element.attribute("defaultdelay").as_float(0.f);
        RouteSubType dsubtype = strToRouteSubType(element.attribute("defaultroutesubtype").as_string());
        int drouteIndex = element.attribute("defaultrouteindex").as_int(0);
        int count = element.attribute("count").as_int(0);
        // A nonzero count describes a uniform wave: count="3" gives three identical entries, and
        // child elements are not read. The defaults must then be complete, as no entry can fill
        // them in.
        if (count != 0) {
            ML_ASSERT(dname.empty() == false);
            ML_ASSERT(dhealthRate != 0);
            ML_ASSERT(dscore != 0);
            ML_ASSERT(ddelay != 0);
            for (int i = 0; i < count; ++i) {
                append(wave, dname, dhealthRate, dscore, ddelay, dsubtype, drouteIndex);
            }
            continue;
        }
        for (pugi::xml_node entry = element.first_child(); entry; entry = entry.next_sibling()) {
            if (entry.type() != pugi::node_element) {
                continue;
            }
            // 0, empty and missing all mean that the wave's default applies.
            std::string name = entry.attribute("name").as_string();
            float healthRate = entry.attribute("healthrate").as_float(0.f);
            float score = static_cast<float>(entry.attribute("score").as_int(0));
            float delay = entry.attribute("delay").as_float(0.f);
            RouteSubType subtype = strToRouteSubType(entry.attribute("routesubtype").as_string());
            int routeIndex = entry.attribute("routeindex").as_int(0);
            // With a default delay of 2, an entry with delay 0 gets 2 and one with 0.5 keeps 0.5.
            // An entry that says "random" also takes the wave's subtype.
            append(wave, name.empty() ? dname : name, healthRate == 0 ? dhealthRate : healthRate,
                   score == 0 ? dscore : score, delay == 0 ? ddelay : delay,
                   subtype == RouteSubType::random ? dsubtype : subtype,
                   routeIndex == 0 ? drouteIndex : routeIndex);
        }
    }
    m_waveDelay.set(waves.attribute("defaultdelayonewave").as_float(0.f));
}

void WaveGenerator::clear() {
    m_waveIndex = 0;
    m_wavesCount = 0;
    m_waves.clear();
    // Clearing the list invalidates iterators to its elements, so the current wave goes back to
    // end, which means no wave is running.
    m_currentWave = m_waves.end();
    m_creepTimer.set(0.f);
    m_waveDelay.set(0.f);
    m_announced = false;
}

void WaveGenerator::start() {
    m_creepTimer.reset();
    m_waveDelay.reset();
    m_currentWave = m_waves.end();
    m_creepTimer.set(0.f);
    m_waveIndex = 0;
    // Kept apart from the list, which shrinks as waves finish, so the total stays fixed.
    m_wavesCount = static_cast<unsigned>(m_waves.size());
    m_announced = false;
    if (BattleView* scene = BattleView::current()) {
        scene->updateWaveCounter();
    }
    resume();
}

void WaveGenerator::update(float dt) {
    if (!m_running) {
        return;
    }
    BattleView* scene = BattleView::current();
    GameBoard* board = scene ? scene->getGameBoard() : nullptr;
    // Checked before the timer, so a wave ends on the update after its last creep was released. It
    // is erased before the board is told, so the board sees only the waves still to come.
    if (m_currentWave != m_waves.end() && !m_currentWave->valid()) {
        m_waves.erase(m_currentWave);
        m_currentWave = m_waves.end();
        if (board) {
            board->onFinishWave();
            if (m_waves.empty()) {
                board->onFinishWaves();
            }
        }
        return;
    }
    if (m_currentWave != m_waves.end()) {
        m_creepTimer.tick(dt);
        if (m_creepTimer) {
            generateCreep();
            if (m_currentWave->valid()) {
                // generateCreep has already moved released on, so this is the next creep's delay.
                // With delays 2 and 5, the first creep waits 2 from the wave's start and the
                // second 5 more.
                m_creepTimer.set(m_currentWave->delays[m_currentWave->released]);
            } else {
                m_creepTimer.reset();
            }
        }
        return;
    }
    // The flag limits the announcement to once per countdown. The index rises here, so the counter
    // shows the coming wave while its delay still runs.
    if (!m_announced) {
        m_announced = true;
        if (!m_waves.empty()) {
            m_waveIndex = std::min(m_waveIndex + 1, m_wavesCount);
            if (scene) {
                scene->updateWaveCounter();
            }
            if (board) {
                board->onPredelayWave(m_waves.front());
            }
        }
    }
    m_waveDelay.tick(dt);
    if (m_waveDelay) {
        m_waveDelay.reset();
        m_announced = false;
        if (!m_waves.empty()) {
            m_currentWave = m_waves.begin();
            ML_ASSERT(m_currentWave->valid());
            if (board) {
                board->onStartWave(*m_currentWave);
            }
            m_creepTimer.set(m_currentWave->delays[m_currentWave->released]);
        }
    }
}

void WaveGenerator::generateCreep() {
    ML_ASSERT(m_currentWave != m_waves.end());
    ML_ASSERT(m_currentWave->valid());
    const WaveInfo& wave = *m_currentWave;
    const size_t next = wave.released;
    BattleView* scene = BattleView::current();
    if (scene) {
        mlCreep* creep = scene->getGameBoard()->createCreep(wave.creeps[next], wave.routeSubTypes[next],
                                                            wave.routeIndices[next]);
        if (creep) {
            creep->setCost(wave.scores[next]);
            // The rate scales the creep's own total: 200 at a rate of 1.5 gives 300. Total and
            // current are both set, so it starts at full health.
            float health = creep->getHealthTotal() * wave.healthRates[next];
            creep->setHealthTotal(health);
            creep->setHealthCurrent(health);
        }
    }
    // Runs even when no creep was made; otherwise the wave would never run out.
    m_currentWave->pop();
}

#include "BusyBattle.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/scene/Engine.h"
#include "game/WaveGenerator.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "scenes/GameGS.h"
#include "support/ScoreCounter.h"

namespace bench {

namespace {

constexpr float kDt = 1.f / 45.f;
const eng::Point kFirstTap(512.f, 384.f);
// Enough money and health that nothing runs out (health is refilled each top-up),
// small enough that the counters stay legible.
constexpr int kMoney = 100000;
constexpr int kHealth = 9999;
constexpr float kUnkillable = 1e12f;
// The two kinds whose shots exist so far, taken in turn.
const char* const kTowerKinds[] = {"ackack", "flaregun"};
// Extra places: off the road, apart from each other, on the field (x < 1024).
constexpr float kGridStep = 40.f;
constexpr float kRoadClearance = 45.f;
constexpr float kTowerSpacing = 75.f;
constexpr float kFieldRight = 1000.f;
constexpr float kFieldTop = 740.f;
constexpr float kFieldMargin = 40.f;
// A creep comes in every few frames while the field fills, so they spread out.
constexpr int kFramesBetweenCreeps = 6;

float distanceToSegment(const eng::Point& p, const eng::Point& a, const eng::Point& b) {
    eng::Point ab = b - a;
    float length2 = ab.x * ab.x + ab.y * ab.y;
    float t = length2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    return p.distance(a + ab * t);
}

float distanceToRoads(const eng::Point& p, const std::vector<TripleRoute>& routes) {
    float best = std::numeric_limits<float>::max();
    for (const TripleRoute& route : routes) {
        for (const Route* lane : {&route.main, &route.left, &route.right}) {
            for (size_t i = 1; i < lane->size(); ++i) {
                best = std::min(best, distanceToSegment(p, (*lane)[i - 1], (*lane)[i]));
            }
        }
    }
    return best;
}

}  // namespace

BusyBattle::BusyBattle(const BusyBattleSetup& setup) : m_setup(setup) {
    eng::Engine& engine = eng::Engine::shared();
    engine.runWithScene(GameGS::createScene());
    engine.stepFrame(0.f);
    m_scene = GameGS::getInstance();
    m_board = m_scene->getGameBoard();
    m_board->loadLevel(setup.level);
    // No hints waiting for taps, and no waves of the level's own: the field holds
    // exactly the creeps sent here.
    m_board->getTutorialManager().clear();
    // The player's first tap on the field starts the battle.
    engine.queueTouch(eng::TouchPhase::Began, 0, kFirstTap);
    engine.queueTouch(eng::TouchPhase::Ended, 0, kFirstTap);
    engine.stepFrame(0.f);
    if (!m_scene->getEnabled()) {
        m_board->startGame();
    }
    mlSinglton<WaveGenerator>::shared().pause();
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    score.setMoney(kMoneyBattle, kMoney, false);
    score.setMoney(kMoneyHealth, kHealth, false);

    std::set<std::string> kinds;
    for (const WaveInfo& wave : mlSinglton<WaveGenerator>::shared().getWaves()) {
        kinds.insert(wave.creeps.begin(), wave.creeps.end());
    }
    m_creepKinds.assign(kinds.begin(), kinds.end());

    buildTowers();
    for (int frame = 0; !m_creepKinds.empty() && m_board->getCreeps().size() < setup.creeps; ++frame) {
        if (frame % kFramesBetweenCreeps == 0) {
            sendCreep();
        }
        engine.stepFrame(kDt);
    }
}

void BusyBattle::buildTowers() {
    std::vector<eng::Point> slots;
    for (Towerplace* place : m_scene->getTowerPlaces()) {
        slots.push_back(place->getPosition());
    }
    size_t fromSlots = std::min(slots.size(), m_setup.towers);
    slots.resize(fromSlots);
    m_extraPlaces = choosePlaces(m_setup.towers - fromSlots, slots);
    std::vector<eng::Point> places = slots;
    for (const eng::Point& extra : m_extraPlaces) {
        // A slot the level does not have, then the same taps as on a real one.
        m_scene->addTowerPlace(extra);
        places.push_back(extra);
    }
    for (size_t i = 0; i < places.size(); ++i) {
        m_scene->markTowerPlaceOnLocation(places[i]);
        if (m_board->createTower(kTowerKinds[i % 2]) && i < fromSlots) {
            ++m_slotTowers;
        }
    }
}

// The free spots nearest the roads, so the extra towers have work.
std::vector<eng::Point> BusyBattle::choosePlaces(size_t count, const std::vector<eng::Point>& taken) const {
    const std::vector<TripleRoute>& routes = m_board->getCreepsRoutes();
    std::vector<std::pair<float, eng::Point>> candidates;
    for (float y = kFieldMargin; y <= kFieldTop; y += kGridStep) {
        for (float x = kFieldMargin; x <= kFieldRight; x += kGridStep) {
            eng::Point p(x, y);
            float road = distanceToRoads(p, routes);
            if (road >= kRoadClearance) {
                candidates.push_back({road, p});
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<eng::Point> chosen;
    std::vector<eng::Point> occupied = taken;
    for (const auto& candidate : candidates) {
        if (chosen.size() == count) {
            break;
        }
        bool apart = std::all_of(occupied.begin(), occupied.end(), [&](const eng::Point& other) {
            return other.distance(candidate.second) >= kTowerSpacing;
        });
        if (apart) {
            chosen.push_back(candidate.second);
            occupied.push_back(candidate.second);
        }
    }
    return chosen;
}

void BusyBattle::sendCreep() {
    if (m_creepKinds.empty()) {
        return;
    }
    const std::string& kind = m_creepKinds[m_sent++ % m_creepKinds.size()];
    size_t before = m_board->getCreeps().size();
    m_board->createCreep(kind, RouteSubType::random, static_cast<unsigned>(-1));
    // Companions come in with some kinds; all of them stay.
    const std::vector<mlCreep*>& creeps = m_board->getCreeps();
    for (size_t i = before; i < creeps.size(); ++i) {
        creeps[i]->setHealthTotal(kUnkillable);
        creeps[i]->setHealthCurrent(kUnkillable);
    }
}

void BusyBattle::topUp() {
    while (m_board->getCreeps().size() < m_setup.creeps) {
        sendCreep();
    }
    mlSinglton<ScoreCounter>::shared().setMoney(kMoneyHealth, kHealth, false);
}

}  // namespace bench

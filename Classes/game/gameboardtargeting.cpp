// Targeting for towers and bullets: the list scan, and the grid of creep
// positions used while creeps stand still.
#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include "game/creep.h"
#include "game/factory.h"

namespace {

// The shooter's side of the reach test, read once for a walk over many creeps.
struct Shooter {
    // The base must not be null. Its values are copied here, so a Shooter is good for one walk and
    // not for keeping across frames.
    explicit Shooter(const mlObject* base)
        : position(base->getPosition()),
          radius(base->getRadiusDamage()),
          ground(base->getIsCanShootByNormalTarget()),
          air(base->getIsCanShootByFlyTarget()) {}
    eng::Point position;
    float radius;
    bool ground;
    bool air;

    // A creep is reached as soon as its body touches the circle of fire. With radius 100 and a
    // body of 10, a distance of 110 still counts and 111 does not.
    bool reaches(const mlObject* target) const {
        UnitLayer layer = target->getUnitLayer();
        if (layer == UnitLayer::ground && !ground) {
            return false;
        }
        if (layer == UnitLayer::air && !air) {
            return false;
        }
        float distance = position.distance(target->getPosition());
        return distance - (radius + target->getRadiusBody()) <= 0.f;
    }
};

}  // namespace

// A null target is an ordinary "no", while a null shooter is a caller's error and asserts.
bool GameBoard::checkAvailableTarget(const mlObject* target, const mlObject* base) const {
    if (!target) {
        return false;
    }
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, base);
    return Shooter(base).reaches(target);
}

void GameBoard::scanAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const {
    targets.clear();
    // Leaving before the assertion means a null shooter is accepted while there are no creeps.
    if (m_creeps.empty()) {
        return;
    }
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, base);
    const Shooter shooter(base);
    for (mlCreep* creep : m_creeps) {
        if (creep && shooter.reaches(creep)) {
            targets.push_back(creep);
        }
    }
}

void GameBoard::scanCreepsInArea(std::vector<mlObject*>& creeps, const eng::Point& center,
                                 float radius) const {
    creeps.clear();
    for (mlCreep* creep : m_creeps) {
        // Measures to the creep's centre; unlike the reach test, the body radius gives no bonus
        // here.
        if (creep->getPosition().distance(center) <= radius) {
            creeps.push_back(creep);
        }
    }
}

// Below this many creeps a plain walk over the list is cheaper than the grid.
static constexpr size_t kCreepsForGrid = 48;

const TargetGrid* GameBoard::targetGrid() const {
    if (!m_targetGridAllowed) {
        return nullptr;
    }
    // The threshold decides only about building: 47 creeps are scanned and 48 get a grid, but a
    // grid already valid in this phase is used whatever the list size is now.
    if (!m_targetGrid.isValid() && m_creeps.size() < kCreepsForGrid) {
        return nullptr;
    }
    if (!m_targetGrid.isValid()) {
        // Built once by the first query that needs it; later queries share it until update()
        // invalidates it, which must happen before creeps move.
        m_targetGrid.rebuild(m_creeps);
    }
    return &m_targetGrid;
}

// Besides the exact test, a creep within reach is at most this far from the
// shooter along each axis; the slack covers rounding of the distance.
static constexpr float kReachSlack = 1.f;

// NaN or infinite values go to the list scan, whose plain comparisons can take them.
static bool finiteQuery(const eng::Point& center, float reach) {
    return std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(reach);
}

// The grid supplies rough candidates, the exact test thins them, and the result comes out in the
// order of m_creeps, just as the scan would give it. The candidate list is a member reused by the
// targeting queries, so they must not be nested or run in parallel.
void GameBoard::getAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const {
    // A null shooter fails in the exact test, as it always did.
    const TargetGrid* grid = base ? targetGrid() : nullptr;
    // The largest body in the grid has to be included because the creep's own is not known yet.
    // With radius 100, largest body 20 and slack 1 the reach is 121, which still covers a creep of
    // body 20 standing at 120.
    float reach = grid ? base->getRadiusDamage() + grid->getMaxBodyRadius() + kReachSlack : 0.f;
    if (!grid || !finiteQuery(base->getPosition(), reach)) {
        scanAvailableTargets(targets, base);
        return;
    }
    targets.clear();
    m_targetCandidates.clear();
    grid->collect(base->getPosition(), reach, m_targetCandidates);
    const Shooter shooter(base);
    auto missed = [&](const auto& candidate) { return !shooter.reaches(candidate.second); };
    m_targetCandidates.erase(std::remove_if(m_targetCandidates.begin(), m_targetCandidates.end(), missed),
                             m_targetCandidates.end());
    grid->appendInOrder(m_targetCandidates, targets);
#ifndef NDEBUG
    // Debug builds repeat the query by scanning and compare contents and order, so a change to the
    // grid or to the reach test must keep both paths equal.
    std::vector<mlObject*> scanned;
    scanAvailableTargets(scanned, base);
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, scanned == targets);
#endif
}

mlCreep* GameBoard::getFirstAvailableTarget(const mlObject* base) const {
    // A null shooter fails in the exact test, as it always did.
    const TargetGrid* grid = base ? targetGrid() : nullptr;
    float reach = grid ? base->getRadiusDamage() + grid->getMaxBodyRadius() + kReachSlack : 0.f;
    mlCreep* first = nullptr;
    if (!grid || !finiteQuery(base->getPosition(), reach)) {
        if (m_creeps.empty()) {
            return nullptr;
        }
        ML_ASSERT_MODULE(GAMEBOARD_MODULE, base);
        const Shooter shooter(base);
        for (mlCreep* creep : m_creeps) {
            if (creep && shooter.reaches(creep)) {
                return creep;
            }
        }
        return nullptr;
    }
    m_targetCandidates.clear();
    grid->collect(base->getPosition(), reach, m_targetCandidates);
    // Has no meaning until first is set, which is why the loop tests first before comparing.
    uint32_t firstOrdinal = 0;
    const Shooter shooter(base);
    for (const auto& candidate : m_targetCandidates) {
        // Candidates need not come in list order, so the lowest ordinal within reach wins. With 7,
        // 3 and 5 all in reach, 7 is taken, 3 replaces it, and 5 is passed over without a distance
        // test.
        if ((!first || candidate.first < firstOrdinal) && shooter.reaches(candidate.second)) {
            first = candidate.second;
            firstOrdinal = candidate.first;
        }
    }
#ifndef NDEBUG
    std::vector<mlObject*> scanned;
    scanAvailableTargets(scanned, base);
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, (scanned.empty() ? nullptr : scanned.front()) == first);
#endif
    return first;
}

void GameBoard::getCreepsInArea(std::vector<mlObject*>& creeps, const eng::Point& center,
                                float radius) const {
    const TargetGrid* grid = targetGrid();
    // No body radius is added, since the exact test uses centres: radius 50 collects within 51.
    float reach = radius + kReachSlack;
    if (!grid || !finiteQuery(center, reach)) {
        scanCreepsInArea(creeps, center, radius);
        return;
    }
    creeps.clear();
    m_targetCandidates.clear();
    grid->collect(center, reach, m_targetCandidates);
    auto outside = [&](const auto& candidate) {
        // Written as a negated "<=" so that a NaN distance is dropped, as it is in the scan.
        return !(candidate.second->getPosition().distance(center) <= radius);
    };
    m_targetCandidates.erase(std::remove_if(m_targetCandidates.begin(), m_targetCandidates.end(), outside),
                             m_targetCandidates.end());
    grid->appendInOrder(m_targetCandidates, creeps);
#ifndef NDEBUG
    std::vector<mlObject*> scanned;
    scanCreepsInArea(scanned, center, radius);
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, scanned == creeps);
#endif
}

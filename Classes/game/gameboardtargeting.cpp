// Targeting for towers and bullets: the list scan, and the grid of creep
// positions used while creeps stand still.
#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include "game/creep.h"
#include "game/factory.h"

bool GameBoard::checkAvailableTarget(const mlObject* target, const mlObject* base) const {
    if (!target) {
        return false;
    }
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, base);
    if (target->getUnitLayer() == UnitLayer::ground && !base->getIsCanShootByNormalTarget()) {
        return false;
    }
    if (target->getUnitLayer() == UnitLayer::air && !base->getIsCanShootByFlyTarget()) {
        return false;
    }
    float distance = base->getPosition().distance(target->getPosition());
    return distance - (base->getRadiusDamage() + target->getRadiusBody()) <= 0.f;
}

void GameBoard::scanAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const {
    targets.clear();
    for (mlCreep* creep : m_creeps) {
        if (checkAvailableTarget(creep, base)) {
            targets.push_back(creep);
        }
    }
}

void GameBoard::scanCreepsInArea(std::vector<mlObject*>& creeps, const eng::Point& center,
                                 float radius) const {
    creeps.clear();
    for (mlCreep* creep : m_creeps) {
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
    if (!m_targetGrid.isValid() && m_creeps.size() < kCreepsForGrid) {
        return nullptr;
    }
    if (!m_targetGrid.isValid()) {
        m_targetGrid.rebuild(m_creeps);
    }
    return &m_targetGrid;
}

// Besides the exact test, a creep within reach is at most this far from the
// shooter along each axis; the slack covers rounding of the distance.
static constexpr float kReachSlack = 1.f;

static bool finiteQuery(const eng::Point& center, float reach) {
    return std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(reach);
}

void GameBoard::getAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const {
    // A null shooter fails in the exact test, as it always did.
    const TargetGrid* grid = base ? targetGrid() : nullptr;
    float reach = grid ? base->getRadiusDamage() + grid->getMaxBodyRadius() + kReachSlack : 0.f;
    if (!grid || !finiteQuery(base->getPosition(), reach)) {
        scanAvailableTargets(targets, base);
        return;
    }
    targets.clear();
    m_targetCandidates.clear();
    grid->collect(base->getPosition(), reach, m_targetCandidates);
    auto missed = [&](const auto& candidate) { return !checkAvailableTarget(candidate.second, base); };
    m_targetCandidates.erase(std::remove_if(m_targetCandidates.begin(), m_targetCandidates.end(), missed),
                             m_targetCandidates.end());
    grid->appendInOrder(m_targetCandidates, targets);
#ifndef NDEBUG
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
        for (mlCreep* creep : m_creeps) {
            if (checkAvailableTarget(creep, base)) {
                return creep;
            }
        }
        return nullptr;
    }
    m_targetCandidates.clear();
    grid->collect(base->getPosition(), reach, m_targetCandidates);
    uint32_t firstOrdinal = 0;
    for (const auto& candidate : m_targetCandidates) {
        if ((!first || candidate.first < firstOrdinal) && checkAvailableTarget(candidate.second, base)) {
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
    float reach = radius + kReachSlack;
    if (!grid || !finiteQuery(center, reach)) {
        scanCreepsInArea(creeps, center, radius);
        return;
    }
    creeps.clear();
    m_targetCandidates.clear();
    grid->collect(center, reach, m_targetCandidates);
    auto outside = [&](const auto& candidate) {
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

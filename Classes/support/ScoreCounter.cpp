#include "support/ScoreCounter.h"

#include "consts.h"
#include "engine/platform/KeyValueStore.h"
#include "support/Assert.h"
#include "support/support.h"

ScoreCounter::ScoreCounter() {
    // Kinds 3 and 4 are read like the others though nothing uses them.
    for (int kind = 0; kind <= 4; ++kind) {
        int value = eng::KeyValueStore::shared().getIntegerForKey(kUserScore + intToStr(kind), 0);
        if (value > 0) {
            addMoney(kind, value, false);
        }
    }
}

void ScoreCounter::change(int kind, int delta, bool persist) {
    m_scores.emplace(kind, 0);
    auto i = m_scores.find(kind);
    ML_ASSERT(i != m_scores.end());
    i->second += delta;
    if (persist) {
        eng::KeyValueStore::shared().setIntegerForKey(kUserScore + intToStr(kind), i->second);
        eng::KeyValueStore::shared().flush();
    }
}

void ScoreCounter::addMoney(int kind, int amount, bool persist) {
    change(kind, amount, persist);
}

void ScoreCounter::subMoney(int kind, int amount, bool persist) {
    change(kind, -amount, persist);
}

void ScoreCounter::setMoney(int kind, int value, bool persist) {
    addMoney(kind, value - getMoney(kind), persist);
}

int ScoreCounter::getMoney(int kind) const {
    auto i = m_scores.find(kind);
    return i == m_scores.end() ? 0 : i->second;
}

#include "support/ScoreCounter.h"

#include <climits>

#include "consts.h"
#include "engine/platform/KeyValueStore.h"
#include "support/Assert.h"
#include "support/StoredValue.h"
#include "support/support.h"

ScoreCounter::ScoreCounter() {
    // Kinds 3 and 4 are read like the others though nothing uses them. A balance
    // below 0 is not loaded, one beyond int is the int maximum.
    for (int kind = 0; kind <= 4; ++kind) {
        int value = readStoredInteger(kUserScore + intToStr(kind), 0, INT_MAX);
        if (value > 0) {
            addMoney(kind, value, false);
        }
    }
}

void ScoreCounter::change(int kind, int delta, bool persist) {
    changeWide(kind, delta, persist);
}

// Balances stop at the ends of int instead of wrapping: a huge reward from a data
// file must not turn a fortune into a debt.
void ScoreCounter::changeWide(int kind, long long delta, bool persist) {
    m_scores.emplace(kind, 0);
    auto i = m_scores.find(kind);
    ML_ASSERT(i != m_scores.end());
    long long value = static_cast<long long>(i->second) + delta;
    value = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value;
    i->second = static_cast<int>(value);
    if (persist) {
        eng::KeyValueStore::shared().setIntegerForKey(kUserScore + intToStr(kind), i->second);
        eng::KeyValueStore::shared().flush();
    }
}

void ScoreCounter::addMoney(int kind, int amount, bool persist) {
    change(kind, amount, persist);
}

void ScoreCounter::subMoney(int kind, int amount, bool persist) {
    changeWide(kind, -static_cast<long long>(amount), persist);
}

void ScoreCounter::setMoney(int kind, int value, bool persist) {
    changeWide(kind, static_cast<long long>(value) - getMoney(kind), persist);
}

int ScoreCounter::getMoney(int kind) const {
    auto i = m_scores.find(kind);
    return i == m_scores.end() ? 0 : i->second;
}

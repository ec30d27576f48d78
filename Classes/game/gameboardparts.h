#pragma once
// Shared by the files that hold the board's operations: the managers the board
// drives and the two list helpers of its registries. Not for use outside them.
#include <algorithm>
#include <climits>
#include <vector>

#include "game/WaveGenerator.h"
#include "support/Assert.h"
#include "support/ScoreCounter.h"
#include "support/mlSinglton.h"

// The module the board's checks report, whichever of its files they live in.
#define GAMEBOARD_MODULE "Classes/game/gameboard"

namespace boardpart {

inline ScoreCounter& score() {
    return mlSinglton<ScoreCounter>::shared();
}

inline WaveGenerator& waves() {
    return mlSinglton<WaveGenerator>::shared();
}

// Statistics totals stop at the int maximum instead of wrapping.
inline void addSaturated(int& total, unsigned amount) {
    long long sum = static_cast<long long>(total) + amount;
    total = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

template <class T>
bool contains(const std::vector<T*>& list, const void* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

template <class T>
void erase(std::vector<T*>& list, const void* object) {
    auto i = std::find(list.begin(), list.end(), object);
    if (i != list.end()) {
        list.erase(i);
    }
}

}  // namespace boardpart

using boardpart::addSaturated;
using boardpart::contains;
using boardpart::erase;
using boardpart::score;
using boardpart::waves;

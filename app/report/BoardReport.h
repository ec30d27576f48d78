#pragma once
// Fills a battle report from the board as it stands: the result, money, health,
// creeps and damage. The simulator and the game write the same report this way;
// the caller adds what only it knows (level, time, frames, seed, actions).
#include "app/report/SimReport.h"

class GameBoard;

namespace sim {

void collectBoardReport(const GameBoard& board, SimReport& report);

}  // namespace sim

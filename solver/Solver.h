// The level checker: is a level solvable, and how well? A search over the
// game's own move rules, so that one-way tiles and boxes on them behave
// exactly as in play and every solution found replays in the game. Its
// limits and answers are in SolverTypes.h, their words in Answers.h.
#pragma once

#include "levelfile/CellCode.h"
#include "solver/Answers.h"
#include "solver/SolverTypes.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace tamblox {

// The cells of a level as a level file holds them (player cells as
// cePlayer, as ReadBoardRows gives them; the editor's grid is the same).
//
// Structural checks come first: no player or fewer boxes than aims give
// Invalid at once. With several player cells the game starts from the last
// one, and so does the check; `problem` says so. A level without an uncovered aim
// (no aim at all, or every aim already under a box) is won in the game by
// the first push against a box that is not on the board's edge in that
// direction; the search finds the shortest way to that push and says so in
// `problem`.
//
// progress is called now and then with the number of positions stored; a
// set cancel flag ends the search with Cancelled. Both may be used from
// another thread than the caller's.
SolveResult SolveLevel(const BoardCells& cells, const SolverLimits& limits = {},
                       const std::atomic<bool>* cancel = nullptr,
                       const std::function<void(std::size_t states)>& progress = {});

// The same from a position in play: the board as the game holds it (boxes
// on one-way tiles as codes 6..9, no player cell) and the player's cell,
// which may be any cell the player can stand on: floor, aim or one-way
// tile. playerCell -1: the board's own player cell, as SolveLevel.
SolveResult SolvePosition(const BoardCells& board, int playerCell, const SolverLimits& limits = {},
                          const std::atomic<bool>* cancel = nullptr,
                          const std::function<void(std::size_t states)>& progress = {});

// The limits of a check a person waits for (the editor's Check level, the
// game's hint): the default ones, with ten minutes of time.
SolverLimits InteractiveLimits();

} // namespace tamblox

// Why a level can never be won, in a designer's terms, where a reason can be
// proven without a search: a box that can never reach an aim, an aim that
// no box can reach, more aims than the boxes can cover, a player who can
// push nothing. Every reason holds in every position the level can reach.
#pragma once

#include "levelfile/CellCode.h"

#include <optional>
#include <string>

namespace tamblox {

// The simplest such reason as a sentence ("The box at column 3, row 4 can
// never reach an aim."; columns and rows counted from 0, as the level
// file's ruler counts them), or nothing when none can be proven so. Nothing
// for a level that cannot be played or is won at the start.
// playerCell as for SolvePosition.
std::optional<std::string> ProvenReason(const BoardCells& cells, int playerCell = -1);

// What the checker says of a level it searched through without a win.
inline constexpr const char* EverythingSearched = "Every position the level can reach was searched.";

} // namespace tamblox

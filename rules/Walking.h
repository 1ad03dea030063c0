// Walking by mouse click: the shortest way of the player to a cell, made of
// ordinary steps only (no push), by the rules of movement.
#pragma once

#include "levelfile/CellCode.h"

#include <optional>
#include <vector>

namespace tamblox {

// The steps of a shortest walk from the player's cell to (toX, toY) on which
// every step is one the rules let the player enter (one-way tiles only in
// their direction, no box pushed); empty when the target is the player's own
// cell; nothing when the cell cannot be reached so.
std::optional<std::vector<Direction>> WalkPath(const BoardCells& board, int fromX, int fromY, int toX, int toY);

// The direction from the player's cell to a cell next to it, if it is next to it.
std::optional<Direction> NeighbourDirection(int fromX, int fromY, int toX, int toY);

} // namespace tamblox

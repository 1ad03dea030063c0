// Positions that can never be won, known at once: too few boxes left that
// can still reach an aim, because boxes stand on dead cells or are frozen
// in squares of walls and boxes.
#pragma once

#include "solver/LevelTables.h"

namespace tamblox {

// Whether a push to `to` that led to `next` leaves too few boxes that can
// still reach an aim. Only the box just moved can have made it so: onto a
// dead cell, or into a square of walls and boxes that never moves again. A
// position cut here has no win after it, so no solution is lost.
bool TooFewBoxesLeft(const LevelTables& level, const Position& next, int to);

} // namespace tamblox

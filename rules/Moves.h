// The rules of movement: walking, pushing boxes and one-way tiles.
// Plain data in, plain data out, so the window, the replay test and the
// solver tool all use the same rules.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/LevelFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamblox {

// Column and row offsets of a direction.
constexpr int DeltaX(Direction d) { return d == dirRight ? 1 : d == dirLeft ? -1 : 0; }
constexpr int DeltaY(Direction d) { return d == dirDown ? 1 : d == dirUp ? -1 : 0; }

// A one-way tile is left only in its own direction.
constexpr bool MayLeave(CellCode here, Direction d) { return !IsOneWayTile(here) || here == OneWayTile(d); }
// Whether a move in direction d may go into a cell of this kind at all, to
// step onto it or to push what it holds: not a wall, and neither a one-way
// tile of another direction nor a box on one.
constexpr bool MayMoveInto(CellCode target, Direction d)
{
    return target != ceWall && (!IsOneWayTile(target) || target == OneWayTile(d))
           && (!IsBoxOnOneWay(target) || target == BoxOnOneWay(d));
}

// What a move in direction d from the player's cell would do, before anything changes.
enum class MoveKind {
    Refused, // nothing happens at all, no repaint
    Push,    // the target holds a box that PushBoxCells is asked to move
    Enter,   // the target is free: the player steps onto it
};
struct MoveCheck {
    MoveKind kind = MoveKind::Refused;
    int targetX = 0;
    int targetY = 0;
};
MoveCheck CheckMove(const BoardCells& board, int playerX, int playerY, Direction d);

// The box at (x, y) is pushed one cell in direction d when it can be.
// checkFinished is false only when the box stands on the board's border in
// direction d; after every other push the caller checks AimsLeft <= 0.
struct PushOutcome {
    bool moved = false;
    bool checkFinished = false;
};
PushOutcome PushBoxCells(BoardCells& board, int& aimsLeft, Direction d, int x, int y);

// A whole move on plain state, for tools and tests that need no window.
struct PlayState {
    BoardCells board{};
    int playerX = 0;
    int playerY = 0;
    int aimsLeft = 0;
    Direction facing = dirRight;
};
struct MoveResult {
    bool refused = true;   // nothing happened at all: no step, no push
    bool pushed = false;   // the move was a push, whether the box moved or not
    bool stepped = false;  // the player moved one cell
    bool finished = false; // a push left no aim uncovered
};
MoveResult ApplyMove(PlayState& state, Direction d);

// The state a level starts in, as the game loads it.
PlayState StartOf(const GameBoard& level);

// "right", "left", "up", "down".
std::string_view MoveWord(Direction d);
// The direction of a move word; the comparison is exact.
std::optional<Direction> DirectionFromMoveWord(std::string_view word);

} // namespace tamblox

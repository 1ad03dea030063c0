// The search backwards from the solved position: every box on its aim, the
// player anywhere, then each move of the rules taken back (a step walked
// back, a push taken back as a pull), layer by layer in moves. A position's
// layer is the fewest moves from it to the win, with the fewest pushes among
// those: the same measure the checker proves forwards. The moves come from
// tables asked of the rules' own move (ApplyMove) on a board with at most
// one box, so one-way tiles behave exactly as in play.
//
// Positions are the boxes and the player's exact cell; a room holds at most
// 64 cells that are no wall. Where the positions that can be reached do not
// fit into the budget, the search stops after the last whole layer: the
// layers up to it are exact, the rest unknown.
#pragma once

#include "levelfile/CellCode.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tamblox {

struct PullPosition {
    std::uint64_t boxes = 0; // a bit for each room cell holding a box
    int player = 0;          // the player's room cell
    bool operator==(const PullPosition&) const = default;
};

// What a move of a position leads to (forwards, by the rules).
struct ForwardMove {
    Direction direction = dirRight;
    bool push = false;
    int boxFrom = -1, boxTo = -1; // room cells of the box pushed
    PullPosition to;
};

// A solution of a position found in the layers: its moves, and what it says
// of the level.
struct PullSolution {
    std::vector<Direction> moves;
    int pushes = 0;
    int boxChanges = 0;     // times the player goes on with another box than the one pushed last
    bool everyBoxMoves = false;
    std::vector<int> usedCells; // board cells a box or the player ever stands on
};

class PullSearch {
public:
    // The level's ground: walls, floor, aims and one-way tiles (no boxes,
    // no player). False from Ready() where the room holds more than 64
    // cells that are no wall, or no aim.
    explicit PullSearch(const BoardCells& ground);
    bool Ready() const { return ready_; }

    // Searches back from the solved position, at most maxPositions stored.
    // Whether every position from which the level can be won was found. A
    // set `cancel` ends it soon, as at the budget.
    bool Run(std::size_t maxPositions, const std::atomic<bool>* cancel = nullptr);
    bool Complete() const { return complete_; }
    // The last whole layer: positions of more moves are not known.
    int Farthest() const { return farthest_; }
    std::size_t Positions() const { return count_; }

    // The fewest moves (and pushes among them) from a position to the win,
    // when it is known.
    struct Distance {
        int moves = 0, pushes = 0;
    };
    std::optional<Distance> DistanceOf(const PullPosition& position) const;
    // Every position of the layers from `leastMoves` on (exact ones only).
    std::vector<PullPosition> PositionsFrom(int leastMoves) const;

    // The moves the rules allow from a position.
    std::vector<ForwardMove> MovesFrom(const PullPosition& position) const;
    // One best solution from a known position: fewest moves, then fewest
    // pushes, going on with the same box where that is as good.
    std::optional<PullSolution> SolutionFrom(const PullPosition& position) const;
    // How easily a player gets stuck on the way: of all the pushes the
    // player could make in the positions the solution passes (before each
    // of its pushes), the share that leads to a position from which the
    // level cannot be won. Exact when the search is complete; a push into
    // an unknown position counts as winnable.
    double StuckShare(const PullPosition& start, const std::vector<Direction>& moves) const;

    // Room cells and board cells.
    int RoomCellOf(int boardCell) const { return roomOf_[std::size_t(boardCell)]; }
    int BoardCellOf(int roomCell) const { return boardOf_[std::size_t(roomCell)]; }
    int RoomCells() const { return int(boardOf_.size()); }
    // The board of a position as a level file holds it (the player as
    // cePlayer), or nothing where it cannot hold it: a box on a one-way tile,
    // the player anywhere but on plain floor.
    std::optional<BoardCells> LevelOf(const PullPosition& position) const;
    // The position of a level's cells, where the room is this search's.
    std::optional<PullPosition> PositionOf(const BoardCells& cells) const;

private:
    struct Entry {
        std::uint64_t boxes = 0;
        std::uint16_t moves = 0, pushes = 0;
        std::uint8_t player = 0, used = 0;
    };
    const Entry* Find(const PullPosition& position) const;
    Entry* Insert(const PullPosition& position, bool& added);
    void Grow();

    bool ready_ = false, complete_ = false;
    int farthest_ = -1;
    BoardCells ground_{};
    std::array<int, CellCount> roomOf_{};
    std::vector<int> boardOf_;
    std::uint64_t aims_ = 0;
    // Per room cell and direction, asked of the rules: the cell a step
    // leads to on the board without boxes (-1: none), and whether a box on
    // the next cell is pushed on by the move.
    std::vector<std::array<int, 4>> next_, walk_;
    std::vector<std::array<bool, 4>> push_;
    std::vector<Entry> table_;
    std::size_t count_ = 0;
};

} // namespace tamblox

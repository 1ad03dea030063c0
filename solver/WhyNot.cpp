// Reasons a level can never be won, proven from its tables alone.
#include "solver/WhyNot.h"

#include "rules/Moves.h"
#include "solver/LevelTables.h"

#include <queue>
#include <vector>

namespace tamblox {

namespace {

std::string At(int cell)
{
    return "column " + std::to_string(cell % BoardColumns) + ", row " + std::to_string(cell / BoardColumns);
}

// Whether the player can make any push that moves a box, from where it
// stands: if not, nothing on the board can ever change.
bool AnyPushAtAll(const LevelTables& level, const Position& start)
{
    const BoardCells board = BoardOf(level, start);
    Walks walks;
    Walk(level, start, PlayerOf(start), walks);
    for (int cell = 0; cell < CellCount; ++cell) {
        if (walks.distance[std::size_t(cell)] < 0)
            continue;
        for (int dv = 0; dv < 4; ++dv) {
            const Direction d = Direction(dv);
            const MoveCheck check = CheckMove(board, cell % BoardColumns, cell / BoardColumns, d);
            if (check.kind != MoveKind::Push)
                continue;
            BoardCells after = board;
            int aims = 0;
            if (PushBoxCells(after, aims, d, check.targetX, check.targetY).moved)
                return true;
        }
    }
    return false;
}

// The most aims that boxes can cover, one box each, by the pushes the rules
// could ever allow (augmenting paths).
int MostAimsCovered(const LevelTables& level, const std::vector<int>& boxes)
{
    const int aims = int(level.toEachAim.size());
    std::vector<int> boxOfAim(std::size_t(aims), -1);
    auto cover = [&](auto& self, int box, std::vector<bool>& seen) -> bool {
        for (int a = 0; a < aims; ++a) {
            if (seen[std::size_t(a)] || level.toEachAim[std::size_t(a)][std::size_t(boxes[std::size_t(box)])] == Unreachable)
                continue;
            seen[std::size_t(a)] = true;
            if (boxOfAim[std::size_t(a)] < 0 || self(self, boxOfAim[std::size_t(a)], seen)) {
                boxOfAim[std::size_t(a)] = box;
                return true;
            }
        }
        return false;
    };
    int covered = 0;
    for (int b = 0; b < int(boxes.size()); ++b) {
        std::vector<bool> seen(std::size_t(aims), false);
        covered += cover(cover, b, seen);
    }
    return covered;
}

// Whether the box at `box`, alone on the board (every other box taken
// off), can be pushed onto an aim by the rules from the player's real
// start: a search over every place of the box and the player.
bool ReachesAnAimAlone(const BoardCells& cells, int box, int playerCell)
{
    PlayState start = StartOf(GameBoardOf(cells));
    if (playerCell >= 0) {
        start.playerX = playerCell % BoardColumns;
        start.playerY = playerCell / BoardColumns;
    }
    // The board without any box; the one box is put back at each place.
    BoardCells ground = start.board;
    for (CellCode& c : ground)
        c = GroundUnder(c);
    start.aimsLeft = CellCount; // no push ends the level here
    std::vector<bool> seen(std::size_t(CellCount) * CellCount, false);
    std::queue<std::pair<int, int>> open; // box, player
    auto visit = [&](int boxCell, int playerCell) {
        const std::size_t key = std::size_t(boxCell) * CellCount + std::size_t(playerCell);
        if (!seen[key]) {
            seen[key] = true;
            open.emplace(boxCell, playerCell);
        }
    };
    visit(box, CellIndex(start.playerX, start.playerY));
    while (!open.empty()) {
        const auto [boxCell, player] = open.front();
        open.pop();
        if (ground[std::size_t(boxCell)] == ceAim)
            return true;
        for (int dv = 0; dv < 4; ++dv) {
            PlayState state = start;
            state.board = ground;
            state.board[std::size_t(boxCell)] = BoxOn(ground[std::size_t(boxCell)]);
            state.playerX = player % BoardColumns;
            state.playerY = player / BoardColumns;
            const Direction d = Direction(dv);
            const MoveResult moved = ApplyMove(state, d);
            if (moved.refused || !moved.stepped)
                continue;
            const int next = moved.pushed ? CellIndex(state.playerX + DeltaX(d), state.playerY + DeltaY(d)) : boxCell;
            visit(next, CellIndex(state.playerX, state.playerY));
        }
    }
    return false;
}

} // namespace

std::optional<std::string> ProvenReason(const BoardCells& cells, int playerCell)
{
    LevelTables level;
    Position start;
    std::string remark;
    if (!MakeLevelTables(cells, playerCell, level, start, remark) || level.aimCount == 0
        || CountBoxes(start, level.aims) == level.aimCount)
        return std::nullopt;
    std::vector<int> boxes;
    ForEachBox(start, [&](int cell) { boxes.push_back(cell); });
    // With no box to spare every box must end on an aim.
    if (level.boxCount == level.aimCount)
        for (int box : boxes)
            if (level.toAim[std::size_t(box)] == Unreachable) {
                std::string reason = "The box at " + At(box) + " can never reach an aim";
                // Would it without the one-way tiles, pushed by the rules
                // from the real start? Then they are the cause.
                BoardCells open = cells;
                for (CellCode& c : open)
                    if (IsOneWayTile(c))
                        c = ceFloor;
                    else if (IsBoxOnOneWay(c))
                        c = ceBox;
                if (open != cells && ReachesAnAimAlone(open, box, playerCell))
                    reason += ": the one-way tiles on its way let it pass only the other way";
                return reason + ".";
            }
    if (level.toEachAim.empty())
        return AnyPushAtAll(level, start) ? std::nullopt
                                          : std::optional<std::string>("The player cannot reach a box it could push.");
    int aimIndex = 0;
    for (int cell = 0; cell < CellCount; ++cell) {
        if (level.cells[std::size_t(cell)] != ceAim)
            continue;
        const auto& toThisAim = level.toEachAim[std::size_t(aimIndex++)];
        bool reached = false;
        for (int box : boxes)
            reached = reached || toThisAim[std::size_t(box)] != Unreachable;
        if (!reached)
            return "The aim at " + At(cell) + " can never get a box.";
    }
    if (const int covered = MostAimsCovered(level, boxes); covered < level.aimCount)
        return "The boxes can cover at most " + std::to_string(covered) + " of the " + std::to_string(level.aimCount)
               + " aims, each box an aim of its own.";
    if (!AnyPushAtAll(level, start))
        return "The player cannot reach a box it could push.";
    return std::nullopt;
}

} // namespace tamblox

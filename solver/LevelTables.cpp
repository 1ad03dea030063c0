// The level's tables: made once per check from the cells and the rules of play.
#include "solver/LevelTables.h"

#include "levelfile/LevelFile.h"
#include "levelfile/Words.h"

#include <algorithm>
#include <vector>

namespace tamblox {

namespace {

// The static cells, the boxes and the player of a level, and the remark on
// it; false and the reason for a level that cannot be played.
bool SplitLevel(const BoardCells& cells, int playerCell, LevelTables& level, Position& start, std::string& remark)
{
    // The player as the game starts it: the last player cell.
    const GameBoard game = GameBoardOf(cells);
    const int players = (playerCell >= 0 ? 1 : 0) + game.playerCells;
    const int player = game.hasPlayer ? CellIndex(game.playerX, game.playerY) : playerCell;
    int goals = 0;
    for (int cell = 0; cell < CellCount; ++cell) {
        const CellCode c = cells[std::size_t(cell)];
        if (HoldsBox(c)) {
            SetBox(start, cell, true);
            ++level.boxCount;
            goals += c == ceGoal;
        }
        const CellCode under = c > ceOneDirDown ? ceFloor : GroundUnder(c);
        level.cells[std::size_t(cell)] = under;
        if (under == ceAim) {
            level.aims.Set(cell);
            ++level.aimCount;
        }
    }
    if (players == 0) {
        remark = "the level has no player";
        return false;
    }
    // Several player cells: the game starts from the last, and so does the
    // check.
    std::string several;
    if (players > 1)
        several = "the level has " + std::to_string(players) + " player cells: the game starts from the last one";
    if (level.boxCount < level.aimCount) {
        remark = Plural(level.boxCount, "box", "boxes") + " for " + Plural(level.aimCount, "aim", "aims");
        return false;
    }
    if (level.aimCount == 0)
        remark = "the level has no aim: the game counts it as won at the first push against a box";
    else if (goals == level.aimCount)
        remark = "every aim is covered at the start: the game counts the level as won at the first push "
                 "against a box";
    if (!several.empty())
        remark = remark.empty() ? several : several + "; " + remark;
    SetPlayer(start, player);
    return true;
}

// For every cell, the fewest pushes that could bring a box from it onto an
// aim (or onto the one aim given); Unreachable for a dead cell, from which
// no box can ever reach one. Counted over the pushes canEverPush allows, so
// the count is a lower bound in every position, and what it calls dead is
// dead in every position.
std::array<std::int16_t, CellCount> PushDistances(const LevelTables& level, int onlyAim = -1)
{
    // Backwards from the aims over the pushes that lead into a cell.
    std::array<std::int16_t, CellCount> distance;
    distance.fill(Unreachable);
    std::vector<int> queue;
    for (int cell = 0; cell < CellCount; ++cell)
        if (level.cells[std::size_t(cell)] == ceAim && (onlyAim < 0 || cell == onlyAim)) {
            distance[std::size_t(cell)] = 0;
            queue.push_back(cell);
        }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const int to = queue[i];
        for (int dv = 0; dv < 4; ++dv) {
            const Direction d = Direction(dv);
            const int from = Step(to, Opposite(d));
            if (from >= 0 && distance[std::size_t(from)] == Unreachable
                && level.canEverPush[std::size_t(from)][std::size_t(dv)]) {
                distance[std::size_t(from)] = std::int16_t(distance[std::size_t(to)] + 1);
                queue.push_back(from);
            }
        }
    }
    return distance;
}

void MakeStepTables(LevelTables& level)
{
    for (int cell = 0; cell < CellCount; ++cell)
        for (int dv = 0; dv < 4; ++dv) {
            const MoveCheck check = CheckMove(level.cells, cell % BoardColumns, cell / BoardColumns, Direction(dv));
            const int to = check.kind == MoveKind::Enter ? CellIndex(check.targetX, check.targetY) : -1;
            level.step[std::size_t(cell)][std::size_t(dv)] = std::int8_t(to);
            if (to >= 0 && to == Step(cell, Direction(dv)))
                level.stepsFrom[std::size_t(dv)].Set(cell);
        }
    for (int cell = 0; cell < CellCount; ++cell)
        for (int dv = 0; dv < 4; ++dv) {
            const int from = Step(cell, Opposite(Direction(dv)));
            level.stepInto[std::size_t(cell)][std::size_t(dv)] =
                from >= 0 && level.step[std::size_t(from)][std::size_t(dv)] == cell ? std::int8_t(from) : std::int8_t(-1);
        }
    // The player's fewest steps between any two cells, boxes left out.
    Walks walks;
    for (int from = 0; from < CellCount; ++from) {
        Walk(level, Position{}, from, walks);
        for (int cell = 0; cell < CellCount; ++cell) {
            const std::int16_t d = walks.distance[std::size_t(cell)];
            level.walk[std::size_t(from)][std::size_t(cell)] = d < 0 ? FarAway : std::uint8_t(d);
        }
    }
}

void MakePushTables(LevelTables& level)
{
    for (int cell = 0; cell < CellCount; ++cell)
        for (int dv = 0; dv < 4; ++dv)
            level.canEverPush[std::size_t(cell)][std::size_t(dv)] = RulesPushOneBox(level.cells, cell, Direction(dv));
    level.toAim = PushDistances(level);
    // Matching boxes to aims costs about aims^2 * boxes steps a position.
    if (level.aimCount > 0 && level.aimCount <= MaxMatchedAims)
        for (int cell = 0; cell < CellCount; ++cell)
            if (level.cells[std::size_t(cell)] == ceAim)
                level.toEachAim.push_back(PushDistances(level, cell));
    for (int cell = 0; cell < CellCount; ++cell)
        if (level.toAim[std::size_t(cell)] == Unreachable && level.cells[std::size_t(cell)] != ceWall)
            level.dead.Set(cell);
    for (int cell = 0; cell < CellCount; ++cell)
        for (int dv = 0; dv < 4; ++dv) {
            const int to = Step(cell, Direction(dv));
            bool& useful = level.usefulPush[std::size_t(cell)][std::size_t(dv)];
            useful = level.canEverPush[std::size_t(cell)][std::size_t(dv)]
                     && (level.boxCount > level.aimCount || level.toAim[std::size_t(to)] != Unreachable);
            bool nearer = level.toEachAim.empty(); // without the matching: any push may be
            for (const auto& toThatAim : level.toEachAim)
                nearer = nearer || (to >= 0 && toThatAim[std::size_t(to)] < toThatAim[std::size_t(cell)]);
            level.nearerPush[std::size_t(cell)][std::size_t(dv)] = useful && nearer;
        }
}

} // namespace

bool MakeLevelTables(const BoardCells& cells, int playerCell, LevelTables& level, Position& start, std::string& remark)
{
    if (!SplitLevel(cells, playerCell, level, start, remark))
        return false;
    MakePushTables(level);
    MakeStepTables(level);
    return true;
}

bool LevelAimedAt(const LevelTables& level, const Position& boxes, LevelTables& aimed)
{
    aimed = level;
    aimed.aims = {};
    aimed.aimCount = 0;
    aimed.dead = {};
    aimed.toEachAim.clear();
    for (int cell = 0; cell < CellCount; ++cell) {
        CellCode& c = aimed.cells[std::size_t(cell)];
        if (c == ceAim)
            c = ceFloor;
        if (HasBox(boxes, cell)) {
            if (c != ceFloor)
                return false;
            c = ceAim;
            aimed.aims.Set(cell);
            ++aimed.aimCount;
        }
    }
    MakePushTables(aimed);
    return true;
}

bool RulesPushOneBox(const BoardCells& cells, int from, Direction d)
{
    const int stand = Step(from, Opposite(d));
    // No box stands on a wall, nor the player.
    if (cells[std::size_t(from)] == ceWall || stand < 0 || cells[std::size_t(stand)] == ceWall)
        return false;
    BoardCells board = cells;
    board[std::size_t(from)] = BoxOn(cells[std::size_t(from)]);
    if (CheckMove(board, stand % BoardColumns, stand / BoardColumns, d).kind != MoveKind::Push)
        return false;
    int aimsLeft = 0;
    return PushBoxCells(board, aimsLeft, d, from % BoardColumns, from / BoardColumns).moved;
}

void Walk(const LevelTables& level, const Position& boxes, int from, Walks& walks)
{
    Layers walk(from);
    while (!walk.Done()) {
        const int cell = walk.Next();
        for (int dv = 0; dv < 4; ++dv) {
            const int to = level.step[std::size_t(cell)][std::size_t(dv)];
            if (to < 0 || walk.distance[std::size_t(to)] >= 0 || HasBox(boxes, to))
                continue;
            walk.Reach(to, walk.distance[std::size_t(cell)] + 1);
            walks.via[std::size_t(to)] = std::uint8_t(dv);
        }
    }
    walks.distance = walk.distance;
}

void AppendWalk(const Walks& walks, int to, std::vector<Direction>& moves)
{
    const std::size_t from = moves.size();
    for (int cell = to; walks.distance[std::size_t(cell)] > 0;) {
        const Direction d = Direction(walks.via[std::size_t(cell)]);
        moves.push_back(d);
        cell = Step(cell, Opposite(d));
    }
    std::reverse(moves.begin() + std::ptrdiff_t(from), moves.end());
}

void WalkDistances(const LevelTables& level, const Position& boxes, int from,
                   std::array<std::int16_t, CellCount>& distance)
{
    using namespace packing;
    distance.fill(-1);
    const CellSet free{~boxes.lo, ~boxes.hi & HighBoxMask};
    CellSet seen, layer;
    layer.Set(from);
    seen = layer;
    for (std::int16_t steps = 0; !layer.Empty(); ++steps) {
        for (std::uint64_t m = layer.lo; m; m &= m - 1)
            distance[std::size_t(std::countr_zero(m))] = steps;
        for (std::uint64_t m = layer.hi; m; m &= m - 1)
            distance[std::size_t(LowBoxCells + std::countr_zero(m))] = steps;
        // Each direction's step moves a cell's bit by its distance in
        // cells; stepsFrom keeps it on the board and off walls.
        CellSet next;
        auto add = [&](const CellSet& from, int shift) {
            if (shift > 0) {
                next.lo |= from.lo << shift;
                next.hi |= (from.hi << shift | from.lo >> (64 - shift)) & HighBoxMask;
            } else {
                next.lo |= from.lo >> -shift | from.hi << (64 + shift);
                next.hi |= from.hi >> -shift;
            }
        };
        for (int dv = 0; dv < 4; ++dv) {
            const CellSet& allowed = level.stepsFrom[std::size_t(dv)];
            add({layer.lo & allowed.lo, layer.hi & allowed.hi}, DeltaX(Direction(dv)) + BoardColumns * DeltaY(Direction(dv)));
        }
        layer = {next.lo & free.lo & ~seen.lo, next.hi & free.hi & ~seen.hi};
        seen.lo |= layer.lo;
        seen.hi |= layer.hi;
    }
}

} // namespace tamblox

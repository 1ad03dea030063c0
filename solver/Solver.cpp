#include "solver/Solver.h"

#include "rules/Moves.h"
#include "solver/Matching.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace tamblox {

namespace {

// ---- positions ---------------------------------------------------------------------
//
// A position is the set of box cells (a 100-bit mask) and the player's cell.
// Everything else of the board never changes: walls, aims and one-way tiles.

// The bit layout of a position.
constexpr int LowBoxCells = 64;                 // box cells 0..63 in lo
constexpr int HighBoxCells = CellCount - 64;    // box cells 64..99 in bits 0..35 of hi
constexpr int PlayerShift = 40;                 // the player's cell in bits 40..46 of hi
constexpr std::uint64_t PlayerMask = 0x7F;      // 7 bits: cells 0..99
constexpr std::uint64_t HighBoxMask = (std::uint64_t(1) << HighBoxCells) - 1;
// A stored position keeps in bits 48..56 of hi how it was reached: the
// player's cell for the push that led to it (7 bits) and the push's
// direction (2 bits). Positions are told apart by their boxes and player
// only.
constexpr int StandShift = 48;
constexpr int DirShift = 55;
constexpr std::uint64_t HowMask = std::uint64_t(0x1FF) << StandShift;

struct Key {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
};

bool HasBox(const Key& k, int cell)
{
    return cell < LowBoxCells ? (k.lo >> cell) & 1 : (k.hi >> (cell - LowBoxCells)) & 1;
}

void SetBox(Key& k, int cell, bool on)
{
    std::uint64_t& word = cell < LowBoxCells ? k.lo : k.hi;
    const std::uint64_t bit = std::uint64_t(1) << (cell < LowBoxCells ? cell : cell - LowBoxCells);
    word = on ? (word | bit) : (word & ~bit);
}

int PlayerOf(const Key& k) { return int((k.hi >> PlayerShift) & PlayerMask); }

void SetPlayer(Key& k, int cell)
{
    k.hi = (k.hi & ~(PlayerMask << PlayerShift)) | (std::uint64_t(cell) << PlayerShift);
}

int StandOf(const Key& k) { return int((k.hi >> StandShift) & PlayerMask); }
int DirOf(const Key& k) { return int((k.hi >> DirShift) & 3); }

// The position after the box on `box` is pushed to `to`: the player
// stands where the box was.
Key Pushed(Key k, int box, int to)
{
    SetBox(k, box, false);
    SetBox(k, to, true);
    SetPlayer(k, box);
    return k;
}

// How a position was reached.
void SetHow(Key& k, int stand, int dir)
{
    k.hi = (k.hi & ~HowMask) | std::uint64_t(stand) << StandShift | std::uint64_t(dir) << DirShift;
}

struct Mask {
    std::uint64_t lo = 0, hi = 0;
    void Set(int cell)
    {
        (cell < LowBoxCells ? lo : hi) |= std::uint64_t(1) << (cell < LowBoxCells ? cell : cell - LowBoxCells);
    }
};

int CountBoxes(const Key& k, const Mask& m)
{
    return std::popcount(k.lo & m.lo) + std::popcount(k.hi & m.hi & HighBoxMask);
}

std::uint64_t HashOf(const Key& k)
{
    std::uint64_t h = k.lo * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) ^ (k.hi * 0xBF58476D1CE4E5B9ull);
    h ^= h >> 31;
    return h * 0x94D049BB133111EBull;
}

// ---- the level without its boxes and player ----------------------------------------------

struct StaticLevel {
    BoardCells cells{}; // walls, floor, aims and one-way tiles only
    Mask aims;
    Mask dead; // no box on such a cell can ever reach an aim
    std::array<std::int16_t, CellCount> toAim{}; // PushDistances to any aim
    // PushDistances to each aim, when there are few enough aims to match
    // boxes to them in every position.
    AimDistances toEachAim;
    int aimCount = 0;
    int boxCount = 0;
    // Where a step of the player leads when no box is in the way, as
    // CheckMove allows it on the board without boxes; -1 where it does not.
    // With boxes a step is the same unless its target holds a box.
    std::array<std::array<std::int8_t, 4>, CellCount> step{};
    // The same backwards: the cell from which a step in a direction leads
    // here, or -1.
    std::array<std::array<std::int8_t, 4>, CellCount> stepInto{};

    // The fewest steps of the player between two cells, boxes left out.
    std::array<std::array<std::uint8_t, CellCount>, CellCount> walk{};
    // Whether a box on a cell may ever be pushed in a direction
    // (CanEverPush) onto a cell from which a win is still possible: onto a
    // live cell, or anywhere when there are more boxes than aims.
    std::array<std::array<bool, 4>, CellCount> usefulPush{};
    // Whether such a push brings the box nearer to some aim by push
    // distances. A push that is not nearer to any aim leaves the cheapest
    // matching where it was.
    std::array<std::array<bool, 4>, CellCount> nearerPush{};
};

template <typename Visit>
void ForEachBox(const Key& key, Visit visit)
{
    for (std::uint64_t m = key.lo; m; m &= m - 1)
        visit(std::countr_zero(m));
    for (std::uint64_t m = key.hi & HighBoxMask; m; m &= m - 1)
        visit(LowBoxCells + std::countr_zero(m));
}

// The board as the rules see it: boxes put back onto their cells.
BoardCells Materialise(const StaticLevel& level, const Key& key)
{
    BoardCells board = level.cells;
    ForEachBox(key, [&](int cell) {
        const CellCode under = level.cells[std::size_t(cell)];
        board[std::size_t(cell)] = under == ceAim       ? ceGoal
                                   : IsOneWayTile(under) ? BoxOnOneWay(Direction(under - ceOneDirRight))
                                                     : ceBox;
    });
    return board;
}

int Step(int cell, Direction d)
{
    const int x = cell % BoardColumns + DeltaX(d), y = cell / BoardColumns + DeltaY(d);
    if (x < 0 || x >= BoardColumns || y < 0 || y >= BoardRows)
        return -1;
    return CellIndex(x, y);
}

constexpr std::int16_t Unreachable = Matching::Unreachable;
constexpr std::uint8_t FarAway = 0xFF; // no walk at all
constexpr int MaxMatchedAims = Matching::MaxRows;

// Whether the rules could ever let a box on `from` be pushed in direction d:
// when no other box were in the way and the player could stand anywhere
// that is no wall. A box on a one-way tile goes only the tile's way, a box
// enters a one-way tile only in its direction, and the player pushes from a
// one-way tile only in its direction. Every real push is one of these.
bool CanEverPush(const BoardCells& cells, int from, Direction d)
{
    const CellCode here = cells[std::size_t(from)];
    if (here == ceWall || (IsOneWayTile(here) && here != OneWayTile(d)))
        return false;
    const int stand = Step(from, Direction(d ^ 1)); // the opposite direction
    const int to = Step(from, d);
    if (stand < 0 || to < 0)
        return false;
    const CellCode standOn = cells[std::size_t(stand)];
    if (standOn == ceWall || (IsOneWayTile(standOn) && standOn != OneWayTile(d)))
        return false;
    const CellCode target = cells[std::size_t(to)];
    return target == ceFloor || target == ceAim || target == OneWayTile(d);
}

// For every cell, the fewest pushes that could bring a box from it onto an
// aim (or onto the one aim given); Unreachable for a dead cell, from which
// no box can ever reach one. Counted over the pushes CanEverPush allows, so
// the count is a lower bound in every position, and what it calls dead is
// dead in every position.
std::array<std::int16_t, CellCount> PushDistances(const BoardCells& cells, int onlyAim = -1)
{
    // Backwards from the aims over the pushes that lead into a cell.
    std::array<std::int16_t, CellCount> distance;
    distance.fill(Unreachable);
    std::vector<int> queue;
    for (int cell = 0; cell < CellCount; ++cell)
        if (cells[std::size_t(cell)] == ceAim && (onlyAim < 0 || cell == onlyAim)) {
            distance[std::size_t(cell)] = 0;
            queue.push_back(cell);
        }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const int to = queue[i];
        for (int dv = 0; dv < 4; ++dv) {
            const Direction d = Direction(dv);
            const int from = Step(to, Direction(d ^ 1));
            if (from >= 0 && distance[std::size_t(from)] == Unreachable && CanEverPush(cells, from, d)) {
                distance[std::size_t(from)] = std::int16_t(distance[std::size_t(to)] + 1);
                queue.push_back(from);
            }
        }
    }
    return distance;
}

// Whether a box is frozen for good in a 2 by 2 square of walls and boxes:
// no box of such a square can ever move, whatever the tiles around it.
// Counts the boxes of the squares around `cell` that lie off an aim and on
// an aim.
void FrozenSquares(const StaticLevel& level, const Key& key, int cell, Mask& frozenOff, Mask& frozenOn)
{
    const int cx = cell % BoardColumns, cy = cell / BoardColumns;
    auto blocked = [&](int x, int y) {
        if (x < 0 || x >= BoardColumns || y < 0 || y >= BoardRows)
            return true; // beyond the edge nothing moves either
        const int c = CellIndex(x, y);
        return level.cells[std::size_t(c)] == ceWall || HasBox(key, c);
    };
    for (int ox = -1; ox <= 0; ++ox)
        for (int oy = -1; oy <= 0; ++oy) {
            const int x0 = cx + ox, y0 = cy + oy;
            if (!(blocked(x0, y0) && blocked(x0 + 1, y0) && blocked(x0, y0 + 1) && blocked(x0 + 1, y0 + 1)))
                continue;
            for (int dx = 0; dx <= 1; ++dx)
                for (int dy = 0; dy <= 1; ++dy) {
                    const int x = x0 + dx, y = y0 + dy;
                    if (x < 0 || x >= BoardColumns || y < 0 || y >= BoardRows)
                        continue;
                    const int c = CellIndex(x, y);
                    if (!HasBox(key, c))
                        continue;
                    if (level.cells[std::size_t(c)] == ceAim)
                        frozenOn.Set(c);
                    else
                        frozenOff.Set(c);
                }
        }
}

std::string Plural(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "120 s", "1.5 s"
std::string SecondsText(std::chrono::milliseconds time)
{
    const long long ms = time.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0')
            fraction.pop_back();
        text += "." + fraction;
    }
    return text + " s";
}

// ---- the level as the search takes it ---------------------------------------------

// The level as the game reads it (the last player cell places the player):
// its static part and the start position. False, and the reason, for a
// level that cannot be played; otherwise `remark` says when the game counts
// the level as won at the first push against a box.
bool ReadLevel(const BoardCells& cells, StaticLevel& level, Key& start, std::string& remark, int playerCell = -1)
{
    int players = playerCell >= 0 ? 1 : 0, player = playerCell, goals = 0;
    for (int cell = 0; cell < CellCount; ++cell) {
        const CellCode c = cells[std::size_t(cell)];
        CellCode under = c;
        switch (c) {
        case cePlayer:
            ++players;
            player = cell;
            under = ceFloor;
            break;
        case ceBox:
            SetBox(start, cell, true);
            under = ceFloor;
            ++level.boxCount;
            break;
        case ceGoal:
            SetBox(start, cell, true);
            under = ceAim;
            ++level.boxCount;
            ++goals;
            break;
        case ceBoxOnRight:
        case ceBoxOnLeft:
        case ceBoxOnUp:
        case ceBoxOnDown:
            SetBox(start, cell, true);
            under = OneWayTile(Direction(c - ceBoxOnRight));
            ++level.boxCount;
            break;
        default:
            if (c > ceOneDirDown)
                under = ceFloor;
            break;
        }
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
    if (players > 1) {
        remark = "the level has " + std::to_string(players) + " player cells";
        return false;
    }
    if (level.boxCount < level.aimCount) {
        remark = Plural(level.boxCount, "box", "boxes") + " for " + Plural(level.aimCount, "aim", "aims");
        return false;
    }
    if (level.aimCount == 0)
        remark = "the level has no aim: the game counts it as won at the first push against a box";
    else if (goals == level.aimCount)
        remark = "every aim is covered at the start: the game counts the level as won at the first push "
                 "against a box";
    SetPlayer(start, player);
    return true;
}

// Shortest walks of the player from `from` over the board (no pushes):
// the distance of every cell, -1 where the player cannot go, and the
// direction of the last step into each cell.
struct Walks {
    std::array<std::int16_t, CellCount> distance;
    std::array<std::uint8_t, CellCount> via;
};

// A walk layer by layer from one cell: each cell's distance (-1 where the
// walk has not come) and the cells in the order the walk reaches them.
struct Layers {
    std::array<std::int16_t, CellCount> distance;
    std::array<int, CellCount> order;
    std::size_t next = 0, reached = 0;
    explicit Layers(int from)
    {
        distance.fill(-1);
        Reach(from, 0);
    }
    bool Done() const { return next == reached; }
    int Next() { return order[next++]; }
    void Reach(int cell, int steps)
    {
        distance[std::size_t(cell)] = std::int16_t(steps);
        order[reached++] = cell;
    }
};

void Walk(const StaticLevel& level, const Key& key, int from, Walks& w)
{
    Layers walk(from);
    while (!walk.Done()) {
        const int cell = walk.Next();
        for (int dv = 0; dv < 4; ++dv) {
            const int to = level.step[std::size_t(cell)][std::size_t(dv)];
            if (to < 0 || walk.distance[std::size_t(to)] >= 0 || HasBox(key, to))
                continue;
            walk.Reach(to, walk.distance[std::size_t(cell)] + 1);
            w.via[std::size_t(to)] = std::uint8_t(dv);
        }
    }
    w.distance = walk.distance;
}

// The distances, the player's steps and the dead cells of a level.
void PrepareTables(StaticLevel& level)
{
    level.toAim = PushDistances(level.cells);
    // Matching boxes to aims costs about aims^2 * boxes steps a position.
    if (level.aimCount > 0 && level.aimCount <= MaxMatchedAims)
        for (int cell = 0; cell < CellCount; ++cell)
            if (level.cells[std::size_t(cell)] == ceAim)
                level.toEachAim.push_back(PushDistances(level.cells, cell));
    for (int cell = 0; cell < CellCount; ++cell)
        for (int dv = 0; dv < 4; ++dv) {
            const MoveCheck check = CheckMove(level.cells, cell % BoardColumns, cell / BoardColumns, Direction(dv));
            level.step[std::size_t(cell)][std::size_t(dv)] =
                check.kind == MoveKind::Enter ? std::int8_t(CellIndex(check.targetX, check.targetY)) : std::int8_t(-1);
        }
    for (int cell = 0; cell < CellCount; ++cell)
        for (int dv = 0; dv < 4; ++dv) {
            const int from = Step(cell, Direction(dv ^ 1));
            level.stepInto[std::size_t(cell)][std::size_t(dv)] =
                from >= 0 && level.step[std::size_t(from)][std::size_t(dv)] == cell ? std::int8_t(from) : std::int8_t(-1);
        }
    for (int cell = 0; cell < CellCount; ++cell)
        if (level.toAim[std::size_t(cell)] == Unreachable && level.cells[std::size_t(cell)] != ceWall)
            level.dead.Set(cell);
    for (int cell = 0; cell < CellCount; ++cell)
        for (int dv = 0; dv < 4; ++dv) {
            const int to = Step(cell, Direction(dv));
            level.usefulPush[std::size_t(cell)][std::size_t(dv)] =
                CanEverPush(level.cells, cell, Direction(dv))
                && (level.boxCount > level.aimCount || level.toAim[std::size_t(to)] != Unreachable);
            bool nearer = level.toEachAim.empty(); // without the matching: any push may be
            for (const auto& toThatAim : level.toEachAim)
                nearer = nearer || (to >= 0 && toThatAim[std::size_t(to)] < toThatAim[std::size_t(cell)]);
            level.nearerPush[std::size_t(cell)][std::size_t(dv)] =
                level.usefulPush[std::size_t(cell)][std::size_t(dv)] && nearer;
        }

    // The player's fewest steps between any two cells, boxes left out.
    Walks walks;
    for (int from = 0; from < CellCount; ++from) {
        Walk(level, Key{}, from, walks);
        for (int cell = 0; cell < CellCount; ++cell) {
            const std::int16_t d = walks.distance[std::size_t(cell)];
            level.walk[std::size_t(from)][std::size_t(cell)] = d < 0 ? FarAway : std::uint8_t(d);
        }
    }
}

// Whether a push to `to` that led to `next` leaves too few boxes that can
// still reach an aim. Only the box just moved can have made it so: onto a
// dead cell, or into a square of walls and boxes that never moves again. A
// position cut here has no win after it, so no solution is lost.
bool TooFewBoxesLeft(const StaticLevel& level, const Key& next, int to)
{
    Mask frozenOff, frozenOn;
    FrozenSquares(level, next, to, frozenOff, frozenOn);
    const bool frozen = (frozenOff.lo | frozenOff.hi | frozenOn.lo | frozenOn.hi) != 0;
    if (!frozen && level.toAim[std::size_t(to)] != Unreachable)
        return false;
    Mask useless = level.dead;
    useless.lo |= frozenOff.lo | frozenOn.lo;
    useless.hi |= frozenOff.hi | frozenOn.hi;
    const int available = level.boxCount - CountBoxes(next, useless);
    const int needed = level.aimCount - CountBoxes(next, frozenOn);
    return available < needed;
}

// ---- groups of three boxes ---------------------------------------------------------------
//
// The fewest moves that bring a group of three boxes, alone on the board
// (the other boxes taken away), onto aims: all three, or all but those of
// them that stay off the aims when the level has more boxes than aims (a
// table for each such number). A table holds every place of the three and
// of the player, made once per level by a walk backwards from every such
// end, pulling boxes where a push could have moved them (CanEverPush).
//
// Taking boxes away only frees the player's way: each move of a solution is
// a move of the smaller game too (a push of a box taken away becomes a step
// onto the cell it left, which the board without boxes allows), and at its
// end the three stand on aims but for those left off. So no group's number
// exceeds the moves a solution still needs, and the largest over all groups
// of a position's boxes is a lower bound in moves. A group that can never
// get there means no solution at all. One move changes the smaller game by
// one move, so each number, and their largest, changes by at most one a
// move: the bound is consistent. It counts the walking the matching leaves
// out: a box that must go round a corner, the way from one box to the next.
class TriplePatterns {
public:
    static constexpr std::uint8_t Never = 0xFF;

    // Whether the tables can say anything for this level (three boxes or
    // more, at most two beyond the aims) at a cost a position can bear:
    // each group of three is looked at once for every choice of the boxes
    // left off.
    static bool Applies(const StaticLevel& level)
    {
        const std::size_t boxes = std::size_t(level.boxCount);
        const int extra = level.boxCount - level.aimCount;
        if (level.aimCount == 0 || boxes < 3 || extra > 2)
            return false;
        const std::size_t choices = extra == 0 ? 1 : extra == 1 ? boxes : boxes * (boxes - 1) / 2;
        return Groups(boxes) * choices <= 4096;
    }
    // The memory the tables and their making take at most.
    static std::size_t BytesToBuild(const StaticLevel& level)
    {
        const std::size_t n = FreeCells(level);
        const std::size_t states = Groups(n) * n;
        const std::size_t tables = std::size_t(level.boxCount - level.aimCount) + 1;
        return states * (tables * sizeof(std::uint8_t) + sizeof(std::uint32_t)) + Groups(n) * sizeof(Group);
    }
    std::size_t Bytes() const
    {
        std::size_t bytes = groups_.size() * sizeof(Group);
        for (const auto& table : tables_)
            bytes += table.size();
        return bytes;
    }

    // The tables for the level (Applies); false when `cancel` was set or
    // the clock passed `deadline` on the way.
    bool Build(const StaticLevel& level, const std::atomic<bool>* cancel, std::chrono::steady_clock::time_point deadline)
    {
        index_.fill(-1);
        std::vector<int> cellOf;
        for (int cell = 0; cell < CellCount; ++cell)
            if (level.cells[std::size_t(cell)] != ceWall) {
                index_[std::size_t(cell)] = std::int8_t(cellOf.size());
                cellOf.push_back(cell);
            }
        const int n = int(cellOf.size());
        count_ = Groups(std::size_t(n));
        groups_.resize(count_);
        for (int c = 2; c < n; ++c)
            for (int b = 1; b < c; ++b)
                for (int a = 0; a < b; ++a)
                    groups_[Rank(a, b, c)] = {std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)};
        extra_ = level.boxCount - level.aimCount;
        tables_.resize(std::size_t(extra_) + 1);
        for (int off = 0; off <= extra_; ++off)
            if (!Fill(level, cellOf, 3 - off, tables_[std::size_t(off)], cancel, deadline))
                return false;
        return true;
    }

    // The largest number over the groups of three of the boxes of `key`,
    // with its player; Never when some group can never get there. With
    // boxes beyond the aims, that many boxes stand off the aims at the end
    // (at least): for each choice of them, a group needs all its other
    // boxes on aims; the least over the choices holds.
    std::uint32_t Bound(const Key& key) const
    {
        std::array<int, CellCount> boxes;
        int count = 0;
        ForEachBox(key, [&](int cell) { boxes[std::size_t(count++)] = index_[std::size_t(cell)]; });
        const std::size_t player = std::size_t(index_[std::size_t(PlayerOf(key))]) * count_;
        std::array<const std::uint8_t*, 3> rows{};
        for (std::size_t off = 0; off < tables_.size(); ++off)
            rows[off] = tables_[off].data() + player;
        if (extra_ == 0) {
            std::uint8_t most = 0;
            for (int k = 2; k < count; ++k)
                for (int j = 1; j < k; ++j) {
                    const std::uint8_t* row = rows[0] + Above(boxes[std::size_t(j)], boxes[std::size_t(k)]);
                    for (int i = 0; i < j; ++i)
                        most = std::max(most, row[boxes[std::size_t(i)]]);
                    if (most == Never)
                        return Never;
                }
            return most;
        }
        // For each choice of the boxes left off (one; or two, o1 < o2 at
        // o1 * count + o2): the largest number over the groups. (Applies
        // keeps the boxes few enough: 13 with one left off, 9 with two.)
        std::array<std::uint8_t, 128> most{};
        for (int k = 2; k < count; ++k)
            for (int j = 1; j < k; ++j) {
                const std::size_t above = Above(boxes[std::size_t(j)], boxes[std::size_t(k)]);
                for (int i = 0; i < j; ++i) {
                    const std::size_t at = above + std::size_t(boxes[std::size_t(i)]);
                    if (extra_ == 1) {
                        const std::uint8_t with = rows[1][at], without = rows[0][at];
                        for (int off = 0; off < count; ++off) {
                            const bool in = off == i || off == j || off == k;
                            most[std::size_t(off)] = std::max(most[std::size_t(off)], in ? with : without);
                        }
                    } else {
                        for (int o1 = 0; o1 < count; ++o1)
                            for (int o2 = o1 + 1; o2 < count; ++o2) {
                                const int in = (o1 == i || o1 == j || o1 == k) + (o2 == i || o2 == j || o2 == k);
                                std::uint8_t& m = most[std::size_t(o1 * count + o2)];
                                m = std::max(m, rows[std::size_t(in)][at]);
                            }
                    }
                }
            }
        if (extra_ == 1)
            return *std::min_element(most.begin(), most.begin() + count);
        std::uint8_t least = Never;
        for (int o1 = 0; o1 < count; ++o1)
            for (int o2 = o1 + 1; o2 < count; ++o2)
                least = std::min(least, most[std::size_t(o1 * count + o2)]);
        return least;
    }

private:
    // One table: the fewest moves to `needed` of the three on aims.
    bool Fill(const StaticLevel& level, const std::vector<int>& cellOf, int needed, std::vector<std::uint8_t>& table,
              const std::atomic<bool>* cancel, std::chrono::steady_clock::time_point deadline)
    {
        const int n = int(cellOf.size());
        table.assign(count_ * std::size_t(n), Never);
        std::vector<std::uint32_t> queue;
        queue.reserve(table.size());
        auto isAim = [&](int i) { return level.cells[std::size_t(cellOf[std::size_t(i)])] == ceAim ? 1 : 0; };
        for (std::uint32_t rank = 0; rank < count_; ++rank) {
            const Group& g = groups_[rank];
            if (isAim(g[0]) + isAim(g[1]) + isAim(g[2]) < needed)
                continue;
            for (int p = 0; p < n; ++p)
                if (p != g[0] && p != g[1] && p != g[2]) {
                    table[std::size_t(p) * count_ + rank] = 0;
                    queue.push_back(std::uint32_t(std::size_t(p) * count_ + rank));
                }
        }
        for (std::size_t next = 0; next < queue.size(); ++next) {
            if ((next & 0xFFFF) == 0
                && ((cancel && cancel->load(std::memory_order_relaxed)) || std::chrono::steady_clock::now() > deadline))
                return false;
            const std::uint32_t state = queue[next];
            const int p = int(state / count_);
            const std::uint32_t rank = state % count_;
            const Group g = groups_[rank];
            const std::uint8_t further = std::uint8_t(std::min(table[state] + 1, Never - 1));
            auto inGroup = [&](int i) { return i == g[0] || i == g[1] || i == g[2]; };
            auto reach = [&](int player, std::uint32_t r) {
                std::uint8_t& m = table[std::size_t(player) * count_ + r];
                if (m == Never) {
                    m = further;
                    queue.push_back(std::uint32_t(std::size_t(player) * count_ + r));
                }
            };
            const int cell = cellOf[std::size_t(p)];
            for (int dv = 0; dv < 4; ++dv) {
                // A step onto this cell.
                const int from = level.stepInto[std::size_t(cell)][std::size_t(dv)];
                if (from >= 0 && index_[std::size_t(from)] >= 0 && !inGroup(index_[std::size_t(from)]))
                    reach(index_[std::size_t(from)], rank);
                // A push that left the player here: the box went on in
                // that direction, the player came from behind.
                const int boxCell = Step(cell, Direction(dv)), stand = Step(cell, Direction(dv ^ 1));
                if (boxCell < 0 || stand < 0 || index_[std::size_t(boxCell)] < 0 || index_[std::size_t(stand)] < 0)
                    continue;
                const int box = index_[std::size_t(boxCell)], standAt = index_[std::size_t(stand)];
                if (!inGroup(box) || inGroup(standAt) || !CanEverPush(level.cells, cell, Direction(dv)))
                    continue;
                std::array<int, 3> was{g[0], g[1], g[2]};
                std::replace(was.begin(), was.end(), box, p);
                std::sort(was.begin(), was.end());
                reach(standAt, Rank(was[0], was[1], was[2]));
            }
        }
        return true;
    }

    using Group = std::array<std::uint8_t, 3>; // the three, by their index among the free cells
    static std::size_t FreeCells(const StaticLevel& level)
    {
        return std::size_t(std::count_if(level.cells.begin(), level.cells.end(), [](CellCode c) { return c != ceWall; }));
    }
    static std::size_t Groups(std::size_t n) { return n >= 3 ? n * (n - 1) * (n - 2) / 6 : 0; }
    // Groups numbered by the largest index first: a < b < c.
    std::uint32_t Rank(int a, int b, int c) const { return Above(b, c) + std::uint32_t(a); }
    std::uint32_t Above(int b, int c) const { return triplesBelow_[std::size_t(c)] + pairsBelow_[std::size_t(b)]; }

    std::array<std::int8_t, CellCount> index_{}; // each free cell's index, -1 for a wall
    // For each index i, how many pairs and how many groups of three have
    // all their indices below i.
    static constexpr std::array<std::uint32_t, CellCount + 1> pairsBelow_ = [] {
        std::array<std::uint32_t, CellCount + 1> below{};
        for (std::uint32_t i = 1; i <= CellCount; ++i)
            below[i] = i * (i - 1) / 2;
        return below;
    }();
    static constexpr std::array<std::uint32_t, CellCount + 1> triplesBelow_ = [] {
        std::array<std::uint32_t, CellCount + 1> below{};
        for (std::uint32_t i = 2; i <= CellCount; ++i)
            below[i] = i * (i - 1) * (i - 2) / 6;
        return below;
    }();
    std::size_t count_ = 0;      // groups
    std::vector<Group> groups_;  // by rank
    int extra_ = 0; // boxes beyond the aims
    // For each number of the three that may stay off the aims (up to
    // extra_), the fewest moves: by the player's index, then the group's
    // rank.
    std::vector<std::vector<std::uint8_t>> tables_;
};

// ---- the search --------------------------------------------------------------------------

constexpr std::uint32_t NoNode = 0xFFFFFFFFu;

struct Node {
    Key key; // with how it was reached
    std::uint32_t parent = NoNode;
    std::uint32_t sameBoxes = NoNode; // the next node with the same boxes
    std::uint32_t moves = 0;
    std::uint32_t pushes = 0;
};
static_assert(sizeof(Node) == 32);

// The stored positions, numbered from 0, in blocks of a fixed size: the
// store grows a block at a time, never by moving what it holds, so its
// memory is what it holds and one block more at most.
class NodeStore {
public:
    static constexpr std::size_t BlockNodes = std::size_t(1) << 16;
    std::size_t size() const { return size_; }
    Node& operator[](std::uint32_t index) { return blocks_[index / BlockNodes][index % BlockNodes]; }
    const Node& operator[](std::uint32_t index) const { return blocks_[index / BlockNodes][index % BlockNodes]; }
    void push_back(const Node& node)
    {
        // A block is taken uninitialised, so that its pages are touched
        // only as nodes fill them: a small search pays for what it stores.
        if (size_ == blocks_.size() * BlockNodes) {
            Node* block = static_cast<Node*>(std::malloc(BlockNodes * sizeof(Node)));
            if (!block)
                throw std::bad_alloc();
            blocks_.emplace_back(block);
        }
        new (&(*this)[std::uint32_t(size_++)]) Node(node);
    }
    std::size_t Bytes() const { return blocks_.size() * (BlockNodes * sizeof(Node) + sizeof(void*)); }
    // What storing one more node adds at most.
    std::size_t GrowthBytes() const
    {
        return size_ < blocks_.size() * BlockNodes ? 0 : BlockNodes * sizeof(Node) + 2 * sizeof(void*) * blocks_.size();
    }

private:
    struct Free {
        void operator()(Node* block) const { std::free(block); }
    };
    static_assert(std::is_trivially_destructible_v<Node>);
    std::vector<std::unique_ptr<Node[], Free>> blocks_;
    std::size_t size_ = 0;
};

// The boxes of a position without its player.
Key BoxesOf(const Key& k) { return {k.lo, k.hi & HighBoxMask}; }

// The box placings of the stored positions, each kept by the first node
// that has it; the others with the same boxes hang on it through sameBoxes.
// Open addressing over node indices; grows at half load. Each slot keeps
// the upper half of its placing's hash beside the node's index, so that a
// probe looks at a node only when that half matches.
class PlacingTable {
public:
    PlacingTable() : slots_(1 << 12, Empty) {}
    std::size_t Bytes() const { return slots_.size() * sizeof(std::uint64_t); }
    // What the table takes on top of what it has while it takes one more
    // entry (the old slots live until all are placed anew).
    std::size_t GrowthBytes() const { return (count_ + 1) * 2 > slots_.size() ? Bytes() * 2 : 0; }

    // The index of the first node with the boxes of this key, or NoNode.
    std::uint32_t Find(const NodeStore& nodes, const Key& key) const
    {
        const Key k = BoxesOf(key);
        const std::uint64_t hash = HashOf(k);
        const std::uint64_t tag = hash >> 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == Empty)
                return NoNode;
            if (slot >> 32 == tag && SameBoxes(nodes[std::uint32_t(slot)].key, k))
                return std::uint32_t(slot);
        }
    }
    void Insert(const NodeStore& nodes, std::uint32_t index)
    {
        if ((count_ + 1) * 2 > slots_.size())
            Grow(nodes);
        Place(HashOf(BoxesOf(nodes[index].key)), index);
        ++count_;
    }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t(0);
    static bool SameBoxes(const Key& a, const Key& boxes)
    {
        return a.lo == boxes.lo && (a.hi & HighBoxMask) == boxes.hi;
    }
    void Place(std::uint64_t hash, std::uint32_t index)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i] != Empty)
            i = (i + 1) & mask;
        slots_[i] = (hash >> 32) << 32 | index;
    }
    void Grow(const NodeStore& nodes)
    {
        std::vector<std::uint64_t> old(slots_.size() * 2, Empty);
        old.swap(slots_);
        for (std::uint64_t slot : old)
            if (slot != Empty)
                Place(HashOf(BoxesOf(nodes[std::uint32_t(slot)].key)), std::uint32_t(slot));
    }
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

// A position waiting in the queue, not stored yet: the push that leads to
// it from a stored position, its cost so far and its estimate.
struct QueueEntry {
    std::uint32_t moves;    // so far plus the estimate of what is left
    std::uint32_t pushes;   // likewise
    std::uint32_t depth;    // moves so far
    std::uint32_t parent;   // the stored position the push starts from; NoNode: the goal, Start: the start
    std::uint32_t stand;    // where the player stands for the push
    std::uint32_t dir;      // and its direction
    std::uint32_t estimate; // the estimate of pushes (Estimate) in `pushes`
};

// The open positions, cheapest first by the estimated total (moves, then
// pushes): a bucket for each pair of totals, each a stack, so that among
// equals the latest comes first (a child before its siblings' children:
// the search goes deep within a total). Pushing and taking an entry cost
// no comparisons; the totals hardly ever fall while the search goes on
// (an entry cheaper than the last one taken moves the walk back to it), so
// the cheapest bucket is found by walking on from the last.
class OpenQueue {
public:
    bool empty() const { return size_ == 0; }
    std::size_t Bytes() const { return bytes_; }
    // What pushing `e` adds at most: a chunk of its bucket's stack, and
    // the tables of buckets growing.
    std::size_t GrowthBytes(const QueueEntry& e) const
    {
        std::size_t more = (std::size_t(64) << 10) + 64 * sizeof(void*);
        if (e.moves >= buckets_.size())
            more += (std::size_t(e.moves) + 1) * 2 * sizeof(Row);
        if (e.moves >= buckets_.size() || e.pushes >= buckets_[e.moves].size())
            more += (std::size_t(e.pushes) + 1) * 2 * sizeof(std::unique_ptr<Stack>) + sizeof(Stack);
        return more;
    }
    // Leaves out every entry whose totals are no less than (moves, pushes).
    void DropNoCheaperThan(std::uint32_t moves, std::uint32_t pushes)
    {
        for (std::size_t m = moves; m < buckets_.size(); ++m)
            for (std::size_t p = m == moves ? pushes : 0; p < buckets_[m].size(); ++p) {
                if (!buckets_[m][p])
                    continue;
                size_ -= buckets_[m][p]->size();
                bytes_ -= sizeof(Stack) + buckets_[m][p]->Bytes();
                buckets_[m][p].reset();
            }
    }
    void push(const QueueEntry& e)
    {
        if (e.moves >= buckets_.size()) {
            bytes_ -= buckets_.capacity() * sizeof(Row);
            buckets_.resize(std::size_t(e.moves) + 1);
            bytes_ += buckets_.capacity() * sizeof(Row);
        }
        Row& row = buckets_[e.moves];
        if (e.pushes >= row.size()) {
            bytes_ -= row.capacity() * sizeof(Row::value_type);
            row.resize(std::size_t(e.pushes) + 1);
            bytes_ += row.capacity() * sizeof(Row::value_type);
        }
        if (!row[e.pushes]) {
            row[e.pushes] = std::make_unique<Stack>();
            bytes_ += sizeof(Stack);
        }
        Stack& stack = *row[e.pushes];
        bytes_ -= stack.Bytes();
        stack.push_back({e.depth, e.parent, e.stand | e.dir << 7 | e.estimate << 9});
        bytes_ += stack.Bytes();
        ++size_;
        if (e.moves < moves_ || (e.moves == moves_ && e.pushes < pushes_)) {
            moves_ = e.moves;
            pushes_ = e.pushes;
        }
    }
    QueueEntry pop()
    {
        for (;;) {
            if (moves_ < buckets_.size() && pushes_ < buckets_[moves_].size()) {
                std::unique_ptr<Stack>& bucket = buckets_[moves_][pushes_];
                if (bucket && bucket->empty()) { // done with: given back
                    bytes_ -= sizeof(Stack) + bucket->Bytes();
                    bucket.reset();
                }
                if (bucket) {
                    Stack& stack = *bucket;
                    const Item item = stack.back();
                    bytes_ -= stack.Bytes();
                    stack.pop_back();
                    bytes_ += stack.Bytes();
                    --size_;
                    return {moves_, pushes_, item.depth, item.parent, item.push & 0x7F, (item.push >> 7) & 3,
                            item.push >> 9};
                }
                ++pushes_;
            } else {
                ++moves_;
                pushes_ = 0;
            }
        }
    }

private:
    // The moves so far, the parent, and the push with the estimate (stand
    // 7 bits, direction 2, estimate the rest).
    struct Item {
        std::uint32_t depth;
        std::uint32_t parent;
        std::uint32_t push;
    };
    static_assert(sizeof(Item) == 12);
    // A stack in chunks of about 512 bytes, then twice as large each up to
    // 64 KiB: it never moves what it holds, a small one stays small, and a
    // large one is made of few large blocks. A chunk leaves room below its
    // power of two for the allocator's own header, so that it does not
    // take a block twice its size. An emptied chunk is kept while the
    // one below it is in use, so that a stack going up and down across a
    // chunk's edge does not allocate every time.
    class Stack {
    public:
        bool empty() const { return size_ == 0; }
        std::size_t size() const { return size_; }
        std::size_t Bytes() const { return bytes_; }
        void push_back(const Item& item)
        {
            if (chunks_.empty() || offset_ == Capacity(top_)) {
                if (!chunks_.empty())
                    ++top_;
                if (top_ == chunks_.size()) {
                    chunks_.push_back(std::make_unique<Item[]>(Capacity(top_)));
                    bytes_ += Capacity(top_) * sizeof(Item);
                }
                offset_ = 0;
            }
            chunks_[top_][offset_++] = item;
            ++size_;
        }
        const Item& back() const { return chunks_[top_][offset_ - 1]; }
        void pop_back()
        {
            --size_;
            if (--offset_ == 0 && top_ > 0) {
                if (top_ + 1 < chunks_.size()) { // the spare above is given back
                    bytes_ -= Capacity(top_ + 1) * sizeof(Item);
                    chunks_.pop_back();
                }
                --top_;
                offset_ = Capacity(top_);
            }
        }

    private:
        static std::size_t Capacity(std::size_t chunk)
        {
            return ((std::size_t(512) << std::min<std::size_t>(chunk, 7)) - 64) / sizeof(Item);
        }
        std::vector<std::unique_ptr<Item[]>> chunks_;
        std::size_t top_ = 0, offset_ = 0; // the chunk in use, and the entries in it
        std::size_t size_ = 0;
        std::size_t bytes_ = 0;
    };
    using Row = std::vector<std::unique_ptr<Stack>>; // a stack made when first used
    std::vector<Row> buckets_; // by total moves, then total pushes
    std::size_t size_ = 0;
    std::size_t bytes_ = 0;
    std::uint32_t moves_ = 0, pushes_ = 0; // no entry is cheaper than these totals
};

constexpr std::uint32_t Hopeless = Matching::Hopeless;

// A lower bound on the pushes still needed, and so on the moves; Hopeless
// when the boxes cannot cover the aims at all. With few enough aims: the
// cheapest way to give every aim a box of its own, by push distances
// (left in `matching`). Otherwise the sum of the smallest push distances to
// any aim of as many boxes as there are aims. One push changes either by
// at most one.
std::uint32_t Estimate(const StaticLevel& level, const Key& key, Matching& matching)
{
    std::array<int, CellCount> boxes;
    int count = 0;
    ForEachBox(key, [&](int cell) { boxes[std::size_t(count++)] = cell; });
    std::uint32_t pushes = 0;
    if (!level.toEachAim.empty()) {
        pushes = matching.Solve(level.toEachAim, boxes.data(), count);
    } else {
        std::array<std::int16_t, CellCount> distances;
        for (int b = 0; b < count; ++b)
            distances[std::size_t(b)] = level.toAim[std::size_t(boxes[std::size_t(b)])];
        const int needed = std::min(count, level.aimCount);
        std::partial_sort(distances.begin(), distances.begin() + needed, distances.begin() + count);
        for (int i = 0; i < needed && pushes != Hopeless; ++i)
            pushes = distances[std::size_t(i)] == Unreachable ? Hopeless : pushes + std::uint32_t(distances[std::size_t(i)]);
    }
    return pushes;
}

// What the start of every solution from a position not won yet adds to
// the cheapest matching (Estimate) in moves, among the boxes of `key`; -1
// when no box can be pushed usefully (usefulPush) at all.
//
// The solution starts with a walk, then a push. A push not nearer to any
// aim (nearerPush) leaves the matching as it was, so what follows it takes
// at least the matching again: the walk and the push are extra. A nearer
// push lowers the matching by one at most, which the push itself pays for:
// only the walk is extra. So the least of the walk to a nearer push and
// one more than the walk to any useful push is extra in every solution. A
// walk layer by layer that stops as soon as that is known.
int FirstPushSteps(const StaticLevel& level, const Key& key, int from)
{
    // 2: a nearer push from this cell, 1: a useful one, 0: none.
    auto pushesFrom = [&](int cell) {
        int best = 0;
        for (int dv = 0; dv < 4; ++dv) {
            const int boxCell = Step(cell, Direction(dv));
            if (boxCell < 0 || !HasBox(key, boxCell) || !level.usefulPush[std::size_t(boxCell)][std::size_t(dv)])
                continue;
            if (HasBox(key, Step(boxCell, Direction(dv)))) // usefulPush: a cell beyond
                continue;
            if (level.nearerPush[std::size_t(boxCell)][std::size_t(dv)])
                return 2;
            best = 1;
        }
        return best;
    };
    Layers walk(from);
    int anyPush = -1; // the walk to the first useful push
    while (!walk.Done()) {
        const int cell = walk.Next();
        const int here = walk.distance[std::size_t(cell)];
        if (anyPush >= 0 && here > anyPush)
            return anyPush + 1;
        const int push = pushesFrom(cell);
        if (push == 2)
            return here;
        if (push == 1 && anyPush < 0)
            anyPush = here;
        for (int dv = 0; dv < 4; ++dv) {
            const int to = level.step[std::size_t(cell)][std::size_t(dv)];
            if (to >= 0 && walk.distance[std::size_t(to)] < 0 && !HasBox(key, to))
                walk.Reach(to, here + 1);
        }
    }
    return anyPush < 0 ? -1 : anyPush + 1;
}

// Whether the player, among the boxes of `key`, walks to `to` from some cell
// in at most the steps `slack` gives that cell (-1: none); `most` is the
// largest of them. A walk backwards from `to`, layer by layer, that stops
// at the first such cell.
bool ReachedWithin(const StaticLevel& level, const Key& key, int to, const std::array<std::int16_t, CellCount>& slack,
                   int most)
{
    Layers walk(to);
    while (!walk.Done()) {
        const int cell = walk.Next();
        const int next = walk.distance[std::size_t(cell)] + 1;
        if (next > most)
            return false;
        for (int dv = 0; dv < 4; ++dv) {
            const int from = level.stepInto[std::size_t(cell)][std::size_t(dv)];
            if (from < 0 || walk.distance[std::size_t(from)] >= 0 || HasBox(key, from))
                continue;
            if (slack[std::size_t(from)] >= next)
                return true;
            walk.Reach(from, next);
        }
    }
    return false;
}

void AppendWalk(const Walks& w, int to, std::vector<Direction>& moves)
{
    std::vector<Direction> steps;
    for (int cell = to; w.distance[std::size_t(cell)] > 0;) {
        const Direction d = Direction(w.via[std::size_t(cell)]);
        steps.push_back(d);
        cell = Step(cell, Direction(d ^ 1));
    }
    moves.insert(moves.end(), steps.rbegin(), steps.rend());
}

// The moves of a solution: for each push from the start to the goal, the
// walk to where the player stands, then the push; the last push (from
// goalParent, standing on goalStand, in goalDir) ends the level.
std::vector<Direction> RebuildMoves(const StaticLevel& level, const NodeStore& nodes, std::uint32_t goalParent,
                                    int goalStand, int goalDir)
{
    std::vector<std::uint32_t> chain;
    for (std::uint32_t at = goalParent; at != NoNode; at = nodes[at].parent)
        chain.push_back(at);
    std::reverse(chain.begin(), chain.end());
    std::vector<Direction> moves;
    Walks walks;
    auto pushFrom = [&](std::uint32_t node, int stand, int dir) {
        Walk(level, nodes[node].key, PlayerOf(nodes[node].key), walks);
        AppendWalk(walks, stand, moves);
        moves.push_back(Direction(dir));
    };
    for (std::size_t i = 1; i < chain.size(); ++i)
        pushFrom(chain[i - 1], StandOf(nodes[chain[i]].key), DirOf(nodes[chain[i]].key));
    pushFrom(goalParent, goalStand, goalDir);
    return moves;
}

} // namespace


SolveResult SolveLevel(const BoardCells& cells, const SolverLimits& limits, const std::atomic<bool>* cancel,
                       const std::function<void(std::size_t)>& progress)
{
    return SolvePosition(cells, -1, limits, cancel, progress);
}

namespace {

// How a search runs: the exact one, or a quick one that finds some end.
struct SearchMode {
    // The estimate counts this many times in the order of the queue. Above
    // one the search heads for the end greedily: the end it finds costs at
    // most that many times the cheapest, and no estimate it reports holds.
    std::uint32_t weight = 1;
    // The exact search, once it has stored this many positions (0: never),
    // has a quick search look for an end (QuickWeight, QuickStates). The
    // end's cost bounds the rest: nothing costlier is kept or queued. Most
    // of what a search queues costs more than its answer; most levels are
    // done before the quick search would start.
    std::size_t quickAfter = 0;
    // The bound of groups of three boxes, when there is a table for it.
    const TriplePatterns* patterns = nullptr;
    // The search without that table, once it has stored this many positions
    // (0: never), stops and sets *wantsPatterns: a search that takes longer
    // is worth the table (made in a fraction of a second) and a new start.
    std::size_t patternsAfter = 0;
    bool* wantsPatterns = nullptr;
};
constexpr std::uint32_t QuickWeight = 3;
constexpr std::size_t QuickStates = 10'000;

// The search from `start`; everything of the result but `seconds` and
// `problem`. `started`: when the check began, for the time limit.
SolveResult Search(const StaticLevel& level, const Key& start, const SolverLimits& limits,
                   const std::atomic<bool>* cancel, const std::function<void(std::size_t)>& progress,
                   std::chrono::steady_clock::time_point started, const SearchMode& mode)
{
    SolveResult result;
    auto finish = [&](Verdict verdict) {
        result.verdict = verdict;
        return result;
    };

    // The positions taken from the queue, each stored when it is expanded;
    // every box placing among them, with the list of its positions through
    // sameBoxes. Positions that wait in the queue are kept there only as
    // the push that leads to them.
    NodeStore nodes;
    PlacingTable placings;
    OpenQueue queue;
    // The matching of the position being expanded, solved when a push from
    // it needs an estimate, and the matching of such a push.
    Matching matching, pushed;
    const std::uint32_t startEstimate = Estimate(level, start, matching);
    if (startEstimate == Hopeless) {
        result.states = 1;
        return finish(Verdict::NoSolution);
    }
    std::uint32_t startMoves = startEstimate;
    if (mode.patterns) {
        const std::uint32_t groups = mode.patterns->Bound(start);
        if (groups == TriplePatterns::Never) {
            result.states = 1;
            return finish(Verdict::NoSolution);
        }
        startMoves = std::max(startMoves, groups);
    }
    constexpr std::uint32_t Start = NoNode - 1;
    queue.push({startMoves * mode.weight, startEstimate, 0, Start, 0, 0, startEstimate});

    // The goal: the push that ends the level, from the node it leaves.
    std::uint32_t goalParent = NoNode, goalMoves = 0, goalPushes = 0;
    int goalStand = 0, goalDir = 0;

    auto bytes = [&] {
        return nodes.Bytes() + placings.Bytes() + queue.Bytes() + (mode.patterns ? mode.patterns->Bytes() : 0);
    };
    // The memory the search would take at its largest while it stores one
    // more position or queues one more entry: counted before anything
    // grows, so that the limit holds for the whole process.
    auto bytesForNode = [&] { return bytes() + nodes.GrowthBytes() + placings.GrowthBytes(); };
    auto bytesForEntry = [&](const QueueEntry& entry) { return bytes() + queue.GrowthBytes(entry); };
    // Every end of the search: how many positions and how much memory it took.
    auto stop = [&](Verdict verdict) {
        result.states = nodes.size();
        result.peakBytes = std::max(result.peakBytes, bytes());
        return finish(verdict);
    };
    // The cost of an end the quick search found (bounded).
    bool bounded = false, quickDone = false;
    std::uint32_t boundMoves = 0, boundPushes = 0;
    // The end of the search at a limit: which, and how far it got.
    enum class Limit { States, Time, Memory };
    std::uint32_t movesAtLeast = 0;
    auto giveUp = [&](Limit limit) {
        switch (limit) {
        case Limit::States:
            result.limit = "the limit of " + std::to_string(limits.maxStates) + " states";
            break;
        case Limit::Time:
            result.limit = "the time limit of " + SecondsText(limits.maxTime);
            break;
        case Limit::Memory:
            result.limit = "the memory limit of "
                           + (limits.maxMemoryBytes >= (std::size_t(1) << 20)
                                  ? std::to_string(limits.maxMemoryBytes >> 20) + " MB"
                                  : std::to_string(limits.maxMemoryBytes >> 10) + " KB");
            break;
        }
        result.movesAtLeast = int(movesAtLeast);
        if (bounded)
            result.movesAtMost = int(boundMoves); // the level can be won, at least
        return stop(Verdict::GaveUp);
    };

    // The most steps each cell's player may take (-1 for none), and the
    // cells that have one.
    std::array<std::int16_t, CellCount> slack;
    slack.fill(-1);
    std::array<int, CellCount> fromCells;
    // The stored position with the boxes of `key` and its player (found),
    // or whether one with the same boxes makes it needless at this cost: a
    // position with the same boxes from which the player walks here at no
    // more cost (moves, then pushes). Whatever follows here follows there
    // after that walk, as cheaply, and every stored position is expanded,
    // so no cheaper solution is lost.
    struct Seen {
        std::uint32_t first = NoNode; // the first stored node with these boxes
        std::uint32_t found = NoNode;
        bool needless = false;
    };
    auto lookUp = [&](const Key& key, std::uint32_t moves, std::uint32_t pushes) {
        Seen seen;
        seen.first = placings.Find(nodes, key);
        const int player = PlayerOf(key);
        int candidates = 0, most = -1;
        for (std::uint32_t other = seen.first; other != NoNode; other = nodes[other].sameBoxes) {
            const Node& o = nodes[other];
            const int from = PlayerOf(o.key);
            if (from == player) {
                seen.found = other;
                break;
            }
            if (o.moves > moves)
                continue;
            // The most steps its player may take to here and still be as
            // cheap; those the walk on the board without boxes already
            // puts too far are left out.
            const int allowed = int(moves - o.moves) - (o.pushes <= pushes ? 0 : 1);
            if (allowed < level.walk[std::size_t(from)][std::size_t(player)])
                continue;
            fromCells[std::size_t(candidates++)] = from;
            slack[std::size_t(from)] = std::int16_t(allowed);
            most = std::max(most, allowed);
        }
        if (seen.found == NoNode)
            seen.needless = most >= 0 && ReachedWithin(level, key, player, slack, most);
        for (int c = 0; c < candidates; ++c)
            slack[std::size_t(fromCells[std::size_t(c)])] = -1;
        return seen;
    };
    auto cheaper = [](std::uint32_t moves, std::uint32_t pushes, const Node& than) {
        return moves < than.moves || (moves == than.moves && pushes < than.pushes);
    };
    // Whether totals (moves, pushes) are no less than the cheapest end found
    // here, or more than the one the quick search found.
    auto noCheaperThanGoal = [&](std::uint32_t moves, std::uint32_t pushes) {
        if (bounded && (moves > boundMoves || (moves == boundMoves && pushes > boundPushes)))
            return true;
        return goalParent != NoNode && (moves > goalMoves || (moves == goalMoves && pushes >= goalPushes));
    };
    const bool exact = mode.weight == 1;

    Walks walks;
    std::size_t expanded = 0;
    while (!queue.empty()) {
        const QueueEntry entry = queue.pop();
        // The cheapest total waiting is no more than the cheapest solution.
        movesAtLeast = std::max(movesAtLeast, entry.moves);
        if (entry.parent == NoNode) {
            // The cheapest thing left is the end of the level.
            result.moves = RebuildMoves(level, nodes, goalParent, goalStand, goalDir);
            result.pushes = int(goalPushes);
            return stop(Verdict::Solved);
        }
        // Positions come out cheapest first by (moves, pushes) with the
        // estimates added. The estimates never exceed what is still needed,
        // so while a cheaper path to the end exists, some position on it
        // waits in the queue with a total no larger than that path's. A
        // position that comes out again is expanded again only when it
        // comes more cheaply than before. So the end comes out by a
        // cheapest path.
        Key key = start;
        const std::uint32_t moves = entry.depth, pushes = entry.pushes - entry.estimate;
        if (entry.parent != Start) {
            const int box = Step(int(entry.stand), Direction(entry.dir));
            key = Pushed(nodes[entry.parent].key, box, Step(box, Direction(entry.dir)));
            SetHow(key, int(entry.stand), int(entry.dir));
        }
        const Seen seen = lookUp(key, moves, pushes);
        std::uint32_t at = seen.found;
        if (at != NoNode) {
            Node& again = nodes[at];
            if (!cheaper(moves, pushes, again))
                continue;
            again.moves = moves;
            again.pushes = pushes;
            again.parent = entry.parent;
            again.key = key;
        } else {
            if (seen.needless)
                continue;
            if (nodes.size() >= limits.maxStates)
                return giveUp(Limit::States);
            const std::size_t needed = bytesForNode();
            if (needed > limits.maxMemoryBytes)
                return giveUp(Limit::Memory);
            result.peakBytes = std::max(result.peakBytes, needed);
            nodes.push_back({key, entry.parent == Start ? NoNode : entry.parent, NoNode, moves, pushes});
            at = std::uint32_t(nodes.size() - 1);
            if (seen.first == NoNode) {
                placings.Insert(nodes, at);
            } else {
                nodes[at].sameBoxes = nodes[seen.first].sameBoxes;
                nodes[seen.first].sameBoxes = at;
            }
        }

        if (mode.wantsPatterns && nodes.size() >= mode.patternsAfter) {
            *mode.wantsPatterns = true;
            return stop(Verdict::Cancelled);
        }
        if (exact && !quickDone && mode.quickAfter > 0 && nodes.size() >= mode.quickAfter) {
            quickDone = true;
            SolverLimits quickLimits = limits;
            quickLimits.maxStates = QuickStates;
            quickLimits.maxMemoryBytes = limits.maxMemoryBytes - std::min(limits.maxMemoryBytes, bytes());
            SearchMode quickMode;
            quickMode.weight = QuickWeight;
            // Without the bound of groups: led by it, the quick search
            // found no end of the slowest generated level within its
            // positions; by the matching alone it finds one.
            const SolveResult quick = Search(level, start, quickLimits, cancel, {}, started, quickMode);
            result.peakBytes = std::max(result.peakBytes, bytes() + quick.peakBytes);
            if (quick.verdict == Verdict::Cancelled || quick.verdict == Verdict::NoSolution)
                return stop(quick.verdict); // no solution: every reachable position was searched
            if (quick.verdict == Verdict::Solved) {
                bounded = true;
                boundMoves = std::uint32_t(quick.moves.size());
                boundPushes = std::uint32_t(quick.pushes);
                queue.DropNoCheaperThan(boundMoves, boundPushes + 1); // all that costs more
            }
        }

        if ((++expanded & 255) == 0) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return stop(Verdict::Cancelled);
            if (std::chrono::steady_clock::now() - started > limits.maxTime)
                return giveUp(Limit::Time);
            if (progress)
                progress(nodes.size());
        }

        BoardCells board = Materialise(level, key);
        const int aimsLeft = level.aimCount - CountBoxes(key, level.aims);
        Walk(level, key, PlayerOf(key), walks);
        // Every push: from a cell the player can walk to, against a box.
        std::array<int, CellCount> boxes;
        int boxCount = 0;
        ForEachBox(key, [&](int cell) { boxes[std::size_t(boxCount++)] = cell; });
        bool matched = false;
        for (int b = 0; b < boxCount; ++b) {
            for (int dv = 0; dv < 4; ++dv) {
                const Direction d = Direction(dv);
                const int stand = Step(boxes[std::size_t(b)], Direction(d ^ 1));
                if (stand < 0 || walks.distance[std::size_t(stand)] < 0)
                    continue;
                const int distance = walks.distance[std::size_t(stand)];
                const MoveCheck check = CheckMove(board, stand % BoardColumns, stand / BoardColumns, d);
                if (check.kind != MoveKind::Push)
                    continue;
                // The push itself by the rules, tried on the board and undone.
                int aims = aimsLeft;
                const int boxCell = CellIndex(check.targetX, check.targetY);
                const int beyondCell = Step(boxCell, d);
                const CellCode savedBox = board[std::size_t(boxCell)];
                const CellCode savedBeyond = beyondCell >= 0 ? board[std::size_t(beyondCell)] : ceWall;
                const PushOutcome outcome = PushBoxCells(board, aims, d, check.targetX, check.targetY);
                board[std::size_t(boxCell)] = savedBox;
                if (beyondCell >= 0)
                    board[std::size_t(beyondCell)] = savedBeyond;
                const std::uint32_t nextMoves = moves + std::uint32_t(distance) + 1;
                const std::uint32_t nextPushes = pushes + (outcome.moved ? 1 : 0);
                if (outcome.checkFinished && aims <= 0) {
                    const bool better = goalParent == NoNode || nextMoves < goalMoves
                                        || (nextMoves == goalMoves && nextPushes < goalPushes);
                    const QueueEntry goal{nextMoves, nextPushes, nextMoves, NoNode, 0, 0, 0};
                    if (better) {
                        if (bytesForEntry(goal) > limits.maxMemoryBytes)
                            return giveUp(Limit::Memory);
                        goalParent = at;
                        goalMoves = nextMoves;
                        goalPushes = nextPushes;
                        goalStand = stand;
                        goalDir = dv;
                        // What waits at no less cost can never come out
                        // before this end, nor lead to a cheaper one.
                        if (exact)
                            queue.DropNoCheaperThan(goalMoves, goalPushes);
                        queue.push(goal);
                    }
                    continue;
                }
                if (!outcome.moved)
                    continue;
                const int box = CellIndex(check.targetX, check.targetY);
                const int to = Step(box, d);
                const Key next = Pushed(key, box, to);
                if (TooFewBoxesLeft(level, next, to))
                    continue;
                // Not queued when it cannot lead to a cheaper end than one
                // found already: one push lowers the estimate by one at
                // most, so that is known before the estimate is.
                const std::uint32_t lower = entry.estimate > 0 ? entry.estimate - 1 : 0;
                if (exact && noCheaperThanGoal(nextMoves + lower, nextPushes + lower))
                    continue;
                // Whether a stored position makes it needless or is there
                // already as cheaply is asked only when it comes out: asked
                // here too, for every push, the lookups cost more (they
                // wait on memory) than the entries they keep out of the
                // queue, and the positions searched are the same.
                std::uint32_t estimate;
                if (level.toEachAim.empty()) {
                    estimate = Estimate(level, next, pushed);
                } else {
                    if (!matched) {
                        matching.Solve(level.toEachAim, boxes.data(), boxCount);
                        matched = true;
                    }
                    estimate = matching.Moved(level.toEachAim, b, to, pushed);
                }
                if (estimate == Hopeless)
                    continue;
                std::uint32_t extra = 0;
                if (estimate > 0) {
                    const int steps = FirstPushSteps(level, next, box);
                    if (steps < 0)
                        continue; // no box can be pushed usefully any more
                    extra = std::uint32_t(steps);
                }
                if (exact && noCheaperThanGoal(nextMoves + estimate + extra, nextPushes + estimate))
                    continue;
                if (mode.patterns && estimate > 0) {
                    const std::uint32_t groups = mode.patterns->Bound(next);
                    if (groups == TriplePatterns::Never)
                        continue; // three boxes that can never get there
                    extra = std::max(extra, groups - std::min(groups, estimate));
                    if (exact && noCheaperThanGoal(nextMoves + estimate + extra, nextPushes + estimate))
                        continue;
                }
                const QueueEntry open{nextMoves + (estimate + extra) * mode.weight, nextPushes + estimate, nextMoves,
                                      at,
                                      std::uint32_t(stand),
                                      std::uint32_t(dv),
                                      estimate};
                if (bytesForEntry(open) > limits.maxMemoryBytes)
                    return giveUp(Limit::Memory);
                queue.push(open);
            }
        }
    }
    return stop(Verdict::NoSolution);
}

} // namespace

SolveResult SolvePosition(const BoardCells& cells, int playerCell, const SolverLimits& limits,
                          const std::atomic<bool>* cancel, const std::function<void(std::size_t)>& progress)
{
    const auto started = std::chrono::steady_clock::now();
    auto done = [&](SolveResult result, const std::string& problem) {
        result.problem = problem;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return result;
    };
    StaticLevel level;
    Key start;
    std::string problem;
    if (playerCell >= CellCount || !ReadLevel(cells, level, start, problem, playerCell)) {
        SolveResult invalid;
        invalid.verdict = Verdict::Invalid;
        return done(invalid, problem);
    }
    PrepareTables(level);

    SearchMode mode;
    mode.quickAfter = QuickStates;
    const bool groups = TriplePatterns::Applies(level)
                        && TriplePatterns::BytesToBuild(level) <= limits.maxMemoryBytes / 4;
    bool wantsPatterns = groups && limits.groupBoundAfter == 0;
    std::size_t firstPeak = 0;
    if (!wantsPatterns) {
        if (groups) {
            mode.patternsAfter = limits.groupBoundAfter;
            mode.wantsPatterns = &wantsPatterns;
        }
        const SolveResult result = Search(level, start, limits, cancel, progress, started, mode);
        if (!wantsPatterns)
            return done(result, problem);
        firstPeak = result.peakBytes;
    }

    // A longer search: again from the start, with the bound of groups of
    // three boxes. Its positions are counted; those of the first few
    // moments, searched again, are not.
    TriplePatterns patterns;
    mode.wantsPatterns = nullptr;
    if (patterns.Build(level, cancel, started + limits.maxTime)) {
        mode.patterns = &patterns;
    } else if (cancel && cancel->load()) {
        SolveResult cancelled;
        cancelled.verdict = Verdict::Cancelled;
        return done(cancelled, problem);
    } // else out of time: the search says so, and how far it got

    SolveResult result = Search(level, start, limits, cancel, progress, started, mode);
    result.peakBytes = std::max({firstPeak, TriplePatterns::BytesToBuild(level), result.peakBytes});
    return done(result, problem);
}

SolverLimits InteractiveLimits()
{
    SolverLimits limits;
    limits.maxTime = std::chrono::minutes(10); // the user may cancel sooner
    return limits;
}

std::string ProgressText(std::size_t states, double seconds)
{
    std::string text = "Checking the level: " + std::to_string(states) + " positions searched";
    if (seconds > 0.05)
        text += ", " + std::to_string(std::llround(double(states) / seconds)) + " a second";
    return text;
}

std::string VerdictText(const SolveResult& result)
{
    switch (result.verdict) {
    case Verdict::Solved: {
        std::string text = "Solvable in " + Plural(int(result.moves.size()), "move", "moves") + " ("
                           + Plural(result.pushes, "push", "pushes") + ").";
        if (!result.problem.empty()) {
            std::string note = result.problem;
            note[0] = char(note[0] - 'a' + 'A');
            text += " " + note + ".";
        }
        return text;
    }
    case Verdict::NoSolution:
        return "No solution exists.";
    case Verdict::GaveUp: {
        std::string text = "Gave up after " + std::to_string(result.states) + " states";
        if (!result.limit.empty())
            text += " (" + result.limit + ")";
        if (result.movesAtLeast > 0)
            text += "; every solution takes at least " + Plural(result.movesAtLeast, "move", "moves");
        if (result.movesAtMost > 0)
            text += "; one of " + Plural(result.movesAtMost, "move", "moves") + " was found";
        return text + ".";
    }
    case Verdict::Cancelled:
        return "The check was cancelled after " + std::to_string(result.states) + " states.";
    case Verdict::Invalid:
        return "This level cannot be solved: " + result.problem + ".";
    }
    return {};
}

} // namespace tamblox

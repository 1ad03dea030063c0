#include "solver/Solver.h"

#include "rules/Moves.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <queue>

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

struct Key {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    bool operator==(const Key&) const = default;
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
    k.hi = (k.hi & ((std::uint64_t(1) << PlayerShift) - 1)) | (std::uint64_t(cell) << PlayerShift);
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
    std::vector<std::array<std::int16_t, CellCount>> toEachAim;
    int aimCount = 0;
    int boxCount = 0;
    // Where a step of the player leads when no box is in the way, as
    // CheckMove allows it on the board without boxes; -1 where it does not.
    // With boxes a step is the same unless its target holds a box.
    std::array<std::array<std::int8_t, 4>, CellCount> step{};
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

constexpr std::int16_t Unreachable = 0x3FFF;

// For every cell, the fewest pushes that could bring a box from it onto an
// aim (or onto the one aim given); Unreachable for a dead cell, from which no box can ever reach one.
// The pushes counted here are all those the rules could allow if no other
// box were in the way and the player could stand anywhere that is no wall:
// a box on a one-way tile goes only the tile's way, a box enters a one-way
// tile only in its direction, and the player pushes from a one-way tile only
// in its direction. So every real push is one of them, the count is a lower
// bound in every position, and what it calls dead is dead in every position.
std::array<std::int16_t, CellCount> PushDistances(const BoardCells& cells, int onlyAim = -1)
{
    auto canPush = [&](int from, Direction d) {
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
    };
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
            if (from >= 0 && distance[std::size_t(from)] == Unreachable && canPush(from, d)) {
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

// ---- the level as the search takes it ---------------------------------------------

// The level as the game reads it (the last player cell places the player):
// its static part and the start position. False, and the reason, for a
// level that cannot be played; otherwise `remark` says when the game counts
// the level as won at the first push against a box.
bool ReadLevel(const BoardCells& cells, StaticLevel& level, Key& start, std::string& remark)
{
    int players = 0, player = -1, goals = 0;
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

// The distances, the player's steps and the dead cells of a level.
void PrepareTables(StaticLevel& level)
{
    level.toAim = PushDistances(level.cells);
    // Matching boxes to aims costs boxes * aims * 2^aims steps a position.
    if (level.aimCount > 0 && level.aimCount <= 8
        && std::size_t(level.boxCount) * std::size_t(level.aimCount) << level.aimCount <= 16384)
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
        if (level.toAim[std::size_t(cell)] == Unreachable && level.cells[std::size_t(cell)] != ceWall)
            level.dead.Set(cell);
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

// ---- the search --------------------------------------------------------------------------

constexpr std::uint32_t NoNode = 0xFFFFFFFFu;

struct Node {
    Key key;
    std::uint32_t parent = NoNode;
    std::uint32_t moves = 0;
    std::uint32_t pushes = 0;
    std::uint8_t stand = 0; // where the player stood for the push that led here
    std::uint8_t dir = 0;   // and its direction
    bool closed = false;
    std::uint32_t estimate = 0; // Estimate of its position
};

// Open addressing over node indices; grows at half load.
class NodeTable {
public:
    NodeTable() : slots_(1 << 12, NoNode) {}
    std::size_t Bytes() const { return slots_.size() * sizeof(std::uint32_t); }
    // What a table of `count` nodes takes on top of what it has, while it
    // grows (the old slots live until all are placed anew).
    std::size_t GrowthBytes(std::size_t count) const { return count * 2 > slots_.size() ? Bytes() * 2 : 0; }

    // The index of the node with this key, or NoNode.
    std::uint32_t Find(const std::vector<Node>& nodes, const Key& key) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
            const std::uint32_t at = slots_[i];
            if (at == NoNode || nodes[at].key == key)
                return at;
        }
    }
    void Insert(const std::vector<Node>& nodes, std::uint32_t index)
    {
        if ((nodes.size()) * 2 > slots_.size())
            Grow(nodes);
        Place(nodes[index].key, index);
    }

private:
    void Place(const Key& key, std::uint32_t index)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = HashOf(key) & mask;
        while (slots_[i] != NoNode)
            i = (i + 1) & mask;
        slots_[i] = index;
    }
    void Grow(const std::vector<Node>& nodes)
    {
        std::vector<std::uint32_t> old(slots_.size() * 2, NoNode);
        old.swap(slots_);
        for (std::uint32_t at : old)
            if (at != NoNode)
                Place(nodes[at].key, at);
    }
    std::vector<std::uint32_t> slots_;
};

// What appending one element to a vector takes on top of what it has: a
// full vector moves into a block twice as large, and the old block lives
// until the move is done.
std::size_t GrowthBytes(std::size_t size, std::size_t capacity, std::size_t element)
{
    return size < capacity ? 0 : std::max<std::size_t>(capacity, 1) * 2 * element;
}

// Ordered by the estimated total (moves, then pushes); among equals the
// deeper position first.
struct QueueEntry {
    std::uint32_t moves;  // so far plus the estimate of what is left
    std::uint32_t pushes; // likewise
    std::uint32_t depth;  // moves so far
    std::uint32_t node;   // NoNode: the goal
    bool operator>(const QueueEntry& o) const
    {
        if (moves != o.moves)
            return moves > o.moves;
        if (pushes != o.pushes)
            return pushes > o.pushes;
        if (depth != o.depth)
            return depth < o.depth;
        return node > o.node;
    }
};

// The open positions, cheapest first; a heap over a vector whose size in
// memory can be told.
class OpenQueue {
public:
    bool empty() const { return heap_.empty(); }
    std::size_t size() const { return heap_.size(); }
    std::size_t capacity() const { return heap_.capacity(); }
    const QueueEntry& top() const { return heap_.front(); }
    void push(const QueueEntry& entry)
    {
        heap_.push_back(entry);
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    }
    void pop()
    {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        heap_.pop_back();
    }

private:
    std::vector<QueueEntry> heap_;
};

constexpr std::uint32_t Hopeless = 0xFFFFFFFFu;

// A lower bound on the pushes still needed, and so on the moves; Hopeless
// when the boxes cannot cover the aims at all. With few aims: the cheapest
// way to give every aim a box of its own, by push distances. Otherwise the
// sum of the smallest push distances to any aim of as many boxes as there
// are aims. One push changes either by at most one, which keeps the
// search's order exact.
std::uint32_t Estimate(const StaticLevel& level, const Key& key)
{
    std::array<int, CellCount> boxes;
    int count = 0;
    ForEachBox(key, [&](int cell) { boxes[std::size_t(count++)] = cell; });
    if (!level.toEachAim.empty()) {
        const int aims = int(level.toEachAim.size());
        std::array<std::uint32_t, 256> best;
        best.fill(Hopeless);
        best[0] = 0;
        const unsigned full = (1u << aims) - 1;
        for (int b = 0; b < count; ++b) {
            const int cell = boxes[std::size_t(b)];
            // Masks downwards, so that each box takes at most one aim.
            for (int mask = int(full); mask >= 0; --mask) {
                if (best[std::size_t(mask)] == Hopeless)
                    continue;
                for (int a = 0; a < aims; ++a) {
                    if (mask & (1 << a))
                        continue;
                    const std::int16_t d = level.toEachAim[std::size_t(a)][std::size_t(cell)];
                    if (d == Unreachable)
                        continue;
                    std::uint32_t& to = best[std::size_t(mask | (1 << a))];
                    to = std::min(to, best[std::size_t(mask)] + std::uint32_t(d));
                }
            }
        }
        return best[full];
    }
    std::array<std::int16_t, CellCount> distances;
    for (int b = 0; b < count; ++b)
        distances[std::size_t(b)] = level.toAim[std::size_t(boxes[std::size_t(b)])];
    const int needed = std::min(count, level.aimCount);
    std::partial_sort(distances.begin(), distances.begin() + needed, distances.begin() + count);
    std::uint32_t sum = 0;
    for (int i = 0; i < needed; ++i) {
        if (distances[std::size_t(i)] == Unreachable)
            return Hopeless;
        sum += std::uint32_t(distances[std::size_t(i)]);
    }
    return sum;
}

// Shortest walks of the player from `from` over the board (no pushes):
// the distance of every cell, -1 where the player cannot go, and the
// direction of the last step into each cell.
struct Walks {
    std::array<std::int16_t, CellCount> distance;
    std::array<std::uint8_t, CellCount> via;
};

void Walk(const StaticLevel& level, const Key& key, int from, Walks& w)
{
    w.distance.fill(-1);
    std::array<int, CellCount> queue;
    std::size_t head = 0, tail = 0;
    w.distance[std::size_t(from)] = 0;
    queue[tail++] = from;
    while (head < tail) {
        const int cell = queue[head++];
        for (int dv = 0; dv < 4; ++dv) {
            const int to = level.step[std::size_t(cell)][std::size_t(dv)];
            if (to < 0 || w.distance[std::size_t(to)] >= 0 || HasBox(key, to))
                continue;
            w.distance[std::size_t(to)] = std::int16_t(w.distance[std::size_t(cell)] + 1);
            w.via[std::size_t(to)] = std::uint8_t(dv);
            queue[tail++] = to;
        }
    }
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
std::vector<Direction> RebuildMoves(const StaticLevel& level, const std::vector<Node>& nodes, std::uint32_t goalParent,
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
        pushFrom(chain[i - 1], nodes[chain[i]].stand, nodes[chain[i]].dir);
    pushFrom(goalParent, goalStand, goalDir);
    return moves;
}

} // namespace


SolveResult SolveLevel(const BoardCells& cells, const SolverLimits& limits, const std::atomic<bool>* cancel,
                       const std::function<void(std::size_t)>& progress)
{
    const auto started = std::chrono::steady_clock::now();
    SolveResult result;
    auto finish = [&](Verdict verdict) {
        result.verdict = verdict;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return result;
    };

    StaticLevel level;
    Key start;
    if (!ReadLevel(cells, level, start, result.problem))
        return finish(Verdict::Invalid);
    PrepareTables(level);

    std::vector<Node> nodes;
    NodeTable table;
    OpenQueue queue;
    const std::uint32_t startEstimate = Estimate(level, start);
    if (startEstimate == Hopeless) {
        result.states = 1;
        return finish(Verdict::NoSolution);
    }
    nodes.push_back({start, NoNode, 0, 0, 0, 0, false, startEstimate});
    table.Insert(nodes, 0);
    queue.push({startEstimate, startEstimate, 0, 0});

    // The goal: the push that ends the level, from the node it leaves.
    std::uint32_t goalParent = NoNode, goalMoves = 0, goalPushes = 0;
    int goalStand = 0, goalDir = 0;

    auto bytes = [&] {
        return nodes.capacity() * sizeof(Node) + table.Bytes() + queue.capacity() * sizeof(QueueEntry);
    };
    // The memory the search would take at its largest while it stores one
    // more position (newNode) or queues one more entry: counted before
    // anything grows, so that the limit holds for the whole process.
    auto bytesForOneMore = [&](bool newNode) {
        std::size_t more = GrowthBytes(queue.size(), queue.capacity(), sizeof(QueueEntry));
        if (newNode)
            more += GrowthBytes(nodes.size(), nodes.capacity(), sizeof(Node)) + table.GrowthBytes(nodes.size() + 1);
        return bytes() + more;
    };
    // Every end of the search: how many positions and how much memory it took.
    auto stop = [&](Verdict verdict) {
        result.states = nodes.size();
        result.peakBytes = std::max(result.peakBytes, bytes());
        return finish(verdict);
    };
    Walks walks;
    std::size_t expanded = 0;
    while (!queue.empty()) {
        const QueueEntry entry = queue.top();
        queue.pop();
        if (entry.node == NoNode) {
            // The cheapest thing left is the end of the level.
            result.moves = RebuildMoves(level, nodes, goalParent, goalStand, goalDir);
            result.pushes = int(goalPushes);
            return stop(Verdict::Solved);
        }
        // Positions come out cheapest first by (moves, pushes) with the
        // estimate added, and a closed one is never opened again: the
        // estimate falls by at most one per push while the moves rise by at
        // least one, so along any path the order never decreases, and the
        // first time a position is taken out it is by its cheapest path.
        Node& node = nodes[entry.node];
        if (node.closed || entry.moves != node.moves + node.estimate || entry.pushes != node.pushes + node.estimate)
            continue;
        node.closed = true;
        const Key key = node.key;
        const std::uint32_t moves = node.moves, pushes = node.pushes;

        if ((++expanded & 255) == 0) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return stop(Verdict::Cancelled);
            if (std::chrono::steady_clock::now() - started > limits.maxTime)
                return stop(Verdict::GaveUp);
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
                // The push itself by the rules.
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
                    if (better) {
                        if (bytesForOneMore(false) > limits.maxMemoryBytes)
                            return stop(Verdict::GaveUp);
                        goalParent = entry.node;
                        goalMoves = nextMoves;
                        goalPushes = nextPushes;
                        goalStand = stand;
                        goalDir = dv;
                        queue.push({nextMoves, nextPushes, nextMoves, NoNode});
                    }
                    continue;
                }
                if (!outcome.moved)
                    continue;
                const int box = CellIndex(check.targetX, check.targetY);
                const int to = Step(box, d);
                Key next = key;
                SetBox(next, box, false);
                SetBox(next, to, true);
                SetPlayer(next, box);

                if (TooFewBoxesLeft(level, next, to))
                    continue;

                const std::uint32_t found = table.Find(nodes, next);
                if (found == NoNode) {
                    const std::size_t needed = bytesForOneMore(true);
                    if (nodes.size() >= limits.maxStates || needed > limits.maxMemoryBytes)
                        return stop(Verdict::GaveUp);
                    result.peakBytes = std::max(result.peakBytes, needed);
                    const std::uint32_t estimate = Estimate(level, next);
                    if (estimate == Hopeless)
                        continue;
                    nodes.push_back({next, entry.node, nextMoves, nextPushes, std::uint8_t(stand), std::uint8_t(dv),
                                     false, estimate});
                    table.Insert(nodes, std::uint32_t(nodes.size() - 1));
                    queue.push({nextMoves + estimate, nextPushes + estimate, nextMoves, std::uint32_t(nodes.size() - 1)});
                } else {
                    Node& seen = nodes[found];
                    if (!seen.closed && (nextMoves < seen.moves || (nextMoves == seen.moves && nextPushes < seen.pushes))) {
                        if (bytesForOneMore(false) > limits.maxMemoryBytes)
                            return stop(Verdict::GaveUp);
                        seen.moves = nextMoves;
                        seen.pushes = nextPushes;
                        seen.parent = entry.node;
                        seen.stand = std::uint8_t(stand);
                        seen.dir = std::uint8_t(dv);
                        queue.push({nextMoves + seen.estimate, nextPushes + seen.estimate, nextMoves, found});
                    }
                }
            }
        }
    }
    return stop(Verdict::NoSolution);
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
    case Verdict::GaveUp:
        return "Gave up after " + std::to_string(result.states) + " states.";
    case Verdict::Cancelled:
        return "The check was cancelled after " + std::to_string(result.states) + " states.";
    case Verdict::Invalid:
        return "This level cannot be solved: " + result.problem + ".";
    }
    return {};
}

} // namespace tamblox

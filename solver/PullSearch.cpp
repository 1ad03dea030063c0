/*
 * Finds the fewest moves to a win by working backwards from the boxes on their aims. The
 * constructor renumbers the cells that are no wall as room cells, so that the boxes fit one 64-bit
 * word, and asks the rules once for the step and push tables. Run then fills a hash table layer by
 * layer, taking moves back through those tables, while MovesFrom plays the same tables forwards.
 * The queries for distances, solutions and stuck shares read what Run left behind, so Run has to
 * come first; LevelOf and PositionOf translate between boards and positions and need only the
 * room.
 */
#include "solver/PullSearch.h"

#include "levelfile/LevelFile.h"
#include "rules/Moves.h"
#include "solver/LevelTables.h"

#include <algorithm>
#include <bit>

namespace tamblox {

namespace {

bool Has(std::uint64_t boxes, int cell) { return (boxes >> cell) & 1u; }
std::uint64_t Bit(int cell) { return std::uint64_t(1) << cell; }

std::uint64_t HashOf(std::uint64_t boxes, int player)
{
    std::uint64_t h = boxes * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(player) + 0x632BE59BD9B4E019ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    // The slot is taken from the low bits, so the high bits are folded down into them once more.
    return h ^ (h >> 32);
}

// What the rules do with a move from `from` in direction d on the board.
MoveResult RulesMove(const BoardCells& board, int from, Direction d)
{
    PlayState state;
    state.board = board;
    state.playerX = from % BoardColumns;
    state.playerY = from / BoardColumns;
    state.aimsLeft = 1;
    return ApplyMove(state, d);
}

} // namespace

PullSearch::PullSearch(const BoardCells& ground) : ground_(ground)
{
    // Walls keep -1, which next_ later takes over as "no cell there".
    roomOf_.fill(-1);
    for (int cell = 0; cell < CellCount; ++cell) {
        if (ground[std::size_t(cell)] == ceWall)
            continue;
        // A 65th open cell has no bit left in the box word. Leaving here keeps ready_ false, and
        // Run then refuses to search.
        if (boardOf_.size() == 64)
            return;
        roomOf_[std::size_t(cell)] = int(boardOf_.size());
        boardOf_.push_back(cell);
        if (ground[std::size_t(cell)] == ceAim)
            aims_ |= Bit(roomOf_[std::size_t(cell)]);
    }
    const std::size_t n = boardOf_.size();
    next_.assign(n, {-1, -1, -1, -1});
    walk_.assign(n, {-1, -1, -1, -1});
    push_.assign(n, {false, false, false, false});
    for (std::size_t r = 0; r < n; ++r) {
        const int cell = boardOf_[r];
        for (int d = 0; d < 4; ++d) {
            const int target = Step(cell, Direction(d));
            if (target < 0)
                continue;
            // Stays -1 both at the board's edge and before a wall, so later code needs only one
            // test for either.
            next_[r][std::size_t(d)] = roomOf_[std::size_t(target)];
            if (next_[r][std::size_t(d)] < 0)
                continue;
            const MoveResult step = RulesMove(ground, cell, Direction(d));
            if (step.stepped && !step.pushed)
                walk_[r][std::size_t(d)] = next_[r][std::size_t(d)];
            // The box is tried alone on the board, so push_ says nothing of a second box behind
            // it; whoever reads push_ checks that cell as well. The entry belongs to the cell the
            // player pushes from, not to the box's cell.
            BoardCells withBox = ground;
            withBox[std::size_t(target)] = BoxOn(ground[std::size_t(target)]);
            const MoveResult push = RulesMove(withBox, cell, Direction(d));
            push_[r][std::size_t(d)] = push.pushed && push.stepped;
        }
    }
    ready_ = aims_ != 0;
}

const PullSearch::Entry* PullSearch::Find(const PullPosition& position) const
{
    if (table_.empty())
        return nullptr;
    const std::size_t mask = table_.size() - 1;
    // Linear probing: an unused slot proves the position absent, since entries are not removed one
    // by one. The loop ends because Insert keeps some slots unused.
    for (std::size_t i = HashOf(position.boxes, position.player) & mask;; i = (i + 1) & mask) {
        const Entry& e = table_[i];
        if (!e.used)
            return nullptr;
        if (e.boxes == position.boxes && e.player == position.player)
            return &e;
    }
}

void PullSearch::Grow()
{
    // Sizes are 1024 doubled again and again, so size - 1 works as a bit mask. Entries move to new
    // slots here, which makes pointers from Find and Insert invalid.
    std::vector<Entry> old(std::max<std::size_t>(1024, table_.size() * 2));
    old.swap(table_);
    const std::size_t mask = table_.size() - 1;
    for (const Entry& e : old) {
        if (!e.used)
            continue;
        std::size_t i = HashOf(e.boxes, e.player) & mask;
        while (table_[i].used)
            i = (i + 1) & mask;
        table_[i] = e;
    }
}

PullSearch::Entry* PullSearch::Insert(const PullPosition& position, bool& added)
{
    // Grows before the table is more than seven tenths full: with 1024 slots 716 entries fit, and
    // the next call grows it, as 717 * 10 is above 1024 * 7. The empty table gets its first slots
    // the same way.
    if ((count_ + 1) * 10 > table_.size() * 7)
        Grow();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = HashOf(position.boxes, position.player) & mask;; i = (i + 1) & mask) {
        Entry& e = table_[i];
        if (!e.used) {
            e.used = 1;
            e.boxes = position.boxes;
            e.player = std::uint8_t(position.player);
            ++count_;
            added = true;
            return &e;
        }
        if (e.boxes == position.boxes && e.player == position.player) {
            added = false;
            return &e;
        }
    }
}

bool PullSearch::Run(std::size_t maxPositions, const std::atomic<bool>* cancel)
{
    table_.clear();
    count_ = 0;
    complete_ = false;
    // With -1 no stored entry passes as known, so the queries find nothing until a layer is whole.
    farthest_ = -1;
    if (!ready_)
        return false;
    std::vector<PullPosition> layer, nextLayer;
    // Layer 0 holds a solved position for each cell the player can stand on beside the boxes.
    // Their moves and pushes stay at the entry's default of 0.
    for (int q = 0; q < RoomCells(); ++q) {
        if (Has(aims_, q))
            continue;
        bool added = false;
        Insert({aims_, q}, added);
        layer.push_back({aims_, q});
    }
    // A position reached first in the next layer keeps the fewest pushes of
    // every way into it from this layer.
    const auto reach = [&](const PullPosition& before, int moves, int pushes) {
        bool added = false;
        // Entries of earlier layers have fewer moves and are left as they are; only one added for
        // this same layer can still have its pushes lowered.
        Entry* e = Insert(before, added);
        if (added) {
            e->moves = std::uint16_t(moves);
            e->pushes = std::uint16_t(pushes);
            nextLayer.push_back(before);
        } else if (e->moves == moves && e->pushes > pushes) {
            e->pushes = std::uint16_t(pushes);
        }
    };
    std::size_t expanded = 0;
    for (int moves = 0; !layer.empty(); ++moves) {
        // The layer is whole once the loop comes here, because a round cut short returns before
        // the swap.
        farthest_ = moves;
        if (count_ >= maxPositions)
            return false;
        nextLayer.clear();
        for (const PullPosition& at : layer) {
            // Copied out rather than kept as a pointer, since reach may grow the table. The number
            // is final: every position of the layer before has already been expanded.
            const int pushes = Find(at)->pushes;
            for (int d = 0; d < 4; ++d) {
                const std::size_t dir = std::size_t(d);
                // The cell from which a move in direction d comes here.
                const int from = next_[std::size_t(at.player)][std::size_t(Opposite(Direction(d)))];
                // The player must have stood on a free room cell before the move, whichever kind
                // of move it was.
                if (from < 0 || Has(at.boxes, from))
                    continue;
                // A step taken back.
                if (walk_[std::size_t(from)][dir] == at.player)
                    reach({at.boxes, from}, moves + 1, pushes);
                // A push taken back: the box beyond the player goes back
                // to the player's cell.
                const int beyond = next_[std::size_t(at.player)][dir];
                // Tried besides the step, as both can lead here. For a push to the right along
                // cells 9, 10, 11 that ends with the player on 10 and the box on 11, the position
                // before has the player on 9 and the box on 10.
                if (beyond >= 0 && Has(at.boxes, beyond) && push_[std::size_t(from)][dir])
                    reach({(at.boxes & ~Bit(beyond)) | Bit(at.player), from}, moves + 1, pushes + 1);
            }
            // Entries of the unfinished layer stay in the table with farthest_ + 1 moves, and
            // their pushes may not be the fewest yet; the queries leave them out by comparing with
            // farthest_. The cancel flag is read once in 4096 positions.
            if (count_ > maxPositions || (cancel && (++expanded & 0xFFF) == 0 && *cancel))
                return false; // the next layer is not whole
        }
        layer.swap(nextLayer);
    }
    // An empty layer means no move back leads to anything new, so a position missing from the
    // table cannot be won.
    complete_ = true;
    return true;
}

std::optional<PullSearch::Distance> PullSearch::DistanceOf(const PullPosition& position) const
{
    const Entry* e = Find(position);
    if (!e || e->moves > farthest_)
        return std::nullopt;
    return Distance{e->moves, e->pushes};
}

std::vector<PullPosition> PullSearch::PositionsFrom(int leastMoves) const
{
    // The positions come in the order of the table's slots, not sorted by moves.
    std::vector<PullPosition> found;
    for (const Entry& e : table_)
        if (e.used && e.moves >= leastMoves && e.moves <= farthest_)
            found.push_back({e.boxes, e.player});
    return found;
}

std::vector<ForwardMove> PullSearch::MovesFrom(const PullPosition& position) const
{
    std::vector<ForwardMove> moves;
    for (int d = 0; d < 4; ++d) {
        const std::size_t dir = std::size_t(d);
        const int to = next_[std::size_t(position.player)][dir];
        if (to < 0)
            continue;
        ForwardMove move;
        move.direction = Direction(d);
        if (Has(position.boxes, to)) {
            const int beyond = next_[std::size_t(to)][dir];
            // push_ was asked with the cell behind the box free, so a second box there has to be
            // ruled out here.
            if (!push_[std::size_t(position.player)][dir] || beyond < 0 || Has(position.boxes, beyond))
                continue;
            move.push = true;
            move.boxFrom = to;
            move.boxTo = beyond;
            move.to = {(position.boxes & ~Bit(to)) | Bit(beyond), to};
        } else if (walk_[std::size_t(position.player)][dir] == to) {
            move.to = {position.boxes, to};
        } else {
            continue;
        }
        moves.push_back(move);
    }
    return moves;
}

std::optional<PullSolution> PullSearch::SolutionFrom(const PullPosition& start) const
{
    std::optional<Distance> left = DistanceOf(start);
    if (!left)
        return std::nullopt;
    PullSolution solution;
    // The bits of a position do not tell boxes apart. Numbering them by their starting cells and
    // carrying the numbers along shows which box each push moves.
    std::array<int, 64> boxAt{};
    boxAt.fill(-1);
    int boxes = 0;
    for (int r = 0; r < RoomCells(); ++r)
        if (Has(start.boxes, r))
            boxAt[std::size_t(r)] = boxes++;
    std::vector<bool> moved(std::size_t(boxes), false), used(std::size_t(RoomCells()), false);
    PullPosition at = start;
    const auto mark = [&](const PullPosition& p) {
        used[std::size_t(p.player)] = true;
        for (int r = 0; r < RoomCells(); ++r)
            if (Has(p.boxes, r))
                used[std::size_t(r)] = true;
    };
    mark(at);
    int lastBox = -1, lastBoxCell = -1;
    while (left->moves > 0) {
        std::optional<ForwardMove> chosen;
        for (const ForwardMove& move : MovesFrom(at)) {
            // Both counts must go down exactly, which keeps the way on a best solution. With 12
            // moves and 5 pushes left, a push has to lead to 11 and 4, a step to 11 and 5.
            const std::optional<Distance> after = DistanceOf(move.to);
            if (!after || after->moves != left->moves - 1 || after->pushes != left->pushes - int(move.push))
                continue;
            // The same box again where that is as good; else the first found.
            if (!chosen || (move.push && move.boxFrom == lastBoxCell))
                chosen = move;
        }
        if (!chosen)
            return std::nullopt; // the layers disagree with the moves: never so
        if (chosen->push) {
            const int box = boxAt[std::size_t(chosen->boxFrom)];
            boxAt[std::size_t(chosen->boxFrom)] = -1;
            boxAt[std::size_t(chosen->boxTo)] = box;
            // The first push is no change. Pushing box 0, 0, 1 and then 0 again counts two.
            if (lastBox >= 0 && box != lastBox)
                ++solution.boxChanges;
            lastBox = box;
            lastBoxCell = chosen->boxTo;
            moved[std::size_t(box)] = true;
            ++solution.pushes;
        }
        solution.moves.push_back(chosen->direction);
        at = chosen->to;
        mark(at);
        left = DistanceOf(at);
    }
    solution.everyBoxMoves = std::all_of(moved.begin(), moved.end(), [](bool m) { return m; });
    for (int r = 0; r < RoomCells(); ++r)
        if (used[std::size_t(r)])
            solution.usedCells.push_back(BoardCellOf(r));
    return solution;
}

double PullSearch::StuckShare(const PullPosition& start, const std::vector<Direction>& moves) const
{
    const auto winnable = [&](const PullPosition& p) {
        const Entry* e = Find(p);
        if (e && e->moves <= farthest_)
            return true;
        // In an incomplete search a missing position may still be winnable. Nothing counts as lost
        // then, and the share comes out as 0.
        return !complete_;
    };
    std::size_t all = 0, dead = 0;
    PullPosition at = start;
    for (const Direction d : moves) {
        const std::vector<ForwardMove> here = MovesFrom(at);
        const auto move = std::find_if(here.begin(), here.end(), [&](const ForwardMove& m) { return m.direction == d; });
        // A move the rules do not allow here ends the walk; the share then covers the pushes
        // counted so far.
        if (move == here.end())
            break;
        // Steps leave the boxes alone and so open no new box placing; counting at the pushes keeps
        // a long walk from weighing the same choices again and again.
        if (move->push) {
            // Every push from the player's region before this one.
            std::vector<bool> seen(std::size_t(RoomCells()), false);
            std::vector<int> open{at.player};
            seen[std::size_t(at.player)] = true;
            while (!open.empty()) {
                const int cell = open.back();
                open.pop_back();
                // Steps widen the region and pushes are only counted, not followed. As seen lets
                // each cell in once, a push from a given cell and direction counts once per
                // region.
                for (const ForwardMove& m : MovesFrom({at.boxes, cell})) {
                    if (m.push) {
                        ++all;
                        dead += !winnable(m.to);
                    } else if (!seen[std::size_t(m.to.player)]) {
                        seen[std::size_t(m.to.player)] = true;
                        open.push_back(m.to.player);
                    }
                }
            }
        }
        at = move->to;
    }
    // Without any push there is nothing to divide by. Otherwise 3 losing pushes out of 12 give
    // 0.25.
    return all == 0 ? 0.0 : double(dead) / double(all);
}

std::optional<BoardCells> PullSearch::LevelOf(const PullPosition& position) const
{
    BoardCells cells = ground_;
    for (int r = 0; r < RoomCells(); ++r) {
        CellCode& c = cells[std::size_t(BoardCellOf(r))];
        if (Has(position.boxes, r)) {
            if (IsOneWayTile(c))
                return std::nullopt;
            c = BoxOn(c);
        }
    }
    CellCode& player = cells[std::size_t(BoardCellOf(position.player))];
    // Tested after the boxes are placed, so it also turns down a player on a box's cell, besides
    // aims and one-way tiles.
    if (player != ceFloor)
        return std::nullopt;
    player = cePlayer;
    return cells;
}

std::optional<PullPosition> PullSearch::PositionOf(const BoardCells& cells) const
{
    const GameBoard board = GameBoardOf(cells);
    if (!board.hasPlayer)
        return std::nullopt;
    PullPosition position;
    for (int cell = 0; cell < CellCount; ++cell) {
        const CellCode c = board.cells[std::size_t(cell)];
        // The ground must match on the whole board, walls included, because room cell numbers mean
        // something only for this search's own room.
        if (GroundUnder(c) != ground_[std::size_t(cell)])
            return std::nullopt;
        if (HoldsBox(c))
            position.boxes |= Bit(roomOf_[std::size_t(cell)]);
    }
    position.player = roomOf_[std::size_t(CellIndex(board.playerX, board.playerY))];
    if (position.player < 0)
        return std::nullopt;
    return position;
}

} // namespace tamblox

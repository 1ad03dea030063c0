// The search: a position taken from the queue, stored, and expanded push by push.
#include "solver/Search.h"

#include "solver/Answers.h"
#include "solver/MemoryBudget.h"
#include "solver/Deadlocks.h"

#include <algorithm>
#include <cassert>

namespace tamblox {

namespace {

// The entry's parent for the start position, which no push leads to.
constexpr std::uint32_t Start = NoNode - 1;

// The limits, with no more positions than the store holds for the level.
SolverLimits WithinStore(SolverLimits limits, const LevelTables& level)
{
    limits.maxStates = std::min(limits.maxStates, NodeStore::MostNodes(NodeStore::BoxCells(level)));
    return limits;
}

} // namespace

Search::Search(const LevelTables& level, const Position& start, const SolverLimits& limits,
               const std::atomic<bool>* cancel, const std::function<void(std::size_t)>& progress,
               std::chrono::steady_clock::time_point started, const SearchMode& mode)
    : level_(level), start_(start), limits_(WithinStore(limits, level)), cancel_(cancel), progress_(progress), started_(started),
      mode_(mode), exact_(mode.weight == 1), byPushes_(limits.optimise == Optimise::Pushes), matching_(level)
{
    // The bound of groups counts moves: only the exact search in moves has
    // it (the search by pushes and the quick search skip it).
    assert(!mode.groupBound || (exact_ && !byPushes_));
    slack_.fill(-1);
    nodes_.SetBoxCells(NodeStore::BoxCells(level));
    // Within a limit of positions, early enough to leave room for it.
    nextQuickAt_ = mode.quickAfter > 0 ? std::max<std::size_t>(1, std::min(mode.quickAfter, limits_.maxStates / 4)) : 0;
    quickSpacing_ = std::max<std::size_t>(1, std::min(QuickAfter, limits_.maxStates / 4));
    if (mode.known && !mode.known->moves.empty()) {
        quickEnd_ = Cost{std::uint32_t(mode.known->moves.size()), std::uint32_t(mode.known->pushes)};
        quickMoves_ = mode.known->moves;
        result_.firstFoundSeconds = mode.known->firstFoundSeconds;
        result_.firstFoundMoves = mode.known->firstFoundMoves;
    }
}

Search::~Search()
{
    if (limits_.sharedMemory)
        limits_.sharedMemory->Give(reserved_);
}

// Positions come out cheapest first by their cost with the bounds added.
// The bounds never exceed what is still needed, so while a cheaper path to
// the end exists, some position on it waits in the queue with a total no
// larger than that path's. A position that comes out again is expanded
// again only when it comes more cheaply than before. So the end comes out
// by a cheapest path.
SearchEnd Search::Run()
{
    if (!QueueStart())
        return end_;
    while (!queue_.empty()) {
        const QueueEntry entry = queue_.pop();
        // The cheapest rank waiting is no more than the cheapest solution's.
        atLeast_ = std::max(atLeast_, entry.rank.first);
        if (entry.parent == NoNode) { // the cheapest thing left is the end of the level
            if (!mode_.goOn)
                break;
            PostFound(lastPush_.cost); // a quick search goes on for a cheaper one
            continue;
        }
        if (entry.stand == QueueEntry::ExpandAgain) {
            Next next = BetweenPositions();
            if (next == Next::Go)
                next = ExpandAgain(entry);
            if (next == Next::End)
                return end_;
            continue;
        }
        const Cost cost = CostOf(entry);
        const Position position = PositionOf(entry);
        if (!entry.grouped) {
            // Where the position is stored as cheaply already (or is
            // needless), it would be left out as it comes out again: the
            // bound of groups, which costs far more, is not asked.
            const Seen seen = LookUp(position, cost);
            if (seen.found != NoNode ? !Cheaper(cost, nodes_.CostAt(seen.found)) : seen.needless)
                continue;
            if (WithGroupBound(entry, cost, position) == Next::End)
                return end_;
            continue;
        }
        std::uint32_t at = NoNode;
        Next next = Store(position, cost, at);
        if (next == Next::Go)
            next = BetweenPositions();
        if (next == Next::Go) {
            floor_ = 0;
            const bool partly = exact_
                                && (nodes_.size() >= limits_.partlyAfter
                                    || (queue_.Bytes() > nodes_.Bytes() + placings_.Bytes()
                                        && Bytes() > limits_.maxMemoryBytes / PartlyFrom));
            ceiling_ = partly ? entry.rank.first + limits_.partlyWindow : NoRank;
            groupsFirst_ = groupsFirst_ || (partly && PastGroupsFirstAbove());
            next = Expand(at, position, cost, entry.pushEstimate);
        }
        if (next == Next::End)
            return end_;
    }
    // The end that came out; or, for a search that went on, the cheapest
    // it found, as nothing cheaper is left.
    if (lastPush_.from != NoNode) {
        result_.moves = Solution();
        result_.pushes = int(lastPush_.cost.pushes);
        return Stop(Verdict::Solved);
    }
    return Stop(Verdict::NoSolution);
}

// The start position in the queue; false when its bounds already prove
// that no solution exists.
bool Search::QueueStart()
{
    const std::uint32_t matched = matching_.Of(start_);
    const std::uint32_t pushEstimate = std::min(matched, QueueEntry::MaxPushEstimate);
    std::uint32_t moves = pushEstimate;
    bool hopeless = matched == MatchingBound::Hopeless;
    if (!hopeless && mode_.groupBound) {
        const std::uint32_t groups = mode_.groupBound->Of(start_);
        hopeless = groups == GroupBound::Never;
        moves = std::max(moves, groups);
    }
    if (hopeless) {
        result_.states = 1 + mode_.statesBefore;
        result_.verdict = Verdict::NoSolution;
        end_ = {result_, false};
        return false;
    }
    moves = std::min(moves, pushEstimate + QueueEntry::MaxExtra);
    queue_.push({EntryRank({0, 0}, pushEstimate, moves - pushEstimate), Start, 0, 0, pushEstimate, moves - pushEstimate});
    return true;
}

Cost Search::CostOf(const QueueEntry& entry) const
{
    const std::uint32_t moveBound = entry.pushEstimate + entry.extra;
    if (byPushes_)
        return {entry.rank.second - moveBound, entry.rank.first - entry.pushEstimate * mode_.weight};
    return {entry.rank.first - moveBound * mode_.weight, entry.rank.second - entry.pushEstimate};
}

Position Search::PositionOf(const QueueEntry& entry) const
{
    if (entry.parent == Start)
        return start_;
    const Direction d = Direction(entry.dir);
    const int box = Step(int(entry.stand), d);
    Position position = Pushed(nodes_.PositionOf(entry.parent), box, Step(box, d));
    SetReachedBy(position, int(entry.stand), d);
    return position;
}

// What the bound in moves adds to the pushes left once the bound of groups
// is counted: the larger of the two, kept within an entry's field.
std::uint32_t Search::WithGroups(std::uint32_t extra, std::uint32_t pushEstimate, std::uint32_t groups)
{
    return std::min(std::max(extra, groups - std::min(groups, pushEstimate)), QueueEntry::MaxExtra);
}

// An entry out of the queue whose rank does not count the bound of groups
// yet: back into the queue with it (at once the next to come out where the
// bound adds nothing), or left out where it shows the position hopeless or
// no cheaper than an end found.
Search::Next Search::WithGroupBound(const QueueEntry& entry, Cost cost, const Position& position)
{
    const std::uint32_t groups = mode_.groupBound->Of(position);
    if (groups == GroupBound::Never)
        return Next::Skip; // three boxes that can never get there
    QueueEntry grouped = entry;
    grouped.grouped = true;
    grouped.extra = WithGroups(entry.extra, entry.pushEstimate, groups);
    grouped.rank = EntryRank(cost, entry.pushEstimate, grouped.extra);
    if (exact_ && NoCheaperThanEnd({grouped.rank.first, grouped.rank.second}))
        return Next::Skip;
    if (!Affords(Bytes() + queue_.GrowthBytes(grouped)))
        return End(GiveUp(SearchLimit::Memory));
    queue_.push(grouped);
    return Next::Go;
}

// The position taken from the queue stored (or its node made cheaper), as
// node `at`; Skip when it is stored as cheaply already or needless.
Search::Next Search::Store(const Position& position, Cost cost, std::uint32_t& at)
{
    const Seen seen = LookUp(position, cost);
    at = seen.found;
    if (at != NoNode) {
        if (!Cheaper(cost, nodes_.CostAt(at)))
            return Next::Skip;
        nodes_.Set(at, position, cost);
        return Next::Go;
    }
    if (seen.needless)
        return Next::Skip;
    if (Counted() >= limits_.maxStates)
        return End(GiveUp(SearchLimit::States));
    if (cost.pushes > NodeStore::MaxPushes || cost.moves > nodes_.MaxMoves())
        return End(GiveUp(SearchLimit::Pushes));
    // The memory at its largest while the node is stored: counted before
    // anything grows, so that the limit holds for the whole process.
    const std::size_t needed = Bytes() + nodes_.GrowthBytes() + placings_.GrowthBytes();
    if (!Affords(needed))
        return End(GiveUp(SearchLimit::Memory));
    result_.peakBytes = std::max(result_.peakBytes, needed);
    nodes_.push_back(position, cost);
    at = std::uint32_t(nodes_.size() - 1);
    if (seen.first == NoNode) {
        placings_.Insert(nodes_, at);
    } else {
        nodes_.SetSameBoxes(at, nodes_.SameBoxes(seen.first));
        nodes_.SetSameBoxes(seen.first, at);
    }
    return Next::Go;
}

// What is looked at between storing a position and expanding it: the
// restart with the bound of groups, the quick search, the cancel flag, the
// time and the progress report.
Search::Next Search::BetweenPositions()
{
    if (mode_.groupBoundAfter > 0 && nodes_.size() >= mode_.groupBoundAfter) {
        KeepBestFound(); // handed to the search that starts again
        SearchEnd restart = Stop(Verdict::Cancelled);
        restart.restartWithGroupBound = true;
        return End(restart);
    }
    if (mode_.regionsFor && !regionsAsked_ && limits_.regionsAfter > 0
        && Counted() >= limits_.regionsAfter * (level_.boxCount > level_.aimCount ? RegionsLaterBeyond : 1)) {
        regionsAsked_ = true;
        // What waits in the queue is asked the stronger bound again as it
        // comes out.
        if (Affords(Bytes() + GroupBound::BytesToAddRegions(level_))
            && mode_.regionsFor->AddRegions(level_, cancel_, started_ + limits_.maxTime))
            queue_.ForgetGrouped();
    }
    if (exact_ && nextQuickAt_ > 0 && nodes_.size() >= nextQuickAt_)
        if (RunQuickSearch() == Next::End)
            return Next::End;
    if ((++expanded_ & 255) == 0) {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            KeepBestFound();
            return End(Stop(Verdict::Cancelled));
        }
        if (std::chrono::steady_clock::now() - started_ > limits_.maxTime)
            return End(GiveUp(SearchLimit::Time));
        if (progress_)
            progress_(Counted());
        if (exact_ && limits_.news && int(atLeast_) > limits_.news->atLeast.load(std::memory_order_relaxed))
            limits_.news->atLeast.store(int(atLeast_), std::memory_order_relaxed);
    }
    return Next::Go;
}

Search::Next Search::RunQuickSearch()
{
    SolverLimits quickLimits = limits_;
    // Its positions count with this search's, in the limit too.
    quickLimits.maxStates = std::min(quickStates_, limits_.maxStates - std::min(limits_.maxStates, Counted()));
    if (quickLimits.maxStates == 0)
        return Next::Go;
    // Again four times later, with four times as many positions (a larger
    // search is worth a larger try; until an end is found, all the tries
    // together take at most about four thirds of the positions this search
    // has stored; after, at most a third of them).
    auto grown = [](std::size_t n) { return n <= std::size_t(-1) / QuickGrowth ? n * QuickGrowth : 0; };
    nextQuickAt_ = grown(std::max(nextQuickAt_, quickSpacing_));
    quickStates_ = std::max(quickStates_, grown(quickStates_));
    if (quickEnd_ && RankOf(*quickEnd_).first <= atLeast_)
        return Next::Go; // nothing can be cheaper: the exact search ends with it
    // Half of what the check has left: the allocator keeps part of what a
    // quick search gives back, in blocks this search may not reuse. (Open
    // room of 7 boxes checked within 16 MiB, its quick searches going on to
    // all they may take: the process 16,376 to 16,548 KiB above its start
    // with all that is left; 16,116 to 16,220 with half and the memory
    // given back after each; built with AddressSanitizer, 25,084 to 25,328
    // where 22,728 to 22,792.)
    quickLimits.maxMemoryBytes = (limits_.maxMemoryBytes - std::min(limits_.maxMemoryBytes, Bytes())) / 2;
    SearchMode quickMode;
    // Each try heads for the end more greedily than the one before. Once
    // an end is known, the tries look for a cheaper one instead, less
    // greedily, with nothing queued that costs more than that end.
    SolveResult known;
    if (quickEnd_) {
        quickLimits.maxStates = std::min(quickLimits.maxStates, std::max(QuickStates, nodes_.size() / ImproveShare));
        quickMode.weight = ImproveWeight;
        known.moves = quickMoves_;
        known.pushes = int(quickEnd_->pushes);
        quickMode.known = &known;
    } else {
        quickMode.weight = QuickWeight + 2 * quickTries_++;
    }
    // Without the bound of groups: led by it, the quick search found no end
    // of the slowest generated level within its positions; by the matching
    // alone it finds one.
    // Once it finds an end, it goes on for cheaper ones within its
    // positions: on the open rooms of the generator checked for 2 s, the
    // best solution at most 1.27 times the fewest moves where it was 1.42
    // (95th percentile 1.07 where 1.15); it costs the data sets 12 % more
    // positions, where the exact search proves a level soon after the
    // first try. (The first try not going on: 1 to 5 moves longer in 11
    // rooms; going on only as far again as its first end: 59 and 64 moves
    // where 57 and 58 in the two rooms that were above 1.3 times, for
    // three fifths of the positions added.)
    quickMode.goOn = true;
    SolveResult quick = Search(level_, start_, quickLimits, cancel_, {}, started_, quickMode).Run().result;
    quickStatesUsed_ += quick.states;
    result_.peakBytes = std::max(result_.peakBytes, Bytes() + quick.peakBytes);
    if (quick.peakBytes >= QuickGiveBackBytes)
        GiveBackFreeMemory();
    if (result_.firstFoundSeconds == 0 && quick.firstFoundSeconds > 0) {
        result_.firstFoundSeconds = quick.firstFoundSeconds;
        result_.firstFoundMoves = quick.firstFoundMoves;
    }
    // An end it found, at its limit or not, or when stopped, bounds this
    // search (and is its answer if stopped), made shorter where it can be.
    const bool found = !quick.moves.empty();
    if (found && quick.verdict != Verdict::Cancelled) {
        std::size_t used = 0;
        const std::size_t left = limits_.maxStates - std::min(limits_.maxStates, Counted());
        quick.moves = ShortenSolution(level_, start_, std::move(quick.moves), quickLimits, ShortenStates, left, cancel_,
                                      started_, used, quick.pushes);
        quickStatesUsed_ += used;
    }
    const Cost quickCost{std::uint32_t(quick.moves.size()), std::uint32_t(quick.pushes)};
    const bool cheaper = found && (!quickEnd_ || Cheaper(quickCost, *quickEnd_));
    if (cheaper) {
        quickEnd_ = quickCost;
        quickMoves_ = quick.moves;
    }
    if (quick.verdict == Verdict::Cancelled) {
        KeepBestFound();
        return End(Stop(Verdict::Cancelled));
    }
    if (quick.verdict == Verdict::NoSolution && !quickEnd_)
        return End(Stop(quick.verdict)); // every reachable position was searched
    if (cheaper) {
        PostFound(*quickEnd_);
        const Rank rank = RankOf(*quickEnd_);
        queue_.DropNoCheaperThan({rank.first, rank.second + 1}); // all that costs more
    }
    return Next::Go;
}

// A stored position expanded again for the pushes left out before: those
// that rank from where the last expansion stopped up to the window above this
// entry's rank. The queue holds every push that ranks below the entry, so
// none is lost; the pushes are the same each time, as is their rank.
Search::Next Search::ExpandAgain(const QueueEntry& entry)
{
    const Cost cost = nodes_.CostAt(entry.parent);
    if (Stamp(cost) != entry.extra)
        return Next::Skip;
    floor_ = entry.rank.first - entry.pushEstimate;
    ceiling_ = entry.rank.first + limits_.partlyWindow;
    return Expand(entry.parent, nodes_.PositionOf(entry.parent), cost, UnknownEstimate);
}

// The entry that expands the stored position `at` again when the search
// comes to the least rank left out (where that is too far above the
// ceiling to be told, sooner).
Search::Next Search::Defer(std::uint32_t at, Cost cost)
{
    const std::uint32_t from = ceiling_ + 1;
    const std::uint32_t below = std::min(deferred_ - from, QueueEntry::MaxPushEstimate);
    const QueueEntry again{{from + below, 0}, at, QueueEntry::ExpandAgain, 0, below, Stamp(cost), true};
    if (!Affords(Bytes() + queue_.GrowthBytes(again)))
        return End(GiveUp(SearchLimit::Memory));
    queue_.push(again);
    return Next::Go;
}

// Every push from the position: from a cell the player can walk to,
// against a box.
Search::Next Search::Expand(std::uint32_t at, const Position& position, Cost cost, std::uint32_t pushEstimate)
{
    deferred_ = NoRank;
    othersOf_ = -1;
    expandedMoves_ = cost.moves;
    BoardCells board = BoardOf(level_, position);
    const int aimsLeft = level_.aimCount - CountBoxes(position, level_.aims);
    WalkDistances(level_, position, PlayerOf(position), walks_.distance);
    std::array<int, CellCount> boxes;
    int boxCount = 0;
    ForEachBox(position, [&](int cell) { boxes[std::size_t(boxCount++)] = cell; });
    matching_.BeforePushesFrom(boxes.data(), boxCount);
    if (pushEstimate == UnknownEstimate) // expanded again: the entry's estimate is not kept
        pushEstimate = std::min(matching_.BeforePushes(position), QueueEntry::MaxPushEstimate);
    // In moves, a push ranks at least its walk, itself and the bound less
    // one: those above the ceiling by that alone are left out untried.
    const std::uint32_t lower = pushEstimate > 0 ? pushEstimate - 1 : 0;
    const bool byWalk = !byPushes_ && ceiling_ != NoRank;
    for (int b = 0; b < boxCount; ++b)
        for (int dv = 0; dv < 4; ++dv) {
            const Direction d = Direction(dv);
            const int stand = Step(boxes[std::size_t(b)], Opposite(d));
            if (stand < 0 || walks_.distance[std::size_t(stand)] < 0)
                continue;
            const int walk = walks_.distance[std::size_t(stand)];
            if (byWalk && cost.moves + std::uint32_t(walk) + 1 + lower > ceiling_) {
                deferred_ = std::min(deferred_, cost.moves + std::uint32_t(walk) + 1 + lower);
                continue;
            }
            if (TryPush(at, position, cost, pushEstimate, board, aimsLeft, b, stand, d, walk) == Next::End)
                return Next::End;
        }
    return deferred_ == NoRank ? Next::Go : Defer(at, cost);
}

// The push from `stand` in direction d, after a walk of `walk` steps, by
// the rules: tried on the board and undone.
Search::Next Search::TryPush(std::uint32_t at, const Position& position, Cost cost, std::uint32_t pushEstimate,
                             BoardCells& board, int aimsLeft, int boxIndex, int stand, Direction d, int walk)
{
    const MoveCheck check = CheckMove(board, stand % BoardColumns, stand / BoardColumns, d);
    if (check.kind != MoveKind::Push)
        return Next::Go;
    int aims = aimsLeft;
    const int box = CellIndex(check.targetX, check.targetY);
    const int to = Step(box, d);
    const CellCode savedBox = board[std::size_t(box)];
    const CellCode savedBeyond = to >= 0 ? board[std::size_t(to)] : ceWall;
    const PushOutcome outcome = PushBoxCells(board, aims, d, check.targetX, check.targetY);
    board[std::size_t(box)] = savedBox;
    if (to >= 0)
        board[std::size_t(to)] = savedBeyond;
    const Cost next{cost.moves + std::uint32_t(walk) + 1, cost.pushes + (outcome.moved ? 1 : 0)};
    if (outcome.checkFinished && aims <= 0)
        return FoundLastPush(at, next, stand, d);
    if (!outcome.moved)
        return Next::Go;
    // Not queued when it cannot lead to a cheaper end than one found
    // already: one push lowers the bound by one at most, so that is known
    // before the bound is.
    const std::uint32_t lower = pushEstimate > 0 ? pushEstimate - 1 : 0;
    if (NoCheaperThanEnd({next.moves + lower, next.pushes + lower}))
        return Next::Go;
    // Nor when it ranks above the ceiling for certain: its bounds are then
    // worked out when the position is expanded again.
    const std::uint32_t least = EntryRank(next, lower, 0).first;
    if (least > ceiling_) {
        deferred_ = std::min(deferred_, least);
        return Next::Go;
    }
    const Position after = Pushed(position, box, to);
    // Whether a stored position makes it needless or is there already as
    // cheaply is asked only when it comes out: asked here too, for every
    // push, the lookups cost more (they wait on memory) than the entries
    // they keep out of the queue, and the positions searched are the same.
    return Queue(after, next, at, boxIndex, box, to, stand, d, lower);
}

// A push that ends the level: kept when it is the cheapest end so far.
Search::Next Search::FoundLastPush(std::uint32_t at, Cost cost, int stand, Direction d)
{
    if (lastPush_.from != NoNode && !Cheaper(cost, lastPush_.cost))
        return Next::Go;
    const QueueEntry end{RankOf(cost), NoNode, 0, 0, 0, 0};
    if (!Affords(Bytes() + queue_.GrowthBytes(end)))
        return End(GiveUp(SearchLimit::Memory));
    lastPush_ = {at, cost, stand, d};
    if (exact_)
        PostFound(cost);
    // What waits at no less cost can never come out before this end, nor
    // lead to a cheaper one.
    if (exact_)
        queue_.DropNoCheaperThan(end.rank);
    queue_.push(end);
    return Next::Go;
}

// The position after a push, with its bounds, into the queue; left out
// where the bounds show it hopeless or no cheaper than an end found.
// `lower`: the pushes it still needs at least, as known before its bounds.
Search::Next Search::Queue(const Position& next, Cost cost, std::uint32_t at, int boxIndex, int box, int to,
                           int stand, Direction d, std::uint32_t lower)
{
    // Where no box is beyond the aims, the bound of groups is asked first,
    // the groups of the other boxes read once for all the pushes of a box
    // (GroupsAfterPush): the matching and the walk to the first push only
    // raise it, and it leaves out or defers half the pushes, which are then
    // never matched. (Asked as entries came out, WithGroupBound, it raised
    // nine in ten of them, each then queued again. Open rooms of 11 to 13
    // boxes: the queue half the size, as many positions a second; seed 6
    // proved in 34.5 s where 36.4, 331 MB where 443; seeds 17 and 78 at 2
    // million positions, 133 and 142 MB where 220 and 252.) With boxes
    // beyond the aims, it is asked when the entry comes out, as most
    // entries never do; but where an expansion queues only the pushes near
    // its rank (SolverLimits::groupsFirstAbove), it is asked here, so that
    // a push it raises above them waits for the position to be expanded
    // again rather than in the queue.
    const bool shared = mode_.groupBound && mode_.groupBound->SharesGroups();
    std::uint32_t groups = 0;
    if (shared) {
        if (GroupsAfterPush(next, box, to, cost, lower, groups) == Next::Skip)
            return Next::Go;
    }
    // Boxes frozen for good, asked after the bound of groups, which leaves
    // out most pushes sooner.
    if (TooFewBoxesLeft(level_, next, to))
        return Next::Go;
    const std::uint32_t matched = matching_.AfterPush(boxIndex, to, next);
    if (matched == MatchingBound::Hopeless)
        return Next::Go;
    const std::uint32_t pushEstimate = std::min(matched, QueueEntry::MaxPushEstimate);
    std::uint32_t extra = 0;
    if (pushEstimate > 0) {
        const int steps = FirstPushSteps(level_, next, box);
        if (steps < 0)
            return Next::Go; // no box can be pushed usefully any more
        extra = std::min(std::uint32_t(steps), QueueEntry::MaxExtra);
    }
    if (NoCheaperThanEnd({cost.moves + pushEstimate + extra, cost.pushes + pushEstimate}))
        return Next::Go;
    bool grouped = !(mode_.groupBound && pushEstimate > 0);
    if (!grouped && (shared || (groupsFirst_ && ceiling_ != NoRank))) {
        if (!shared)
            groups = mode_.groupBound->Of(next);
        if (groups == GroupBound::Never)
            return Next::Go;
        extra = WithGroups(extra, pushEstimate, groups);
        grouped = true;
        if (NoCheaperThanEnd({cost.moves + pushEstimate + extra, cost.pushes + pushEstimate}))
            return Next::Go;
    }
    const QueueEntry open{EntryRank(cost, pushEstimate, extra), at, std::uint32_t(stand), std::uint32_t(d), pushEstimate,
                          extra, grouped};
    if (open.rank.first > ceiling_) {
        deferred_ = std::min(deferred_, open.rank.first);
        return Next::Go;
    }
    if (open.rank.first < floor_)
        return Next::Go; // queued when the position was expanded before
    if (!Affords(Bytes() + queue_.GrowthBytes(open)))
        return End(GiveUp(SearchLimit::Memory));
    queue_.push(open);
    return Next::Go;
}

// The bound of groups of `next`, the position after the box on `box` was
// pushed to `to` at `cost`, into `groups`; Skip where it, or that of the
// other boxes alone (read once for all the pushes of that box in an
// expansion), leaves the push out or above the ceiling (deferred).
Search::Next Search::GroupsAfterPush(const Position& next, int box, int to, Cost cost, std::uint32_t lower,
                                     std::uint32_t& groups)
{
    // The matching's pushes, not known yet, are at least `lower`, and the
    // moves at least these groups'.
    auto leftOut = [&](std::uint32_t moves) {
        if (moves == GroupBound::Never || NoCheaperThanEnd({cost.moves + moves, cost.pushes + lower}))
            return true;
        if (cost.moves + moves > ceiling_) {
            deferred_ = std::min(deferred_, cost.moves + moves);
            return true;
        }
        return false;
    };
    if (othersOf_ != box) {
        // The look at the others may stop once their number leaves out
        // every push of the box (two in three pushes are left out by it).
        std::uint32_t walk = NoRank;
        for (int dv = 0; dv < 4; ++dv) {
            const int stand = Step(box, Opposite(Direction(dv)));
            if (stand >= 0 && walks_.distance[std::size_t(stand)] >= 0)
                walk = std::min(walk, std::uint32_t(walks_.distance[std::size_t(stand)]));
        }
        const std::uint32_t least = expandedMoves_ + walk + 1, from = LeftOutFrom(cost.pushes + lower);
        const std::uint32_t enough = from == NoRank ? NoRank : from - std::min(from, least);
        mode_.groupBound->OthersOf(next, to, box, enough, others_);
        othersLeast_ = mode_.groupBound->Least(others_);
        othersOf_ = box;
    }
    if (leftOut(othersLeast_))
        return Next::Skip;
    if (others_.partly) { // not left out after all: the look in full
        mode_.groupBound->OthersOf(next, to, box, NoRank, others_);
        othersLeast_ = mode_.groupBound->Least(others_);
        if (leftOut(othersLeast_))
            return Next::Skip;
    }
    groups = mode_.groupBound->AfterPush(others_, to);
    return leftOut(groups) ? Next::Skip : Next::Go;
}

// The fewest moves from which a cost of these pushes is left out: above
// the ceiling, or no cheaper than an end found (NoRank: none).
std::uint32_t Search::LeftOutFrom(std::uint32_t pushes) const
{
    std::uint32_t from = ceiling_ == NoRank ? NoRank : ceiling_ + 1;
    for (const Cost* end : {quickEnd_ ? &*quickEnd_ : nullptr, lastPush_.from != NoNode ? &lastPush_.cost : nullptr})
        if (end)
            for (const std::uint32_t moves : {end->moves, end->moves + 1})
                if (moves < from && NoCheaperThanEnd({moves, pushes}))
                    from = moves;
    return from;
}

// Whether a cost is no cheaper than the cheapest end found here, or costlier
// than the one the quick search found.
bool Search::NoCheaperThanEnd(Cost cost) const
{
    if (quickEnd_ && RankOf(cost) > RankOf(*quickEnd_))
        return true;
    return lastPush_.from != NoNode && !Cheaper(cost, lastPush_.cost);
}

// Every end of the search: how many positions and how much memory it took.
SearchEnd Search::Stop(Verdict verdict)
{
    result_.states = Counted();
    result_.peakBytes = std::max(result_.peakBytes, Bytes());
    result_.verdict = verdict;
    return {result_, false};
}

// The end at a limit: which, and how far the search got.
SearchEnd Search::GiveUp(SearchLimit limit)
{
    result_.limit = LimitText(limit, limits_);
    KeepBestFound();
    return Stop(result_.moves.empty() ? Verdict::GaveUp : Verdict::Solvable);
}

void Search::PostFound(Cost cost)
{
    if (result_.firstFoundSeconds == 0) {
        result_.firstFoundSeconds =
            std::max(1e-9, std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
        result_.firstFoundMoves = int(cost.moves);
    }
    if (!limits_.news)
        return;
    const int measure = int(byPushes_ ? cost.pushes : cost.moves);
    const int known = limits_.news->atMost.load(std::memory_order_relaxed);
    if (known == 0 || measure < known)
        limits_.news->atMost.store(measure, std::memory_order_relaxed);
}

void Search::KeepBestFound()
{
    result_.atLeast = int(atLeast_);
    // The end of this search found so far (not yet proved the cheapest),
    // or the quick search's, whichever is cheaper.
    if (lastPush_.from != NoNode && (!quickEnd_ || Cheaper(lastPush_.cost, *quickEnd_))) {
        result_.moves = Solution();
        result_.pushes = int(lastPush_.cost.pushes);
    } else if (quickEnd_) {
        result_.moves = quickMoves_;
        result_.pushes = int(quickEnd_->pushes);
    }
    if (!result_.moves.empty())
        result_.atMost = int(byPushes_ ? result_.pushes : result_.moves.size());
}

} // namespace tamblox

// The search for a cheapest solution: positions taken from the queue
// cheapest first by cost so far plus a lower bound on what is left, each
// expanded into every push the player can walk to.
#pragma once

#include "solver/Cost.h"
#include "solver/GroupBound.h"
#include "solver/LevelTables.h"
#include "solver/MatchingBound.h"
#include "solver/OpenQueue.h"
#include "solver/PositionStore.h"
#include "solver/SolverTypes.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace tamblox {

// How a search runs: the exact one, or a quick one that finds some end.
struct SearchMode {
    // The bound of the measure optimised counts this many times in the order
    // of the queue. Above one
    // the search heads for the end greedily: the end it finds costs at
    // most that many times the cheapest, and no bound it reports holds.
    std::uint32_t weight = 1;
    // The exact search, once it has stored this many positions (0: never),
    // has a quick search look for an end (QuickWeight, QuickStates); one
    // that finds none is tried again later, more greedily and with more
    // positions (QuickGrowth), and one that finds an end is tried again
    // for a cheaper one (ImproveWeight). The end's cost bounds the rest:
    // nothing costlier is kept or queued.
    std::size_t quickAfter = 0;
    // The bound of groups of three boxes, when there is a table for it.
    const GroupBound* groupBound = nullptr;
    // The same tables, to add those of regions to once the check has
    // searched SolverLimits::regionsAfter positions (nullptr: none).
    GroupBound* regionsFor = nullptr;
    // A search without that table, once it has stored this many positions
    // (0: never), stops and asks to start again with it: a search that
    // takes longer is worth the table (made in a fraction of a second).
    std::size_t groupBoundAfter = 0;
    // The positions of an earlier search of the same check, counted with
    // this one's (in the limit, the progress and the answer).
    std::size_t statesBefore = 0;
    // A solution that earlier search found (nullptr, or no moves: none),
    // which bounds this one from the start.
    const SolveResult* known = nullptr;
    // A quick search that finds an end goes on for cheaper ones within its
    // positions (nothing is queued from then on that costs as much as the
    // cheapest found), rather than ending with the first.
    bool goOn = false;
};

// With a box beyond the aims, the tables of regions are added after this
// many times SolverLimits::regionsAfter positions: a position there takes
// several times as long to ask. Walled rooms of the benchmark with such a
// box, proved in 130,000 and 300,000 positions: 1.9 and 3.5 s without them,
// 3.8 and 4.9 s with them after 100,000 (tables made another way then). With
// today's (those of the level with as many boxes as aims), open rooms of
// 14, 13 and 11 boxes for one fewer aims were proved in about as many
// positions and within 4 % of the time after 100,000 as after 300,000.
inline constexpr std::size_t RegionsLaterBeyond = 3;

inline constexpr std::uint32_t QuickWeight = 3;
inline constexpr std::size_t QuickStates = 10'000;
// The positions the exact search stores before the first quick search.
inline constexpr std::size_t QuickAfter = 10'000;
// A quick search that finds no end is tried again this many times later,
// with this many times the positions.
inline constexpr std::size_t QuickGrowth = 4;
// Once an end is known, the quick search is tried again as before, to find
// a cheaper one: with this weight, nothing queued that costs more than
// that end, and at most one position in ImproveShare of those the exact
// search has stored. The open rooms of the generator, checked for 20 s:
// the best solution shorter in 6 of the 23 not proved (42 moves to 36, 50
// to 42, 53 to 42), as many proved, the lower bounds within a move; the
// levels proved after 40,000 positions took 1 to 24 % more. (A share of
// one in two or in one: shorter in 10 and 16 of them, 102 moves to 70,
// but a move less of lower bound in 4 to 8 and up to half as many
// positions again where proved.)
inline constexpr std::uint32_t ImproveWeight = 2;
inline constexpr std::size_t ImproveShare = 4;
// A quick search that took this much gives what it leaves free back to
// the system (GiveBackFreeMemory) as it ends.
inline constexpr std::size_t QuickGiveBackBytes = std::size_t(1) << 20;
// Each end a quick search finds is made shorter a stretch at a time
// (ShortenSolution, in SearchShorten.cpp): for a stretch of its pushes, the
// cheapest way from the position before it to the boxes after it, searched
// exactly in the level whose aims are those boxes, takes the stretch's
// place where the whole solution comes out cheaper. Stretches of up to
// ShortenWidest pushes, each searched in at most ShortenStates positions.
inline constexpr std::size_t ShortenWidest = 8;
inline constexpr std::size_t ShortenStates = 2'000;

// The solution `moves` (of `pushes` pushes) from `start`, as cheap as the
// stretches searched could make it in the measure limits.optimise asks
// for, never costlier; `pushes` becomes its pushes. Stretches of 2, 4 and 8
// pushes (up to ShortenWidest), each searched in at most `stretchStates`
// positions, all of them together at most `statesLeft`; `states` grows by
// those they stored. Ends early at the time limit of `limits` (counted
// from `started`) or when `cancel` is set.
std::vector<Direction> ShortenSolution(const LevelTables& level, const Position& start, std::vector<Direction> moves,
                                       const SolverLimits& limits, std::size_t stretchStates, std::size_t statesLeft,
                                       const std::atomic<bool>* cancel, std::chrono::steady_clock::time_point started,
                                       std::size_t& states, int& pushes);

// What a search ends with: everything of the result but `seconds` and
// `problem`, or the wish to start again with the bound of groups.
struct SearchEnd {
    SolveResult result;
    bool restartWithGroupBound = false;
};

class Search {
public:
    // `started`: when the check began, for the time limit.
    Search(const LevelTables& level, const Position& start, const SolverLimits& limits,
           const std::atomic<bool>* cancel, const std::function<void(std::size_t)>& progress,
           std::chrono::steady_clock::time_point started, const SearchMode& mode);

    SearchEnd Run();
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

private:
    enum class Next { Go, Skip, End };

    // The stored position with the boxes of a position and its player
    // (found), the first with its boxes, or whether one with the same boxes
    // makes it needless at this cost.
    struct Seen {
        std::uint32_t first = NoNode;
        std::uint32_t found = NoNode;
        bool needless = false;
    };

    bool QueueStart();
    Position PositionOf(const QueueEntry& entry) const;
    Next WithGroupBound(const QueueEntry& entry, Cost cost, const Position& position);
    static std::uint32_t WithGroups(std::uint32_t extra, std::uint32_t pushEstimate, std::uint32_t groups);
    Seen LookUp(const Position& position, Cost cost);
    Next Store(const Position& position, Cost cost, std::uint32_t& at);
    Next BetweenPositions();
    Next RunQuickSearch();
    Next Expand(std::uint32_t at, const Position& position, Cost cost, std::uint32_t pushEstimate);
    Next ExpandAgain(const QueueEntry& entry);
    Next Defer(std::uint32_t at, Cost cost);
    // What an entry that expands a position again keeps of the cost it
    // was made for: another cost (the position was reached more cheaply
    // since, and expanded anew) makes it needless.
    static std::uint32_t Stamp(Cost cost) { return (cost.moves * 31 + cost.pushes) & QueueEntry::MaxExtra; }
    Next TryPush(std::uint32_t at, const Position& position, Cost cost, std::uint32_t pushEstimate, BoardCells& board,
                 int aimsLeft, int boxIndex, int stand, Direction d, int walk);
    Next FoundLastPush(std::uint32_t at, Cost cost, int stand, Direction d);
    Next Queue(const Position& next, Cost cost, std::uint32_t at, int boxIndex, int box, int to, int stand,
               Direction d, std::uint32_t lower);
    bool NoCheaperThanEnd(Cost cost) const;
    Next GroupsAfterPush(const Position& next, int box, int to, Cost cost, std::uint32_t lower, std::uint32_t& groups);
    std::uint32_t LeftOutFrom(std::uint32_t pushes) const;
    // The cost in the order searched, and the comparison by it.
    Rank RankOf(Cost cost) const
    {
        return byPushes_ ? Rank{cost.pushes, cost.moves} : Rank{cost.moves, cost.pushes};
    }
    bool Cheaper(Cost a, Cost b) const { return RankOf(a) < RankOf(b); }
    // The rank of a queue entry: its cost so far with the bounds of what is
    // left added, the pushes left (pushEstimate) and the moves beyond them
    // (extra), the bound of the measure optimised counted mode_.weight
    // times. CostOf takes it apart again.
    Rank EntryRank(Cost cost, std::uint32_t pushEstimate, std::uint32_t extra) const
    {
        const std::uint32_t moves = cost.moves + (pushEstimate + extra) * (byPushes_ ? 1 : mode_.weight);
        const std::uint32_t pushes = cost.pushes + pushEstimate * (byPushes_ ? mode_.weight : 1);
        return RankOf({moves, pushes});
    }
    // The cost so far of a queue entry, its rank less the bounds counted in it.
    Cost CostOf(const QueueEntry& entry) const;
    // The most steps the player of a stored position with the same boxes may
    // walk to this one and still be as cheap (-1: none).
    int AllowedWalk(Cost stored, Cost here) const;
    std::vector<Direction> Solution() const;
    std::uint32_t ParentOf(std::uint32_t at) const;

    std::size_t Bytes() const;
    bool PastGroupsFirstAbove() const;
    // Whether the search may take `bytes` in all: within the limit, and with
    // a shared budget, reserved from it (in steps of ReserveStep at least).
    bool Affords(std::size_t bytes);
    static constexpr std::size_t ReserveStep = std::size_t(16) << 20;
    SearchEnd Stop(Verdict verdict);
    SearchEnd GiveUp(SearchLimit limit);
    // The search ends without a proof (a limit, a cancel): the cheapest
    // solution found so far goes into the result, and the bounds.
    void KeepBestFound();
    // A solution of that cost was found: posted to SolverLimits::news.
    void PostFound(Cost cost);
    Next End(SearchEnd end)
    {
        end_ = std::move(end);
        return Next::End;
    }

    const LevelTables& level_;
    const Position start_;
    const SolverLimits limits_;
    const std::atomic<bool>* cancel_;
    const std::function<void(std::size_t)> progress_;
    const std::chrono::steady_clock::time_point started_;
    const SearchMode mode_;
    const bool exact_;
    const bool byPushes_;

    SolveResult result_;
    SearchEnd end_;

    // The positions taken from the queue, each stored when it is expanded;
    // every box placing among them, with the list of its positions through
    // sameBoxes. Positions that wait in the queue are kept there only as
    // the push that leads to them.
    NodeStore nodes_;
    PlacingTable placings_;
    OpenQueue queue_;
    MatchingBound matching_;

    // The cheapest last push found, which ends the level: from the stored
    // position `from` (NoNode: none yet), the player on `stand`.
    struct LastPush {
        std::uint32_t from = NoNode;
        Cost cost;
        int stand = 0;
        Direction dir = dirRight;
    } lastPush_;
    // The cost of the end the quick search found, and its moves.
    std::optional<Cost> quickEnd_;
    std::vector<Direction> quickMoves_;
    // When the next quick search runs (positions stored; 0: none), and how
    // many positions it may take (QuickGrowth).
    std::size_t nextQuickAt_ = 0;
    // The least step to the next: a first search at once is tried again
    // as late as one after QuickAfter.
    std::size_t quickSpacing_ = QuickAfter;
    std::size_t quickStates_ = QuickStates;
    std::uint32_t quickTries_ = 0;
    std::size_t quickStatesUsed_ = 0; // positions the quick searches stored
    bool regionsAsked_ = false;
    // The positions of this check so far: this search's, the quick
    // searches' and those of an earlier search.
    std::size_t Counted() const { return nodes_.size() + mode_.statesBefore + quickStatesUsed_; }
    // The rank taken from the queue last: no solution is cheaper in the
    // measure optimised.
    std::uint32_t atLeast_ = 0;
    std::size_t expanded_ = 0;
    std::size_t reserved_ = 0; // taken from limits_.sharedMemory

    // An expansion queues only the pushes whose rank begins in [floor_,
    // ceiling_]: in the exact search, up to a window above the rank of the
    // position expanded. Most pushes from a position rank higher, and most
    // of those never come out before the search ends: they are left out,
    // and the least first part of their ranks (deferred_) is when the
    // position is expanded again for them. That costs time (a position may
    // be expanded several times) to save memory (the queue holds several
    // times fewer entries), which pays only where the queue is the larger
    // part of the search: in open rooms it holds five times the memory of
    // the positions stored, in walled rooms a fifth, where expanding
    // partly took a quarter more time and saved nothing. (Also from
    // SolverLimits::partlyAfter positions on.) Not before the search takes
    // an eighth of its memory (PartlyFrom): until then, memory is no matter.
    static constexpr std::size_t PartlyFrom = 8;
    static constexpr std::uint32_t NoRank = 0xFFFFFFFFu;
    static constexpr std::uint32_t UnknownEstimate = 0xFFFFFFFFu;
    std::uint32_t floor_ = 0, ceiling_ = NoRank, deferred_ = NoRank;
    // Whether an expansion that queues pushes near its rank asks the bound
    // of groups before it queues one (see Queue): from when the search
    // takes SolverLimits::groupsFirstAbove on, for good, so that a push
    // left out for its bound of groups is never taken for one queued
    // before by an expansion that did not ask it.
    bool groupsFirst_ = false;
    // For GroupsAfterPush: the groups of the other boxes of the position
    // expanded, for the pushes of the box on othersOf_ (-1: none yet).
    GroupBound::Others others_;
    std::uint32_t othersLeast_ = 0; // their bound, at most any push's
    int othersOf_ = -1;
    std::uint32_t expandedMoves_ = 0; // the moves of the position expanded

    // For LookUp: the most steps each cell's player may take (-1 for none),
    // and the cells that have one.
    std::array<std::int16_t, CellCount> slack_;
    std::array<int, CellCount> slackCells_;
    Walks walks_;
};

} // namespace tamblox

// The level checker: verdicts on small levels with known answers, every
// solution replayed by the rules, and the optimum checked against a plain
// search over every position.
#include "rules/Moves.h"
#include "levelfile/LevelFile.h"
#include "levelfile/PlainNotation.h"
#include "solver/Deadlocks.h"
#include "solver/GroupBound.h"
#include "solver/Hint.h"
#include "solver/LevelTables.h"
#include "solver/MatchingBound.h"
#include "solver/Matching.h"
#include "solver/Search.h"
#include "solver/Solver.h"
#include "solver/WhyNot.h"
#include "support/BoardText.h"
#include "support/CommandRun.h"
#include "support/ReferenceSearch.h"
#include "solver/LevelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <unordered_map>
#include <queue>
#include <random>
#include <regex>

using namespace tamblox;

namespace {

// A level drawn with the level-file characters; rows shorter than ten and
// missing rows are walls here, so that small levels stay small.
BoardCells Board(const std::vector<std::string>& rows) { return BoardFromRows(rows, ceWall); }

// A generated level (seed 78) of 44 moves at best, most of them walking,
// which takes tens of thousands of positions to prove.
BoardCells WalkingRoom()
{
    return Board({
        "wwwwwwwwww", "w       ww", "w b  a   w", "w    b   w", "wa b   bbw",
        "w  pww   w", "ww b     w", "w w w waaw", "wa    ab w", "wwwwwwwwww",
    });
}

// Replays moves by the rules: true when the last one finishes the level
// and none before it does; counts the pushes that moved a box.
bool Replays(const BoardCells& cells, const std::vector<Direction>& moves, int& pushes)
{
    PlayState state = StartOf(GameBoardOf(cells));
    pushes = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const MoveResult r = ApplyMove(state, moves[i]);
        if (r.refused)
            return false;
        pushes += r.pushed && r.stepped;
        if (r.finished)
            return i + 1 == moves.size();
    }
    return false;
}

// A small room with two to four boxes, one-way tiles and walls anywhere:
// every fourth room with three boxes, the next with a fourth box beyond
// three aims, the next with two boxes beyond two aims, the next with two.
BoardCells RandomRoom(std::mt19937& random, int round)
{
    std::vector<std::string> rows(7, std::string(7, 'w'));
    const char inner[] = "            wwzu";
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 6; ++c)
            rows[std::size_t(r)][std::size_t(c)] = inner[random() % (sizeof inner - 1)];
    // boxes start off the room's walls, so that most rooms are solvable
    auto place = [&](char what) {
        for (;;) {
            const int margin = what == 'b' ? 1 : 0;
            const int r = 1 + margin + int(random() % unsigned(5 - 2 * margin));
            const int c = 1 + margin + int(random() % unsigned(5 - 2 * margin));
            char& cell = rows[std::size_t(r)][std::size_t(c)];
            if (cell == ' ' || (what != 'p' && cell != 'w' && cell != 'b' && cell != 'a' && cell != 'p')) {
                cell = what;
                return;
            }
        }
    };
    const int boxes = round % 4 < 2 ? 3 : 2;
    place('p');
    for (int i = 0; i < boxes; ++i) {
        place('b');
        place('a');
    }
    for (int beyond = round % 4 == 1 ? 1 : round % 4 == 2 ? 2 : 0; beyond > 0; --beyond)
        place('b');
    return Board(rows);
}

} // namespace

TEST(Solver, SmallLevelsWithKnownAnswers)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Verdict verdict;
        int moves = 0;
        int pushes = 0;
        const char* problem = ""; // the start of it
    };
    const Case cases[] = {
        {"one push", {"wwwww", "wpbaw", "wwwww"}, Verdict::Solved, 1, 1},
        {"walk round first", {"wwwwww", "w   pw", "w ba w", "wwwwww"}, Verdict::Solved, 5, 1},
        {"walk round the box, then push twice", {"wwwwwww", "w     w", "w bpa w", "w  ww w", "wwwwwww"},
         Verdict::Solved, 6, 2},
        {"no player", {"wwwww", "w baw", "wwwww"}, Verdict::Invalid, 0, 0, "the level has no player"},
        // the game starts from the last player cell, and so does the check
        {"two players", {"wwwwww", "wpbapw", "wwwwww"}, Verdict::NoSolution, 0, 0, "the level has 2 player cells"},
        {"two players, the last behind the box", {"wwwwwww", "wpabp w", "wwwwwww"}, Verdict::Solved, 1, 1,
         "the level has 2 player cells: the game starts from the last one"},
        {"fewer boxes than aims", {"wwwwwww", "wpbaa w", "wwwwwww"}, Verdict::Invalid, 0, 0, "1 box for 2 aims"},
        {"box in a corner", {"wwwww", "wb pw", "w  aw", "wwwww"}, Verdict::NoSolution},
        {"box along a wall without an aim", {"wwwwwww", "w  b  w", "w p  aw", "wwwwwww"}, Verdict::NoSolution},
        {"two boxes frozen side by side on a wall", {"wwwwwww", "w bb  w", "w p aaw", "wwwwwww"}, Verdict::NoSolution},
        // the only way to the box leads over a one-way tile the wrong way
        {"one-way tile blocks the way", {"wwwwwww", "wpuba w", "wwwwwww"}, Verdict::NoSolution},
        // ... and the right way round it is the way
        {"solvable only through a one-way tile", {"wwwwwww", "wpzba w", "wwwwwww"}, Verdict::Solved, 2, 1},
        // a box pushed over one-way tiles in their direction, then onto the aim
        {"box over one-way tiles", {"wwwwwwww", "wpbzzaww", "wwwwwwww"}, Verdict::Solved, 3, 3},
        {"box enters a tile in its direction", {"wwwww", "w p w", "w b w", "w o w", "w a w", "wwwww"},
         Verdict::Solved, 2, 2},
        {"box may not enter a crossing tile", {"wwwww", "w p w", "w b w", "w z w", "w a w", "wwwww"},
         Verdict::NoSolution},
        // a box on an aim ends the level before the player's next step
        {"more boxes than aims", {"wwwwwww", "wpbab w", "wwwwwww"}, Verdict::Solved, 1, 1},
        {"no aim at all: the first push ends the level", {"wwwwww", "w p bw", "wwwwww"}, Verdict::Solved, 2, 0,
         "the level has no aim"},
        {"already solved: likewise, even when the box cannot move", {"wwwww", "wpgww", "wwwww"}, Verdict::Solved, 1, 0,
         "every aim is covered"},
        // pushing the box off its aim uncovers it again: no end there
        {"already solved, but every push uncovers the aim", {"wwwwww", "wpg  w", "wwwwww"}, Verdict::NoSolution, 0, 0,
         "every aim is covered"},
        {"no aim and no box to push", {"wwwww", "wp  w", "wwwww"}, Verdict::NoSolution, 0, 0, "the level has no aim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardCells cells = Board(c.rows);
        const SolveResult result = SolveLevel(cells);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.problem.rfind(c.problem, 0), 0u) << result.problem;
        if (c.verdict == Verdict::Solved) {
            EXPECT_EQ(int(result.moves.size()), c.moves);
            EXPECT_EQ(result.pushes, c.pushes);
            int pushes = 0;
            EXPECT_TRUE(Replays(cells, result.moves, pushes));
            EXPECT_EQ(pushes, result.pushes);
        }
        if (c.verdict == Verdict::Solved || c.verdict == Verdict::NoSolution) {
            const Optimum plain = PlainSearch(cells);
            EXPECT_EQ(plain.solved, c.verdict == Verdict::Solved);
            EXPECT_EQ(plain.moves, c.moves);
        }
    }
}

TEST(Solver, OptimalInMovesThenPushesOnRandomLevels)
{
    // Small rooms with two to four boxes, one-way tiles and walls anywhere:
    // the verdict, the moves and the pushes agree with the plain search,
    // which prunes nothing.
    std::mt19937 random(2026);
    int solved = 0, unsolvable = 0;
    for (int round = 0; round < 200; ++round) {
        const BoardCells cells = RandomRoom(random, round);
        // with three boxes or more, also with the bound of groups of three
        // from the start; every other room expanded partly from the start,
        // half of those with that bound asked only when a push comes out
        SolverLimits limits;
        if (round % 4 < 3)
            limits.groupBoundAfter = 0;
        if (round % 2 == 0) {
            limits.partlyAfter = 0;
            limits.partlyWindow = std::uint32_t(round / 2 % 3); // 0: each rank in turn
        }
        limits.groupsFirstAbove = round % 4 == 2 ? std::size_t(-1) : 0;
        // and every third, where it has as many boxes as aims, with the
        // tables of regions too from its first position on
        if (round % 3 == 0)
            limits.regionsAfter = 1;
        const SolveResult result = SolveLevel(cells, limits);
        const Optimum plain = PlainSearch(cells);
        ASSERT_EQ(result.verdict == Verdict::Solved, plain.solved) << round;
        if (!plain.solved) {
            ++unsolvable;
            continue;
        }
        ++solved;
        EXPECT_EQ(int(result.moves.size()), plain.moves) << round;
        EXPECT_EQ(result.pushes, plain.pushes) << round;
        int pushes = 0;
        EXPECT_TRUE(Replays(cells, result.moves, pushes)) << round;
    }
    // both kinds occur often enough to mean something
    EXPECT_GT(solved, 40);
    EXPECT_GT(unsolvable, 20);
}

TEST(Solver, LimitsAndCancelEndTheSearch)
{
    // A level of the data set that took about 170,000 positions before the
    // bound of groups of three boxes, and about 12,000 with it.
    const std::vector<std::string> rows = {
        "wwwwwwwwww", "wwwwwwwwww", "wwwww  www", "wwwww  aaw", "w       ww",
        "w   b  aww", "w b      w", "w b wwb  w", "wa  p    w", "wwwwwwwwww",
    };
    const BoardCells cells = Board(rows);
    SolverLimits few;
    few.maxStates = 5; // too few for even the quick search to find a solution
    const SolveResult limited = SolveLevel(cells, few);
    EXPECT_EQ(limited.verdict, Verdict::GaveUp);
    EXPECT_LE(limited.states, 5u);
    // which limit, and how far the search got: a bound no solution beats
    const SolveResult solved = SolveLevel(cells);
    ASSERT_EQ(solved.verdict, Verdict::Solved);
    EXPECT_GT(limited.atLeast, 0);
    EXPECT_LE(limited.atLeast, int(solved.moves.size()));
    EXPECT_EQ(VerdictText(limited), "Gave up after " + std::to_string(limited.states)
                                        + " states (the limit of 5 states); every solution takes at least "
                                        + std::to_string(limited.atLeast) + " moves.");
    EXPECT_EQ(limited.atMost, 0);
    // with room for the quick search's solution, though not for the proof
    const BoardCells walking = WalkingRoom();
    constexpr int WalkingOptimum = 44;
    few.maxStates = 20000;
    SearchNews news;
    few.news = &news;
    const SolveResult unproven = SolveLevel(walking, few);
    few.news = nullptr;
    // Solvable: the solution found replays to the win, its length bounds
    // the fewest from above, the bound of the search from below.
    EXPECT_EQ(unproven.verdict, Verdict::Solvable);
    EXPECT_GE(unproven.atMost, WalkingOptimum);
    EXPECT_LE(unproven.atLeast, WalkingOptimum);
    EXPECT_EQ(unproven.atMost, int(unproven.moves.size()));
    int unprovenPushes = 0;
    EXPECT_TRUE(Replays(walking, unproven.moves, unprovenPushes));
    EXPECT_EQ(unprovenPushes, unproven.pushes);
    EXPECT_EQ(VerdictText(unproven),
              "Solvable: a solution of " + std::to_string(unproven.atMost) + " moves ("
                  + std::to_string(unproven.pushes) + " pushes) was found; the fewest moves are not proved: at least "
                  + std::to_string(unproven.atLeast) + ", at most " + std::to_string(unproven.atMost)
                  + " (the search stopped after 20,000 states at the limit of 20000 states).");
    // Short of a proof, the check goes on looking for a cheaper solution
    // than its first: a generated open room of 37 moves at best, whose
    // first solution takes 45.
    const BoardCells open = Board({
        "wwwwwwwwww", "w   a    w", "w w b    w", "w b      w", "w a    w w",
        "w a  b a w", "w  g  b  w", "w  pb  b w", "w  aa    w", "wwwwwwwwww",
    });
    constexpr int OpenOptimum = 37;
    EXPECT_EQ(SolveLevel(open).moves.size(), std::size_t(OpenOptimum));
    const SolveResult better = SolveLevel(open, few);
    ASSERT_EQ(better.verdict, Verdict::Solvable);
    EXPECT_LT(better.atMost, better.firstFoundMoves);
    EXPECT_EQ(better.atMost, int(better.moves.size()));
    EXPECT_GE(better.atMost, OpenOptimum);
    EXPECT_LE(better.atLeast, OpenOptimum);
    int betterPushes = 0;
    EXPECT_TRUE(Replays(open, better.moves, betterPushes));
    EXPECT_EQ(betterPushes, better.pushes);
    // The bounds as the search posted them on the way.
    EXPECT_EQ(news.atMost.load(), unproven.atMost);
    EXPECT_GT(news.atLeast.load(), 0);
    EXPECT_LE(news.atLeast.load(), unproven.atLeast);
    EXPECT_EQ(ProgressText(20000, 0, 40, 46), "Checking the level: 20,000 positions searched; the fewest moves: at "
                                              "least 40, at most 46");
    // stopped once a solution is known: the check keeps it
    std::atomic<bool> stop{false};
    SearchNews seen;
    SolverLimits watched;
    watched.news = &seen;
    const SolveResult stopped = SolveLevel(walking, watched, &stop, [&](std::size_t) {
        if (seen.atMost.load() > 0)
            stop = true;
    });
    EXPECT_EQ(stopped.verdict, Verdict::Cancelled);
    int stoppedPushes = 0;
    EXPECT_TRUE(Replays(walking, stopped.moves, stoppedPushes));
    EXPECT_EQ(int(stopped.moves.size()), seen.atMost.load());
    EXPECT_NE(VerdictText(stopped).find("; a solution of " + std::to_string(stopped.moves.size()) + " moves"),
              std::string::npos)
        << VerdictText(stopped);

    SolverLimits small;
    small.maxMemoryBytes = 64 * 1024;
    const SolveResult outOfMemory = SolveLevel(cells, small);
    EXPECT_EQ(outOfMemory.verdict, Verdict::GaveUp);
    EXPECT_EQ(outOfMemory.limit, "the memory limit of 64 KB");

    SolverLimits quick;
    quick.maxTime = std::chrono::milliseconds(0);
    const SolveResult outOfTime = SolveLevel(cells, quick);
    // the quick search may find a solution before it first looks at the clock
    EXPECT_TRUE(outOfTime.verdict == Verdict::GaveUp || outOfTime.verdict == Verdict::Solvable);
    EXPECT_EQ(outOfTime.limit, "the time limit of 0 s");
    EXPECT_EQ(ProgressText(120000, 0.5), "Checking the level: 120,000 positions searched, 240,000 a second");
    EXPECT_EQ(ProgressText(15800000, 0), "Checking the level: 15,800,000 positions searched");
    EXPECT_EQ(ProgressText(999, 0), "Checking the level: 999 positions searched");

    // cancelled before it began: nothing reported; cancelled at its first
    // report: what it reported is what it had stored
    std::atomic<bool> cancel{true};
    std::size_t reported = 0;
    SolveResult cancelled = SolveLevel(cells, {}, &cancel, [&](std::size_t n) { reported = n; });
    EXPECT_EQ(cancelled.verdict, Verdict::Cancelled);
    EXPECT_EQ(reported, 0u);
    cancel = false;
    cancelled = SolveLevel(cells, {}, &cancel, [&](std::size_t n) {
        reported = n;
        cancel = true;
    });
    EXPECT_EQ(cancelled.verdict, Verdict::Cancelled);
    EXPECT_GT(reported, 0u);
    EXPECT_LE(reported, cancelled.states);
}

TEST(Shorten, StretchesSearchedAgainNeverCostMoreAndStillWin)
{
    // A box pushed on and back again: those pushes go, and the walk to the
    // pushes left is the shortest.
    const BoardCells corridor = Board({"wwwwwwwww", "w p b  aw", "w       w"});
    LevelTables level;
    Position start;
    std::string remark;
    ASSERT_TRUE(MakeLevelTables(corridor, -1, level, start, remark));
    const std::vector<Direction> detour = {dirRight, dirRight, dirDown, dirRight, dirRight, dirUp, dirLeft,
                                           dirDown,  dirLeft,  dirLeft, dirUp,    dirRight, dirRight, dirRight};
    int pushes = 0;
    ASSERT_TRUE(Replays(corridor, detour, pushes));
    ASSERT_EQ(pushes, 5);
    std::size_t states = 0;
    const auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(ShortenSolution(level, start, detour, {}, ShortenStates, 100'000, nullptr, now, states, pushes),
              (std::vector<Direction>{dirRight, dirRight, dirRight, dirRight}));
    EXPECT_EQ(pushes, 3);

    // The greedy search's solutions of the random rooms, in moves and in
    // pushes: each still wins by the rules, costs no more than before nor
    // less than the fewest, and some cost less.
    std::mt19937 random(7);
    int shorter = 0, tried = 0;
    for (int round = 0; round < 120; ++round) {
        const BoardCells cells = RandomRoom(random, round);
        LevelTables room;
        Position from;
        if (!MakeLevelTables(cells, -1, room, from, remark) || !remark.empty())
            continue;
        SolverLimits limits;
        limits.optimise = round % 2 == 0 ? Optimise::Moves : Optimise::Pushes;
        SearchMode greedy;
        greedy.weight = 5;
        const SolveResult quick = Search(room, from, limits, nullptr, {}, now, greedy).Run().result;
        if (quick.moves.empty())
            continue;
        ++tried;
        const SolveResult best = SolveLevel(cells, limits);
        ASSERT_EQ(best.verdict, Verdict::Solved) << round;
        auto cost = [&](std::size_t moves, int pushCount) {
            return limits.optimise == Optimise::Moves ? std::pair{moves, pushCount} : std::pair{std::size_t(pushCount), int(moves)};
        };
        pushes = quick.pushes;
        states = 0;
        const auto moves = ShortenSolution(room, from, quick.moves, limits, ShortenStates, 20'000, nullptr, now, states, pushes);
        EXPECT_LE(states, 20'000u);
        int replayed = 0;
        EXPECT_TRUE(Replays(cells, moves, replayed)) << round;
        EXPECT_EQ(replayed, pushes) << round;
        EXPECT_LE(cost(moves.size(), pushes), cost(quick.moves.size(), quick.pushes)) << round;
        EXPECT_GE(cost(moves.size(), pushes), cost(best.moves.size(), best.pushes)) << round;
        shorter += cost(moves.size(), pushes) < cost(quick.moves.size(), quick.pushes);
    }
    EXPECT_GT(tried, 30);
    EXPECT_GT(shorter, 5);
}

TEST(Solver, VerdictTexts)
{
    SolveResult r;
    r.verdict = Verdict::Solved;
    r.moves.assign(53, dirUp);
    r.pushes = 12;
    EXPECT_EQ(VerdictText(r), "Solvable in 53 moves (12 pushes).");
    r.moves.assign(1, dirUp);
    r.pushes = 1;
    EXPECT_EQ(VerdictText(r), "Solvable in 1 move (1 push).");
    r.problem = "the level has no aim: the game counts it as won at the first push against a box";
    EXPECT_EQ(VerdictText(r),
              "Solvable in 1 move (1 push). The level has no aim: the game counts it as won at the first push "
              "against a box.");
    r = {};
    r.verdict = Verdict::Invalid;
    r.problem = "3 boxes for 4 aims";
    EXPECT_EQ(VerdictText(r), "This level cannot be solved: 3 boxes for 4 aims.");
    r.verdict = Verdict::NoSolution;
    r.problem.clear();
    EXPECT_EQ(VerdictText(r), "No solution exists.");
    r.problem = "the level has 2 player cells: the game starts from the last one";
    EXPECT_EQ(VerdictText(r), "No solution exists. The level has 2 player cells: the game starts from the last one.");

    // Stopped where the bound from below had come to the solution found:
    // the fewest moves are proved, not the fewest pushes among them.
    r = {};
    r.moves.assign(52, dirUp);
    r.pushes = 20;
    r.atLeast = r.atMost = 52;
    r.states = 34188807;
    r.limit = "the time limit of 120 s";
    r.verdict = Verdict::Solvable;
    EXPECT_EQ(VerdictText(r), "Solvable in 52 moves (20 pushes); no solution has fewer moves, but one of as many with "
                              "fewer pushes is not ruled out (the search stopped after 34,188,807 states at the time "
                              "limit of 120 s).");
    r.verdict = Verdict::Cancelled;
    EXPECT_EQ(VerdictText(r), "The check was cancelled after 34,188,807 states; a solution of 52 moves (20 pushes) was "
                              "found, and no solution has fewer moves.");
    r.verdict = Verdict::Solvable;
    r.optimised = Optimise::Pushes;
    r.atLeast = r.atMost = 20;
    EXPECT_EQ(VerdictText(r).substr(0, 93), "Solvable in 20 pushes (52 moves); no solution has fewer pushes, but one "
                                            "of as many with fewer");
    r.atLeast = 19;
    EXPECT_EQ(VerdictText(r).substr(0, 73), "Solvable: a solution of 52 moves (20 pushes) was found; the fewest pushes");
}

// ---- the command line ---------------------------------------------------------------

namespace {

CommandRun RunSolve(const std::string& arguments) { return RunCommand(TAMBLOX_SOLVE_PROGRAM, arguments); }

} // namespace

TEST(SolveCommand, VerdictsExitCodesAndAPlayLogTheGameReplays)
{
    const std::string dir = ::testing::TempDir() + "solve-command/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "all");
    auto level = [&](const std::string& name, const std::vector<std::string>& rows) {
        WriteTextLines(dir + name, BuildLevelLines("T", 0, 0, 0, Board(rows)));
    };
    level("all/solvable.qulev", {"wwwwww", "w   pw", "w ba w", "wwwwww"});
    level("all/corner.qulev", {"wwwww", "wb pw", "w  aw", "wwwww"});
    level("all/noplayer.qulev", {"wwwww", "w baw", "wwwww"});
    level("open.qulev", {"wwwwwwwwww", "wwwwwwwwww", "wwwww  www", "wwwww  aaw", "w       ww",
                         "w   b  aww", "w b      w", "w b wwb  w", "wa  p    w", "wwwwwwwwww"});

    CommandRun run = RunSolve("'" + dir + "all/solvable.qulev' '" + dir + "solution.qulog'");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output.rfind("Solvable in 5 moves (1 push).\n", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("states searched"), std::string::npos);
    EXPECT_EQ(ReadTextLines(dir + "solution.qulog", PlayLogLimit),
              (TextLines{"solvable.qulev", "left", "left", "left", "down", "right"}));

    EXPECT_EQ(RunSolve("'" + dir + "all/corner.qulev'").code, 1);
    run = RunSolve("'" + dir + "all/noplayer.qulev'");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.output.rfind("This level cannot be solved: the level has no player.", 0), 0u) << run.output;
    // a limit reached: with a solution found (not proved the fewest), or without
    run = RunSolve("'" + dir + "open.qulev' --max-states 100");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output.rfind("Solvable: a solution of ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(" are not proved: at least "), std::string::npos) << run.output;
    EXPECT_EQ(RunSolve("'" + dir + "open.qulev' --max-states 3").code, 2);
    run = RunSolve("'" + dir + "missing.qulev'");
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.output.find("kann nicht geöffnet werden"), std::string::npos) << run.output;
    // a wrong command line has an exit code of its own
    EXPECT_EQ(RunSolve("").code, 4);

    // a directory: one line a level, a summary that counts a level that
    // cannot be played apart and says what it left out, the worst exit code
    ASSERT_EQ(::mkfifo((dir + "all/pipe.qulev").c_str(), 0600), 0);
    std::filesystem::create_directories(dir + "all/folder.qulev");
    std::filesystem::create_symlink(dir + "nowhere", dir + "all/broken.qulev");
    run = RunSolve("--all '" + dir + "all'");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.output.find("corner.qulev: No solution exists."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("solvable.qulev: Solvable in 5 moves"), std::string::npos);
    EXPECT_NE(run.output.find("3 levels: 1 solved, 1 without solution, 1 cannot be played, 0 gave up, 0 unreadable"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("3 more named *.qulev left out"), std::string::npos) << run.output;
    // on several threads: the same lines in the same order, but for the times
    auto withoutTimes = [](std::string text) {
        return std::regex_replace(text, std::regex("[0-9.]+ s"), "T");
    };
    for (const char* jobs : {"--jobs 1", "--jobs 2", "--jobs 8"}) {
        const CommandRun threads = RunSolve("--all '" + dir + "all' " + jobs);
        EXPECT_EQ(threads.code, 1) << jobs;
        EXPECT_EQ(withoutTimes(threads.output), withoutTimes(run.output)) << jobs;
    }
    // a tight memory limit holds for each level, whatever the number of
    // jobs: a pack of 30 levels at 2 MB gives the same answers on 8 threads
    // as on one (a limit shared by the searches gave up on some at once)
    const CommandRun tight = RunSolve("--all '" TAMBLOX_DATA_DIR "/packs/rooms' --jobs 1 --max-memory 2");
    for (const char* jobs : {"--jobs 2", "--jobs 8"}) {
        const CommandRun threads = RunSolve("--all '" TAMBLOX_DATA_DIR "/packs/rooms' --max-memory 2 " + std::string(jobs));
        EXPECT_EQ(withoutTimes(threads.output), withoutTimes(tight.output)) << jobs;
    }
    // and the fewest pushes when asked
    run = RunSolve("'" + dir + "all/solvable.qulev' --optimise pushes");
    EXPECT_EQ(run.output.rfind("Solvable in 1 push (5 moves).\n", 0), 0u) << run.output;
}

TEST(SolveCommand, UsageErrorsNumbersInRangeAndNamesPrintedSafely)
{
    const std::string dir = ::testing::TempDir() + "solve-usage/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string level = dir + "level.qulev";
    WriteTextLines(level, BuildLevelLines("T", 0, 0, 0, Board({"wwwwww", "w   pw", "w ba w", "wwwwww"})));
    const std::pair<const char*, const char*> wrong[] = {
        {"--max-states abc", "--max-states takes a whole number"},
        {"--max-states -5", "--max-states takes a whole number"},
        {"--max-states 0", "--max-states takes a whole number"},
        {"--max-states 99999999999999999999999", "--max-states takes a whole number"},
        {"--max-memory 17592186044416", "--max-memory takes a whole number"},
        {"--max-seconds nan", "--max-seconds takes a number"},
        {"--max-seconds -1", "--max-seconds takes a number"},
        {"--max-seconds 1e9", "--max-seconds takes a number"},
        {"--max-states", "--max-states needs a value"},
        {"--frobnicate", "unknown option"},
        {"--all", "--all needs a directory"},
        {"--jobs 0", "--jobs takes a whole number"},
        {"--optimise time", "--optimise takes moves or pushes"},
        {"--all ''", "--all needs a directory, and its name is empty"},
    };
    for (auto [arguments, message] : wrong) {
        const CommandRun run = RunSolve("'" + level + "' " + arguments);
        EXPECT_EQ(run.code, 4) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("usage: "), std::string::npos) << arguments;
    }
    const CommandRun fine = RunSolve("'" + level + "' --max-states 1000 --max-seconds 2.5 --max-memory 64");
    EXPECT_EQ(fine.code, 0) << fine.output;

    // --help and --version answer on standard output and end well
    CommandRun asked = RunSolve("--help");
    EXPECT_EQ(asked.code, 0);
    EXPECT_EQ(asked.output.rfind("usage: quorvane_tamblox_solve", 0), 0u) << asked.output;
    asked = RunSolve("--version");
    EXPECT_EQ(asked.code, 0);
    EXPECT_EQ(asked.output, std::string("quorvane_tamblox_solve (Quorvane - Tamblox) ") + TAMBLOX_VERSION + "\n");

    // the play log never goes over the level, through a link or over a file
    // unless --force; an empty name is a wrong command line; "--" ends the
    // options
    const std::string before = ReadFileBytes(level, LevelFileLimit);
    std::filesystem::create_symlink(dir + "kept.txt", dir + "link.qulog");
    WriteTextLines(dir + "kept.txt", {"kept"});
    WriteTextLines(dir + "old.qulog", {"old"});
    struct Refusal {
        std::string arguments;
        int code;
        const char* says;
    };
    const Refusal refused[] = {
        {"'" + level + "' '" + level + "'", 3, "is the level itself"},
        {"'" + level + "' '" + dir + "link.qulog'", 3, "is a symbolic link"},
        {"--force '" + level + "' '" + dir + "link.qulog'", 3, "is a symbolic link"},
        {"'" + level + "' '" + dir + "old.qulog'", 3, "already exists (--force replaces it)"},
        {"'" + level + "' ''", 4, "an empty file name"},
        // said before the search, not after it
        {"'" + level + "' '" + dir + "missing/x.qulog'", 3, "No such file or directory; nothing was checked"},
    };
    for (const Refusal& r : refused) {
        const CommandRun run = RunSolve(r.arguments);
        EXPECT_EQ(run.code, r.code) << r.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(r.says), std::string::npos) << r.arguments << "\n" << run.output;
    }
    EXPECT_EQ(ReadFileBytes(level, LevelFileLimit), before);
    EXPECT_EQ(ReadTextLines(dir + "kept.txt", LevelFileLimit), TextLines{"kept"});
    EXPECT_EQ(RunSolve("--force '" + level + "' '" + dir + "old.qulog'").code, 0);
    EXPECT_NE(ReadTextLines(dir + "old.qulog", PlayLogLimit), TextLines{"old"});
    std::filesystem::copy_file(level, dir + "-dash.qulev");
    EXPECT_EQ(RunCommand("sh", "-c 'cd \"" + dir + "\" && \"" TAMBLOX_SOLVE_PROGRAM "\" -- -dash.qulev'").code, 0);

    // a name with an escape sequence and a stray byte is printed escaped
    std::filesystem::create_directories(dir + "all");
    const std::string odd = "odd\x1b[2J\x9b\xff.qulev";
    std::filesystem::copy_file(level, dir + "all/" + odd);
    // every file the game lists: the extension in any letter case
    std::filesystem::copy_file(level, dir + "all/UPPER.QULEV");
    CommandRun run = RunSolve("--all '" + dir + "all'");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("UPPER.QULEV: Solvable"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("odd\\x1B[2J\\x9B\\xFF.qulev: Solvable"), std::string::npos) << run.output;
    run = RunSolve("'" + dir + "missing\x1b]0;x\x07.qulev'");
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
}

TEST(SolveCommand, APlayLogNeverGoesThroughALinkPlantedWhileTheSearchRuns)
{
    const std::string dir = ::testing::TempDir() + "solve-planted/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // a level of the hard data set that takes the checker a few seconds here
    const std::string text = ReadFileBytes(TAMBLOX_TEST_DATA_DIR "/levels/dm-hard-000.txt", PlainLevelLimit);
    std::vector<PlainLevel> levels = ReadPlainLevels(text);
    ASSERT_GT(levels.size(), 328u);
    std::string problem;
    std::optional<PlainBoard> board = PlainLevelToBoard(levels[328], problem);
    ASSERT_TRUE(board) << problem;
    WriteTextLines(dir + "slow.qulev", BuildLevelLines("Slow", 0, 0, 0, board->cells));
    WriteTextLines(dir + "kept.txt", {"kept"});
    for (const bool force : {false, true}) {
        const std::string log = dir + "solution.qulog";
        std::filesystem::remove(log);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
                ::_exit(127);
            const std::string level = dir + "slow.qulev";
            if (force)
                ::execl(TAMBLOX_SOLVE_PROGRAM, TAMBLOX_SOLVE_PROGRAM, "--force", level.c_str(), log.c_str(), nullptr);
            else
                ::execl(TAMBLOX_SOLVE_PROGRAM, TAMBLOX_SOLVE_PROGRAM, level.c_str(), log.c_str(), nullptr);
            ::_exit(127);
        }
        ::usleep(300'000);
        // another user's link, planted while the search runs
        ASSERT_EQ(::symlink((dir + "kept.txt").c_str(), log.c_str()), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the search ended before the link was planted";
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << force;
        EXPECT_EQ(ReadTextLines(dir + "kept.txt", LevelFileLimit), TextLines{"kept"}) << force;
        EXPECT_TRUE(std::filesystem::is_symlink(log)) << force;
    }
}

namespace {

// Runs a program with its arguments and gives its exit code and the
// largest resident set it had, in KiB.
std::pair<int, long> RunForPeakMemory(const std::vector<std::string>& command)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The sanitizers' quarantine would count freed memory as used.
        ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout))
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

} // namespace

TEST(SolveCommand, TheMemoryLimitHoldsForTheWholeProcess)
{
    const std::string dir = ::testing::TempDir() + "solve-memory/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WriteTextLines(dir + "small.qulev", BuildLevelLines("T", 0, 0, 0, Board({"wwwwww", "w   pw", "w ba w", "wwwwww"})));
    // seven boxes in an open room: far more positions than 16 MiB hold
    WriteTextLines(dir + "room.qulev",
                   BuildLevelLines("T", 0, 0, 0,
                                   Board({"wwwwwwwwww", "w        w", "w b  b b w", "w  aaa   w", "w b pa b w",
                                          "w  aa    w", "w b   b  w", "w        w", "wwwwwwwwww", "wwwwwwwwww"})));
    const auto [smallCode, baseline] = RunForPeakMemory({TAMBLOX_SOLVE_PROGRAM, dir + "small.qulev"});
    ASSERT_EQ(smallCode, 0);
    constexpr long limitKiB = 16 * 1024;
    const auto [code, peak] =
        RunForPeakMemory({TAMBLOX_SOLVE_PROGRAM, dir + "room.qulev", "--max-memory", "16", "--max-seconds", "60"});
    EXPECT_EQ(code, 0); // stopped at the memory limit, with a solution found (not proved the fewest)
    // Built with AddressSanitizer, the program's memory comes with the
    // sanitizer's shadow (an eighth more) and its allocator's regions, one
    // for each block size, which keep what was given back: measured about a
    // third more than the program asks for.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long allowedKiB = limitKiB * 3 / 2;
#else
    constexpr long allowedKiB = limitKiB;
#endif
    EXPECT_LE(peak - baseline, allowedKiB) << "peak " << peak << " KiB, " << baseline << " KiB without a search";
}

TEST(Solver, FiveToEightBoxesAsTheReferenceSearchFindsThem)
{
    // Generated rooms with 5 to 8 boxes, half with one-way tiles, small
    // enough for the reference search: the bounds, the cut of positions the
    // player reaches more cheaply from another and the reopening of
    // positions all come into play, and the answer stays the optimum.
    struct Case {
        int boxes;
        int oneWayTiles;
        std::uint32_t seed;
        int moves;
        int pushes;
    };
    const Case cases[] = {
        {5, 0, 7, 26, 6},  {5, 2, 10, 21, 5}, {6, 2, 3, 26, 7}, {6, 0, 7, 18, 8},
        {7, 0, 23, 27, 10}, {7, 2, 22, 18, 5}, {8, 2, 2, 22, 5}, {8, 0, 7, 21, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boxes << " boxes, seed " << c.seed);
        GeneratorSettings settings;
        settings.boxes = c.boxes;
        settings.innerWalls = 14;
        settings.oneWayTiles = c.oneWayTiles;
        settings.pulls = 40;
        settings.seed = c.seed;
        const std::optional<BoardCells> cells = GenerateLevel(settings);
        ASSERT_TRUE(cells);
        // as the search goes, with the bound of groups of three boxes (and
        // its tables of regions) from the start, with that and partial
        // expansion from the start (the bound of groups asked before a push
        // is queued), and the same with that bound asked only when a push
        // comes out
        SolverLimits groupsAtOnce;
        groupsAtOnce.groupBoundAfter = 0;
        groupsAtOnce.regionsAfter = 1;
        SolverLimits partlyAtOnce = groupsAtOnce;
        partlyAtOnce.partlyAfter = 0;
        partlyAtOnce.partlyWindow = 0;
        partlyAtOnce.groupsFirstAbove = 0;
        SolverLimits groupsWhenOut = partlyAtOnce;
        groupsWhenOut.partlyWindow = 1;
        groupsWhenOut.groupsFirstAbove = std::size_t(-1);
        for (const SolverLimits& limits : {SolverLimits{}, groupsAtOnce, partlyAtOnce, groupsWhenOut}) {
            const SolveResult result = SolveLevel(*cells, limits);
            ASSERT_EQ(result.verdict, Verdict::Solved);
            EXPECT_EQ(std::make_pair(int(result.moves.size()), result.pushes), std::make_pair(c.moves, c.pushes));
            int pushes = 0;
            EXPECT_TRUE(Replays(*cells, result.moves, pushes));
        }
        const Optimum plain = PlainSearch(*cells);
        EXPECT_EQ(std::make_pair(plain.moves, plain.pushes), std::make_pair(c.moves, c.pushes));
    }
}

TEST(Solver, TheSameAnswersWhereMoreThan64CellsCouldHoldABox)
{
    // Rooms whose positions are kept in 16 bytes (at most 64 cells that are
    // no wall), and the same rooms above a floor the player never reaches
    // (74 such cells: kept in 24), as the reference search finds them; as
    // the search goes, and with the bound of groups and its tables of
    // regions from the start.
    const std::vector<std::vector<std::string>> rooms = {
        {"wwwwwwwwww", "w  b a   w", "wpb  a   w", "w  b a   w", "wwwwwwwwww"},
        {"wwwwwwwwww", "w a  w  bw", "w  bbp  aw", "w a    b w", "wwwwwwwwww"},
    };
    SolverLimits groupsAtOnce;
    groupsAtOnce.groupBoundAfter = 0;
    groupsAtOnce.regionsAfter = 1;
    for (const std::vector<std::string>& room : rooms) {
        std::vector<std::string> aboveFloor = room;
        aboveFloor.resize(10, std::string(10, ' '));
        for (const std::vector<std::string>& rows : {room, aboveFloor}) {
            SCOPED_TRACE(testing::Message() << room[2] << ", " << rows.size() << " rows");
            const BoardCells cells = Board(rows);
            const Optimum plain = PlainSearch(cells);
            ASSERT_TRUE(plain.solved);
            for (const SolverLimits& limits : {SolverLimits{}, groupsAtOnce}) {
                const SolveResult result = SolveLevel(cells, limits);
                ASSERT_EQ(result.verdict, Verdict::Solved);
                EXPECT_EQ(std::make_pair(int(result.moves.size()), result.pushes),
                          std::make_pair(plain.moves, plain.pushes));
                int pushes = 0;
                EXPECT_TRUE(Replays(cells, result.moves, pushes));
            }
        }
    }
}

TEST(Hint, TheTruthAboutThePositionOnTheBoard)
{
    // Each level played some moves from its start; the hint from there, with
    // the states before those moves as the steps that can be taken back.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Direction> played;
        HintKind kind;
        int takeBack = 0;  // TakeBack
        int movesLeft = 0; // Move
        Direction move = dirRight;
    };
    const Case cases[] = {
        {"winnable: the first move of a shortest solution", {"wwwwwww", "wp b aw", "wwwwwww"}, {}, HintKind::Move, 0,
         3, dirRight},
        {"winnable after moves: from where the player stands",
         {"wwwwww", "w    w", "w  b w", "w p aw", "wwwwww"}, {dirUp, dirRight}, HintKind::Move, 0, 3, dirUp},
        // the box pushed into the corner above its column, then two steps away
        {"lost by a dead corner", {"wwwwww", "w    w", "w  b w", "w p aw", "wwwwww"},
         {dirUp, dirRight, dirDown, dirRight, dirUp, dirLeft, dirDown}, HintKind::TakeBack, 3},
        // over the right-pointing tile there is no way back to the box; the
        // position with the player on the tile is lost too
        {"lost only because of a one-way tile", {"wwwwwwww", "wabpz  w", "wwwwwwww"}, {dirRight, dirRight},
         HintKind::TakeBack, 2},
        {"lost from the start", {"wwwwww", "wb paw", "wwwwww"}, {dirRight}, HintKind::Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayState state = StartOf(GameBoardOf(Board(c.rows)));
        std::vector<PlayState> earlier;
        for (Direction d : c.played) {
            earlier.insert(earlier.begin(), state);
            ASSERT_FALSE(ApplyMove(state, d).refused);
        }
        const Hint hint = FindHint(state, true, earlier, {});
        EXPECT_EQ(hint.kind, c.kind) << hint.text;
        if (c.kind == HintKind::Move) {
            EXPECT_EQ(hint.move, c.move);
            EXPECT_EQ(hint.movesLeft, c.movesLeft);
        }
        if (c.kind == HintKind::TakeBack) {
            EXPECT_EQ(hint.takeBack, c.takeBack);
            EXPECT_NE(hint.text.find("Taking back the last " + std::to_string(c.takeBack) + " steps"),
                      std::string::npos)
                << hint.text;
        }
    }

    // no player: nothing to say but that
    const PlayState empty = StartOf(GameBoardOf(Board({"wwwww", "w baw", "wwwww"})));
    EXPECT_EQ(FindHint(empty, false, {}, {}).kind, HintKind::Invalid);
    // a limit reached: said honestly, not as lost
    SolverLimits few;
    few.maxStates = 1;
    const Hint unknown = FindHint(StartOf(GameBoardOf(Board({"wwwwwwww", "w   b aw", "wp  b aw", "wwwwwwww"}))),
                                  true, {}, few);
    EXPECT_EQ(unknown.kind, HintKind::Unknown);
    EXPECT_NE(unknown.text.find("Gave up"), std::string::npos) << unknown.text;
    // a solution found, not proved the shortest: its first move offered, and said so
    SolverLimits some;
    some.maxStates = 20000;
    const BoardCells walking = WalkingRoom();
    const SolveResult found = SolveLevel(walking, some);
    ASSERT_EQ(found.verdict, Verdict::Solvable);
    const Hint offer = FindHint(StartOf(GameBoardOf(walking)), true, {}, some);
    EXPECT_EQ(offer.kind, HintKind::Offer);
    EXPECT_EQ(offer.move, found.moves.front());
    EXPECT_NE(offer.text.find("could not prove that none is shorter"), std::string::npos) << offer.text;
}

TEST(Hint, FollowingTheHintsWinsInTheOptimalNumberOfMoves)
{
    // Each hint's move, made by the rules, leads to the next position the
    // checker looks at; the solution it walks is as short as the level's.
    const BoardCells cells = Board({"wwwwwwww", "w  a   w", "w bzpb w", "w   a  w", "wwwwwwww"});
    const SolveResult best = SolveLevel(cells);
    ASSERT_EQ(best.verdict, Verdict::Solved);
    PlayState state = StartOf(GameBoardOf(cells));
    int moves = 0;
    for (bool won = false; !won && moves < 100; ++moves) {
        const Hint hint = FindHint(state, true, {}, {});
        ASSERT_EQ(hint.kind, HintKind::Move) << moves;
        EXPECT_EQ(hint.movesLeft, int(best.moves.size()) - moves);
        won = ApplyMove(state, hint.move).finished;
    }
    EXPECT_EQ(moves, int(best.moves.size()));
}

// The cheapest matching by trying every way to give each aim (row) a box
// (column) of its own.
static std::uint32_t CheapestByTrying(const AimDistances& toEachAim, const std::vector<int>& boxes)
{
    std::uint32_t best = Matching::Hopeless;
    std::vector<bool> taken(boxes.size(), false);
    auto assign = [&](auto& self, std::size_t row, std::uint32_t cost) -> void {
        if (row == toEachAim.size()) {
            best = std::min(best, cost);
            return;
        }
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            const std::int16_t d = toEachAim[row][std::size_t(boxes[j])];
            if (taken[j] || d == Matching::Unreachable)
                continue;
            taken[j] = true;
            self(self, row + 1, cost + std::uint32_t(d));
            taken[j] = false;
        }
    };
    assign(assign, 0, 0);
    return best;
}

TEST(Matching, OnePushAwayAsCheapAsSolvedFromNothing)
{
    // Random distances (some unreachable), as many boxes as aims or up to
    // two more, each box moved in turn, every answer from the one before.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int rows = 1 + int(random() % 5), columns = rows + int(random() % 3);
        AimDistances toEachAim(static_cast<std::size_t>(rows));
        for (auto& row : toEachAim)
            for (auto& d : row)
                d = random() % 6 == 0 ? Matching::Unreachable : std::int16_t(random() % 10);
        std::vector<int> cells(CellCount);
        for (int c = 0; c < CellCount; ++c)
            cells[std::size_t(c)] = c;
        std::shuffle(cells.begin(), cells.end(), random);
        std::vector<int> boxes(cells.begin(), cells.begin() + columns);
        Matching matching;
        ASSERT_EQ(matching.Solve(toEachAim, boxes.data(), columns), CheapestByTrying(toEachAim, boxes)) << round;
        for (int step = 0; step < 6; ++step) {
            const int column = int(random() % std::uint32_t(columns));
            const int to = cells[std::size_t(columns + step)];
            Matching next;
            const std::uint32_t moved = matching.Moved(toEachAim, column, to, next);
            boxes[std::size_t(column)] = to;
            ASSERT_EQ(moved, CheapestByTrying(toEachAim, boxes)) << round << " " << step;
            matching = next;
        }
    }
}

// ---- the level's tables and the bounds, each on its own ---------------------------------

TEST(LevelTables, EveryPushTheTableAllowsIsTheRulesMoveCheckOnABoardWithThatOneBox)
{
    std::vector<BoardCells> levels;
    for (const std::string& path : ListLevelFiles(TAMBLOX_DATA_DIR))
        levels.push_back(ReadBoardRows(ReadTextLines(path, LevelFileLimit)));
    const std::size_t shipped = levels.size();
    for (std::uint32_t seed = 1; levels.size() < shipped + 40; ++seed)
        if (const std::optional<BoardCells> cells = GenerateLevel(DesignerSetLevel(int(seed), seed)))
            levels.push_back(*cells);
    ASSERT_GE(shipped, 20u);
    int oneWayTiles = 0, pushes = 0;
    for (const BoardCells& cells : levels) {
        LevelTables tables;
        Position start;
        std::string remark;
        ASSERT_TRUE(MakeLevelTables(cells, -1, tables, start, remark)) << remark;
        oneWayTiles += int(std::count_if(tables.cells.begin(), tables.cells.end(), IsOneWayTile));
        for (int cell = 0; cell < CellCount; ++cell)
            for (int dv = 0; dv < 4; ++dv) {
                const Direction d = Direction(dv);
                const int standX = cell % BoardColumns - DeltaX(d), standY = cell / BoardColumns - DeltaY(d);
                bool expected = false;
                if (standX >= 0 && standX < BoardColumns && standY >= 0 && standY < BoardRows
                    && tables.cells[std::size_t(cell)] != ceWall
                    && tables.cells[std::size_t(CellIndex(standX, standY))] != ceWall) {
                    PlayState state;
                    state.board = tables.cells;
                    state.board[std::size_t(cell)] = BoxOn(tables.cells[std::size_t(cell)]);
                    state.playerX = standX;
                    state.playerY = standY;
                    state.aimsLeft = CellCount;
                    const MoveResult r = ApplyMove(state, d);
                    expected = r.pushed && r.stepped;
                }
                pushes += expected;
                EXPECT_EQ(tables.canEverPush[std::size_t(cell)][std::size_t(dv)], expected) << cell << " " << dv;
            }
    }
    EXPECT_GT(oneWayTiles, 20);
    EXPECT_GT(pushes, 1000);
}

namespace {

struct Bounds {
    std::uint32_t matching = 0;  // pushes
    int firstPushSteps = 0;      // moves the matching leaves out
    std::optional<std::uint32_t> groups; // moves, where the level has the tables
    std::optional<std::uint32_t> regions; // the same with the tables of regions added
};

Bounds BoundsAtTheStart(const BoardCells& cells)
{
    LevelTables tables;
    Position start;
    std::string remark;
    EXPECT_TRUE(MakeLevelTables(cells, -1, tables, start, remark)) << remark;
    Bounds bounds;
    bounds.matching = MatchingBound(tables).Of(start);
    bounds.firstPushSteps = FirstPushSteps(tables, start, PlayerOf(start));
    if (GroupBound::Applies(tables)) {
        GroupBound groups;
        EXPECT_TRUE(groups.Build(tables, nullptr, std::chrono::steady_clock::time_point::max()));
        bounds.groups = groups.Of(start);
        if (GroupBound::RegionsApply(tables)) {
            EXPECT_TRUE(groups.AddRegions(tables, nullptr, std::chrono::steady_clock::time_point::max()));
            bounds.regions = groups.Of(start);
        }
    }
    return bounds;
}

} // namespace

TEST(Bounds, EachIsNeverAboveTheOptimumAndEqualToItWhereItMustBe)
{
    // Known rooms: one box in a corridor, pushed straight (the matching is
    // the pushes, nothing to walk); the box to be walked round first (the
    // walk is the moves the matching leaves out); three boxes alone (the
    // bound of groups is the whole level, so exactly its optimum).
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t matching;
        int firstPushSteps;
    };
    const Case cases[] = {
        {"straight", {"wwwwwww", "wpb  aw", "wwwwwww"}, 3, 0},
        {"walk round first", {"wwwwww", "w   pw", "w ba w", "wwwwww"}, 1, 4},
    };
    for (const Case& c : cases) {
        const Bounds bounds = BoundsAtTheStart(Board(c.rows));
        EXPECT_EQ(bounds.matching, c.matching) << c.name;
        EXPECT_EQ(bounds.firstPushSteps, c.firstPushSteps) << c.name;
    }

    // Random rooms against the reference search, which prunes nothing.
    std::mt19937 random(2027);
    int compared = 0, exactGroups = 0, withRegions = 0;
    for (int round = 0; round < 160; ++round) {
        const BoardCells cells = RandomRoom(random, round);
        const Optimum plain = PlainSearch(cells);
        if (!plain.solved)
            continue;
        ++compared;
        const Bounds bounds = BoundsAtTheStart(cells);
        SCOPED_TRACE(round);
        EXPECT_LE(bounds.matching, std::uint32_t(plain.pushes));
        if (bounds.matching > 0) {
            ASSERT_GE(bounds.firstPushSteps, 0);
            EXPECT_LE(bounds.matching + std::uint32_t(bounds.firstPushSteps), std::uint32_t(plain.moves));
        }
        if (bounds.regions) {
            ++withRegions;
            EXPECT_GE(*bounds.regions, *bounds.groups);
            EXPECT_LE(*bounds.regions, std::uint32_t(plain.moves));
        }
        if (bounds.groups) {
            EXPECT_LE(*bounds.groups, std::uint32_t(plain.moves));
            const int boxes = int(std::count_if(cells.begin(), cells.end(), HoldsBox));
            if (boxes == 3 && std::count(cells.begin(), cells.end(), ceAim) + std::count(cells.begin(), cells.end(), ceGoal) == 3) {
                EXPECT_EQ(*bounds.groups, std::uint32_t(plain.moves));
                ++exactGroups;
            }
        }
    }
    EXPECT_GE(compared, 50);
    EXPECT_GE(exactGroups, 10);
    EXPECT_GE(withRegions, 10);

    // Generated rooms with boxes beyond the aims: the tables of groups
    // still apply (one left off with 14 boxes, two with 11), and their
    // bound lies above the matching and below the fewest moves; with one
    // left off, so does that of the tables of regions, above the groups'.
    struct Large {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t fewest;
    };
    const Large large[] = {
        {"14 boxes for 13 aims, walled",
         {"wwwwwwwwww", "w a a  www", "w   w  bpw", "wgbbg w bw", "wa   g   w", "w b g  z w", "w  ga w ww",
          "wab i   gw", "w   b a gw", "wwwwwwwwww"},
         46},
        {"11 boxes for 9 aims, open",
         {"wwwwwwwwww", "w   a  a w", "wabb  b aw", "w        w", "wg   b  bw", "wp b    aw", "w  b  b ww",
          "w   w bagw", "w     a  w", "wwwwwwwwww"},
         35},
    };
    for (const Large& room : large) {
        SCOPED_TRACE(room.name);
        const Bounds bounds = BoundsAtTheStart(Board(room.rows));
        ASSERT_TRUE(bounds.groups.has_value());
        EXPECT_GT(*bounds.groups, bounds.matching);
        EXPECT_LE(*bounds.groups, room.fewest);
        if (bounds.regions) {
            EXPECT_GT(*bounds.regions, *bounds.groups);
            EXPECT_LE(*bounds.regions, room.fewest);
        }
    }

    // An open room of 7 boxes, 45 moves at best, 26 of them walking: the
    // regions count the walking between groups that no group alone does.
    const Bounds open = BoundsAtTheStart(Board({"wwwwwwwwww", "w     w  w", "w ba b b w", "w        w", "w  a   aaw",
                                                "w  ab   bw", "w   pb   w", "w b      w", "ww    a aw", "wwwwwwwwww"}));
    ASSERT_TRUE(open.regions.has_value());
    EXPECT_GT(*open.regions, *open.groups);
    EXPECT_LE(*open.regions, 45u);
}

TEST(GroupBound, APushAsksTheSameNumberOfTheOtherBoxesGroupsAsOfThePositionAfterIt)
{
    // Walled rooms of the benchmark (9 to 14 boxes) without a box beyond
    // the aims, without and with the tables of regions: from positions a
    // random walk of pushes reaches, every push the player can walk to,
    // asked both ways.
    std::mt19937 random(42);
    int asked = 0, withRegions = 0;
    for (int index = 0; index < 6; ++index) {
        const std::optional<BoardCells> cells = GenerateLevel(SetLevel(RoomKind::Walled, index * 4, std::uint32_t(1 + index)));
        if (!cells)
            continue;
        LevelTables level;
        Position start;
        std::string remark;
        ASSERT_TRUE(MakeLevelTables(*cells, -1, level, start, remark));
        if (!GroupBound::Applies(level))
            continue;
        GroupBound groups;
        ASSERT_TRUE(groups.Build(level, nullptr, std::chrono::steady_clock::time_point::max()));
        if (!groups.SharesGroups())
            continue;
        for (int regions = 0; regions <= 1; ++regions) {
            if (regions) {
                ASSERT_TRUE(groups.AddRegions(level, nullptr, std::chrono::steady_clock::time_point::max()));
            }
            Position position = start;
            for (int step = 0; step < 30; ++step) {
                std::array<std::int16_t, CellCount> walk;
                WalkDistances(level, position, PlayerOf(position), walk);
                std::vector<Position> after;
                GroupBound::Others others;
                ForEachBox(position, [&](int box) {
                    bool looked = false;
                    for (int dv = 0; dv < 4; ++dv) {
                        const Direction d = Direction(dv);
                        const int stand = Step(box, Opposite(d)), to = Step(box, d);
                        if (stand < 0 || walk[std::size_t(stand)] < 0 || to < 0 || HasBox(position, to)
                            || !level.canEverPush[std::size_t(box)][std::size_t(dv)])
                            continue;
                        const Position next = Pushed(position, box, to);
                        if (!looked)
                            groups.OthersOf(next, to, box, GroupBound::Never, others);
                        looked = true;
                        const std::uint32_t of = groups.Of(next);
                        EXPECT_EQ(groups.AfterPush(others, to), of) << index << " " << step;
                        EXPECT_LE(groups.Least(others), of);
                        ++asked;
                        withRegions += regions;
                        if (of != GroupBound::Never)
                            after.push_back(next);
                    }
                });
                if (after.empty())
                    break;
                position = after[random() % after.size()];
            }
        }
    }
    EXPECT_GT(withRegions, 500);
    EXPECT_GT(asked, 1000);
}

TEST(Deadlocks, BoxesThatHoldEachOtherForGoodEndTheSearchUnlessEnoughAreLeft)
{
    // Two boxes that hold each other against two walls set corner to
    // corner: each is blocked one way by its wall and the other way by the
    // other box, though no square of walls and boxes holds them and each
    // could reach an aim alone.
    const std::vector<std::string> held = {"wwwwwwww", "w a    w", "w wb   w", "w  bw  w", "w   a pw", "wwwwwwww"};
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool lost;
    };
    auto with = [&](int x, int y, char what) {
        std::vector<std::string> rows = held;
        rows[std::size_t(y)][std::size_t(x)] = what;
        return rows;
    };
    const Case cases[] = {
        {"held off the aims", held, true},
        {"one wall gone: the lower box moves right", with(4, 3, ' '), false},
        {"held on the aims", {"wwwwwwww", "w      w", "w wg   w", "w  gw  w", "w     pw", "wwwwwwww"}, false},
        {"one box held on an aim, the other off", {"wwwwwwww", "w a    w", "w wg   w", "w  bw  w", "w     pw", "wwwwwwww"}, true},
        {"a third box for two aims: still one too few", with(6, 1, 'b'), true},
        {"two more boxes than aims: enough left", {"wwwwwwww", "w a  b w", "w wb   w", "w  bwb w", "w   a pw", "wwwwwwww"}, false},
        {"two boxes in a row in the open", {"wwwwwwww", "w a    w", "w  bb  w", "w      w", "w   a pw", "wwwwwwww"}, false},
    };
    for (const Case& c : cases) {
        LevelTables level;
        Position start;
        std::string remark;
        ASSERT_TRUE(MakeLevelTables(Board(c.rows), -1, level, start, remark)) << c.name;
        // Each box just pushed: both ask the same.
        EXPECT_EQ(TooFewBoxesLeft(level, start, CellIndex(3, 3)), c.lost) << c.name;
        EXPECT_EQ(TooFewBoxesLeft(level, start, CellIndex(3, 2)), c.lost) << c.name;
    }
}

TEST(Solver, OptimalInPushesThenMovesWhenAskedOnRandomLevels)
{
    // The same rooms against the plain search ordered by pushes first: the
    // fewest pushes, then the fewest moves among those; the play log wins.
    std::mt19937 random(2026);
    SolverLimits byPushes;
    byPushes.optimise = Optimise::Pushes;
    int solved = 0, cheaperInPushes = 0;
    for (int round = 0; round < 120; ++round) {
        const BoardCells cells = RandomRoom(random, round);
        SolverLimits limits = byPushes;
        if (round % 2 == 0) { // every other room expanded partly from the start
            limits.partlyAfter = 0;
            limits.partlyWindow = std::uint32_t(round / 2 % 2);
        }
        const SolveResult result = SolveLevel(cells, limits);
        const Optimum plain = PlainSearch(cells, std::numeric_limits<std::size_t>::max(), true);
        ASSERT_EQ(result.verdict == Verdict::Solved, plain.solved) << round;
        if (!plain.solved)
            continue;
        ++solved;
        EXPECT_EQ(result.pushes, plain.pushes) << round;
        EXPECT_EQ(int(result.moves.size()), plain.moves) << round;
        int pushes = 0;
        EXPECT_TRUE(Replays(cells, result.moves, pushes)) << round;
        EXPECT_EQ(pushes, result.pushes) << round;
        cheaperInPushes += result.pushes < SolveLevel(cells).pushes;
    }
    EXPECT_GT(solved, 30);
    EXPECT_GT(cheaperInPushes, 0); // the two measures differ somewhere
    EXPECT_EQ(VerdictText(SolveLevel(Board({"wwwwwww", "wpb  aw", "wwwwwww"}), byPushes)), "Solvable in 3 pushes (3 moves).");
}

// ---- why a level can never be won ------------------------------------------------------

TEST(WhyNot, EachReasonWhereItIsTheCause)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        const char* reason;
    };
    const Case cases[] = {
        {"a box in a corner", {"wwwww", "wb pw", "w  aw"}, "The box at column 1, row 1 can never reach an aim."},
        {"a one-way tile the wrong way", {"wwwwwwwww", "wp  b u aw"},
         "The box at column 4, row 1 can never reach an aim: the one-way tiles on its way let it pass only the "
         "other way."},
        {"an aim shut in", {"wwwwwwww", "wp bb aw", "wwwwwwww", "wwawwwww"},
         "The aim at column 2, row 3 can never get a box."},
        {"two boxes for one aim", {"wwwwwwww", "wpbb aww", "wwwwwwww", "w b aaww"},
         "The boxes can cover at most 2 of the 3 aims, each box an aim of its own."},
        {"the player shut off", {"wwwwwww", "wpw   w", "www b w", "w   a w"},
         "The player cannot reach a box it could push."},
        // without their one-way tiles these boxes would still never reach
        // an aim from the real start: the tiles are not named as the cause
        {"tiles beside the cause", {" wwwwwwww", " wa iwzww", " w b  bww", " wpwgazow", " wwwwwwww"},
         "The box at column 6, row 2 can never reach an aim."},
        {"tiles around a box the player cannot get behind",
         {"", "wwwwwwwww", "w   w  aw", "w uzw   w", "w bp  zzw", "w  oz w w", "wwwwwwwww"},
         "The box at column 2, row 4 can never reach an aim."},
    };
    for (const Case& c : cases) {
        const BoardCells cells = Board(c.rows);
        EXPECT_EQ(ProvenReason(cells).value_or("(none)"), c.reason) << c.name;
        const SolveResult result = SolveLevel(cells);
        ASSERT_EQ(result.verdict, Verdict::NoSolution) << c.name;
        EXPECT_EQ(VerdictText(result), std::string("No solution exists. ") + c.reason) << c.name;
    }
    // where no such reason holds, the search speaks for itself: a room of
    // the random ones that cannot be won for want of room to move
    std::mt19937 random(2026);
    bool searched = false;
    for (int round = 0; round < 200 && !searched; ++round) {
        const BoardCells cells = RandomRoom(random, round);
        const SolveResult result = SolveLevel(cells);
        if (result.verdict == Verdict::NoSolution && !ProvenReason(cells)) {
            EXPECT_EQ(VerdictText(result), std::string("No solution exists. ") + EverythingSearched);
            searched = true;
        }
    }
    EXPECT_TRUE(searched);
}

TEST(WhyNot, NoLevelThatCanBeWonEverGetsAReason)
{
    std::mt19937 random(2027);
    int solvable = 0;
    for (int round = 0; round < 160; ++round) {
        const BoardCells cells = RandomRoom(random, round);
        if (SolveLevel(cells).verdict != Verdict::Solved)
            continue;
        ++solvable;
        EXPECT_FALSE(ProvenReason(cells)) << round << ": " << *ProvenReason(cells);
    }
    EXPECT_GT(solvable, 40);
    // both data sets: every level can be won
    for (const char* set : {"dm-hard-000", "dm-unfiltered-test-000"}) {
        const std::string text = ReadFileBytes(std::string(TAMBLOX_TEST_DATA_DIR) + "/levels/" + set + ".txt", 1 << 24);
        int levels = 0;
        ForEachPlainLevel(text, [&](PlainLevel&& level) {
            std::string problem;
            const std::optional<PlainBoard> board = PlainLevelToBoard(level, problem);
            EXPECT_TRUE(board) << problem;
            if (board) {
                ++levels;
                EXPECT_FALSE(ProvenReason(board->cells)) << set << " " << level.title;
            }
            return true;
        });
        EXPECT_EQ(levels, 1000) << set;
    }
}

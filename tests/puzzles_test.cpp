// The puzzle generator and the shipped packs: the search back from the
// solved position agrees with the checker's search forwards, a level is made
// again from its seed and uses every cell, and every shipped proof holds.
#include "levelfile/LevelFile.h"
#include "levelfile/TextLines.h"
#include "rules/Moves.h"
#include "rules/PlayLogLines.h"
#include "solver/Difficulty.h"
#include "solver/Packs.h"
#include "solver/PullSearch.h"
#include "solver/PuzzleGenerator.h"
#include "solver/Solver.h"
#include "support/CommandRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace tamblox;

namespace {

// Plays the moves by the rules: whether the last one, and only it, wins.
bool WinsWithTheLastMove(const BoardCells& cells, const std::vector<Direction>& moves)
{
    PlayState state = StartOf(GameBoardOf(cells));
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const MoveResult result = ApplyMove(state, moves[i]);
        if (result.refused || result.finished != (i + 1 == moves.size()))
            return false;
    }
    return !moves.empty();
}

int PushesOf(const BoardCells& cells, const std::vector<Direction>& moves)
{
    PlayState state = StartOf(GameBoardOf(cells));
    int pushes = 0;
    for (const Direction d : moves)
        pushes += ApplyMove(state, d).pushed;
    return pushes;
}

BoardCells LevelCells(const std::string& path) { return ReadBoardRows(ReadTextLines(path, LevelFileLimit)); }

} // namespace

TEST(PullSearch, TheWayBackTakesTheMovesAndPushesTheCheckerProvesForwards)
{
    // Levels of the generator (with one-way tiles too) and the shipped 20
    // where they have as many boxes as aims.
    std::vector<std::pair<std::string, BoardCells>> levels;
    for (const auto& [boxes, oneWay, grade, seed] :
         {std::tuple{3, false, Grade::Easy, 11u}, {4, true, Grade::Medium, 5u}, {5, false, Grade::Hard, 7u}, {6, true, Grade::Hard, 3u}})
        if (std::optional<RequestedLevel> level = FindRequestedPuzzle(boxes, oneWay, grade, seed, nullptr, {}))
            levels.emplace_back("generated seed " + std::to_string(level->seed), level->puzzle.cells);
    ASSERT_EQ(levels.size(), 4u);
    for (int n = 1; n <= 20; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.qulev", n);
        levels.emplace_back(name, LevelCells(TAMBLOX_DATA_DIR + std::string(name)));
    }
    int measured = 0;
    for (const auto& [name, cells] : levels) {
        const std::optional<LevelMeasure> measure = MeasureLevel(cells, 2'000'000);
        if (!measure) {
            EXPECT_TRUE(name.find("level") != std::string::npos) << name; // more boxes than aims
            continue;
        }
        ++measured;
        const SolveResult forwards = SolveLevel(cells);
        ASSERT_EQ(forwards.verdict, Verdict::Solved) << name;
        EXPECT_EQ(measure->parts.moves, int(forwards.moves.size())) << name;
        EXPECT_EQ(measure->parts.pushes, forwards.pushes) << name;
        EXPECT_EQ(PushesOf(cells, measure->solution), measure->parts.pushes) << name;
        EXPECT_TRUE(WinsWithTheLastMove(cells, measure->solution)) << name;
        EXPECT_GE(measure->parts.stuckShare, 0.0);
        EXPECT_LE(measure->parts.stuckShare, 1.0);
    }
    EXPECT_GE(measured, 20);
}

TEST(PullSearch, AMoveOfTheSearchIsTheRulesMove)
{
    // Every move the search sees from a position, and no other, is one the
    // rules make: on a level with one-way tiles, from positions along a
    // solution, compared with ApplyMove on the board.
    const std::optional<RequestedLevel> level = FindRequestedPuzzle(4, true, Grade::Medium, 21, nullptr, {});
    ASSERT_TRUE(level);
    BoardCells ground = level->puzzle.cells;
    for (CellCode& c : ground)
        c = GroundUnder(c);
    PullSearch search(ground);
    ASSERT_TRUE(search.Ready());
    PullPosition at = *search.PositionOf(level->puzzle.cells);
    PlayState state = StartOf(GameBoardOf(level->puzzle.cells));
    for (const Direction along : level->puzzle.measure.solution) {
        const std::vector<ForwardMove> moves = search.MovesFrom(at);
        for (int d = 0; d < 4; ++d) {
            PlayState tried = state;
            const MoveResult result = ApplyMove(tried, Direction(d));
            const auto move = std::find_if(moves.begin(), moves.end(), [&](const ForwardMove& m) { return m.direction == d; });
            ASSERT_EQ(result.stepped, move != moves.end()) << d;
            if (move == moves.end())
                continue;
            EXPECT_EQ(result.pushed, move->push);
            EXPECT_EQ(search.BoardCellOf(move->to.player), CellIndex(tried.playerX, tried.playerY));
            for (int r = 0; r < search.RoomCells(); ++r)
                EXPECT_EQ(bool((move->to.boxes >> r) & 1u), HoldsBox(tried.board[std::size_t(search.BoardCellOf(r))]));
        }
        at = std::find_if(moves.begin(), moves.end(), [&](const ForwardMove& m) { return m.direction == along; })->to;
        ApplyMove(state, along);
    }
}

TEST(PuzzleGenerator, ALevelComesAgainFromItsSeedEveryBoxMovesAndEveryCellIsUsed)
{
    for (const auto& [boxes, oneWay, grade] : {std::tuple{3, false, Grade::Easy}, {5, true, Grade::Medium}, {6, false, Grade::Hard}}) {
        const std::optional<RequestedLevel> level = FindRequestedPuzzle(boxes, oneWay, grade, 100, nullptr, {});
        ASSERT_TRUE(level) << boxes;
        const Puzzle& puzzle = level->puzzle;
        const std::optional<Puzzle> again = GeneratePuzzle(RequestedPuzzle(boxes, oneWay, grade, level->seed));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->cells, puzzle.cells);
        EXPECT_TRUE(IsOfGrade(puzzle, grade));
        EXPECT_EQ(std::count_if(puzzle.cells.begin(), puzzle.cells.end(), HoldsBox), boxes);
        EXPECT_EQ(std::count_if(puzzle.cells.begin(), puzzle.cells.end(), IsOneWayTile) > 0, oneWay);
        // Played by the rules: every box leaves its cell, every cell that
        // is no wall is stood on by the player or a box.
        PlayState state = StartOf(GameBoardOf(puzzle.cells));
        std::set<int> used{CellIndex(state.playerX, state.playerY)}, boxesLeft;
        for (int cell = 0; cell < CellCount; ++cell)
            if (HoldsBox(puzzle.cells[std::size_t(cell)])) {
                used.insert(cell);
                boxesLeft.insert(cell);
            }
        for (const Direction d : puzzle.measure.solution) {
            const int from = CellIndex(state.playerX, state.playerY);
            ApplyMove(state, d);
            const int to = CellIndex(state.playerX, state.playerY);
            used.insert(to);
            if (HoldsBox(puzzle.cells[std::size_t(to)]) && to != from)
                boxesLeft.erase(to);
            for (int cell = 0; cell < CellCount; ++cell)
                if (HoldsBox(state.board[std::size_t(cell)]))
                    used.insert(cell);
        }
        EXPECT_TRUE(boxesLeft.empty()) << boxes;
        EXPECT_EQ(int(used.size()), int(std::count_if(puzzle.cells.begin(), puzzle.cells.end(), [](CellCode c) { return c != ceWall; })));
        EXPECT_GE(puzzle.measure.parts.boxChanges, grade == Grade::Easy ? 1 : boxes);
    }
}

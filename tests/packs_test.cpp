// The shipped packs: every level as its proof says, the proof replaying to
// the win by the rules, the checker finding the same fewest moves and
// pushes, the difficulty rising from level to level, and a pack made again
// by its one levelgen command.
#include "levelfile/LevelFile.h"
#include "levelfile/PlainNotation.h"
#include "levelfile/TextLines.h"
#include "rules/Moves.h"
#include "rules/PlayLogLines.h"
#include "solver/Packs.h"
#include "solver/Solver.h"
#include "support/CommandRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace tamblox;

namespace {

// A row of a pack's proofs.txt.
struct Proof {
    // The fields stand in the order of the row's columns, as ProofsOf reads them one after the
    // other.
    std::string file;
    int boxes = 0, moves = 0, pushes = 0, boxChanges = 0;
    double stuck = 0, difficulty = 0;
};

// Reads one proof per row and keeps the order of the file. The tests rely on that order, as row i
// belongs to level i + 1 of the pack.
std::vector<Proof> ProofsOf(const PackPlan& plan)
{
    std::vector<Proof> proofs;
    for (const std::string& line : ReadTextLines(TAMBLOX_DATA_DIR "/proofs/" + plan.name + "/proofs.txt", LevelFileLimit)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Proof proof;
        // The name is read up to the tab and not by >>, which would stop at the first space within
        // it. The numbers after it can be read by >>, as that skips tabs.
        std::getline(fields, proof.file, '\t');
        fields >> proof.boxes >> proof.moves >> proof.pushes >> proof.boxChanges >> proof.stuck >> proof.difficulty;
        proofs.push_back(proof);
    }
    return proofs;
}

// Reads the level file that a proof names. A caller that also needs the title passes lines to get
// the whole text without reading the file twice.
BoardCells CellsOf(const PackPlan& plan, const Proof& proof, TextLines* lines = nullptr)
{
    const TextLines read = ReadTextLines(TAMBLOX_DATA_DIR "/packs/" + plan.name + "/" + proof.file, LevelFileLimit);
    if (lines)
        *lines = read;
    return ReadBoardRows(read);
}

} // namespace

TEST(ShippedPacks, EveryProofReplaysToTheWinAndTheDifficultyRises)
{
    int levels = 0;
    for (const PackPlan& plan : ShippedPacks()) {
        const std::vector<Proof> proofs = ProofsOf(plan);
        // A wrong number of rows ends the test here, as the loop below runs over the proofs and
        // would not notice a missing one.
        ASSERT_EQ(int(proofs.size()), plan.levels) << plan.name;
        for (std::size_t i = 0; i < proofs.size(); ++i) {
            const Proof& proof = proofs[i];
            const std::string title = plan.title + " " + std::to_string(i + 1);
            // The file name follows from the level's number and title, both counted from 1, so a
            // renamed or misplaced file is found here.
            EXPECT_EQ(proof.file, CollectionFileName(int(i + 1), title));
            TextLines lines;
            const BoardCells cells = CellsOf(plan, proof, &lines);
            // A second copy, because the boxes are ticked off in it while the board for the replay
            // is made from the untouched cells.
            BoardCells startCells = cells;
            EXPECT_EQ(LevelTitle(lines), title);
            EXPECT_EQ(std::count_if(cells.begin(), cells.end(), HoldsBox), proof.boxes) << title;
            // The rise is strict, so two levels of equal difficulty fail. The first level has none
            // before it to compare with.
            if (i > 0) {
                EXPECT_GT(proof.difficulty, proofs[i - 1].difficulty) << title;
            }
            // The play log has the level's file name with .qulog in place of the last extension.
            const std::string stem = proof.file.substr(0, proof.file.rfind('.'));
            const PlayLog log = ReadPlayLog(ReadTextLines(TAMBLOX_DATA_DIR "/proofs/" + plan.name + "/" + stem + ".qulog", LevelFileLimit));
            EXPECT_EQ(log.levelName, proof.file);
            ASSERT_EQ(int(log.moves.size()), proof.moves) << title;
            PlayState state = StartOf(GameBoardOf(cells));
            int pushes = 0;
            // A box leaves its cell when the player first steps onto it.
            int standing = int(std::count_if(cells.begin(), cells.end(), HoldsBox));
            for (std::size_t m = 0; m < log.moves.size(); ++m) {
                // An entry of the log may hold no move, so it is checked before it is
                // dereferenced.
                ASSERT_TRUE(log.moves[m]) << title;
                const MoveResult result = ApplyMove(state, *log.moves[m]);
                ASSERT_FALSE(result.refused) << title << " move " << m + 1;
                // The position is read after the move. The player can enter a box's starting cell
                // only once that box has been pushed away, so the first visit proves that the box
                // has moved.
                CellCode& start = startCells[std::size_t(CellIndex(state.playerX, state.playerY))];
                if (HoldsBox(start)) {
                    // Cleared so that a second visit does not count the same box again. With two
                    // boxes, standing goes from 2 to 1 to 0 however often the cells are crossed.
                    start = ceFloor;
                    --standing;
                }
                pushes += result.pushed;
                // Finished must be true on the last move and on no earlier one, so a log that goes
                // on after the win fails too.
                ASSERT_EQ(result.finished, m + 1 == log.moves.size()) << title << " move " << m + 1;
            }
            EXPECT_EQ(pushes, proof.pushes) << title;
            EXPECT_EQ(standing, 0) << title << ": a box never moves";
            ++levels;
        }
    }
    EXPECT_GE(levels, 100);
}

// The checker's search forwards, five levels of a pack at a time (so that
// the suite runs them side by side, each part well under a minute).
constexpr int LevelsAPart = 5;
// The parameter is the pack's name and the number of the part, counted from 0.
class CheckedPart : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(CheckedPart, TheCheckerFindsTheFewestMovesAndPushesOfEveryProof)
{
    const PackPlan* plan = FindPack(GetParam().first);
    ASSERT_TRUE(plan);
    const std::vector<Proof> proofs = ProofsOf(*plan);
    const std::size_t first = std::size_t(GetParam().second * LevelsAPart);
    // The last part may be short: in a pack of 12 levels part 2 starts at index 10 and ends after
    // 11, not 14.
    for (std::size_t i = first; i < std::min(proofs.size(), first + LevelsAPart); ++i) {
        const Proof& proof = proofs[i];
        const SolveResult result = SolveLevel(CellsOf(*plan, proof));
        // Without a solution the counts below would mean nothing, so any other verdict ends this
        // part.
        ASSERT_EQ(result.verdict, Verdict::Solved) << proof.file;
        EXPECT_EQ(int(result.moves.size()), proof.moves) << proof.file;
        EXPECT_EQ(result.pushes, proof.pushes) << proof.file;
    }
}

// Makes as many parts as cover the pack without an empty one: 10 levels give parts 0 and 1, while
// 11 give a third with a single level.
std::vector<std::pair<std::string, int>> PackParts()
{
    std::vector<std::pair<std::string, int>> parts;
    for (const PackPlan& plan : ShippedPacks())
        for (int part = 0; part * LevelsAPart < plan.levels; ++part)
            parts.emplace_back(plan.name, part);
    return parts;
}

INSTANTIATE_TEST_SUITE_P(ShippedPacks, CheckedPart, ::testing::ValuesIn(PackParts()),
                         [](const ::testing::TestParamInfo<std::pair<std::string, int>>& info) {
                             std::string name = info.param.first + "_" + std::to_string(info.param.second + 1);
                             // GoogleTest allows no hyphen in the name of a test, so part 0 of
                             // first-steps becomes first_steps_1.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ShippedPacks, APackIsMadeAgainByItsCommand)
{
    const std::string dir = ::testing::TempDir() + "packs-again/";
    // Files left by an earlier run would be counted at the end, or stand in for files the command
    // failed to write.
    std::filesystem::remove_all(dir);
    const CommandRun run = RunCommand(TAMBLOX_LEVELGEN_PROGRAM, "--pack first-steps --proofs '" + dir + "proofs' '" + dir + "levels'");
    ASSERT_EQ(run.code, 0) << run.output;
    for (const auto& [made, shipped] : {std::pair{dir + "levels", std::string(TAMBLOX_DATA_DIR "/packs/first-steps")},
                                        std::pair{dir + "proofs", std::string(TAMBLOX_DATA_DIR "/proofs/first-steps")}}) {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
            const std::string name = entry.path().filename().string();
            // Compared as lines of text, and only for the names that were shipped.
            EXPECT_EQ(ReadTextLines(made + "/" + name, LevelFileLimit), ReadTextLines(entry.path().string(), LevelFileLimit)) << name;
            ++files;
        }
        // Finds what the loop cannot see: a file that the command made but that is not among the
        // shipped ones.
        EXPECT_EQ(files, int(std::distance(std::filesystem::directory_iterator(made), {})));
    }
}

// The tools: the converter of collections in the plain-text notation, and
// the level generator of the checker's benchmark.
#include "levelfile/LevelFile.h"
#include "levelfile/PlainNotation.h"
#include "solver/Solver.h"
#include "support/BoardText.h"
#include "support/CommandRun.h"
#include "support/ReferenceSearch.h"
#include "solver/LevelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamblox;

TEST(ConvertCommand, WritesTheLevelsThatFitAndSaysWhyOthersAreSkipped)
{
    const std::string dir = ::testing::TempDir() + "convert-command/";
    // Files left by an earlier run would be reported as already there, and the expected lines
    // would not come.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream collection(dir + "collection.txt", std::ios::binary);
        // Four levels: one that fits, one too wide, one without a player, and one in the short
        // notation, where 5# stands for five walls and a bar ends a row, with the player on an
        // aim. The messages name the line of a level's first row, counted from 1 over titles and
        // blank lines: 7, 12 and 17 for the last three. The second level's width is that of its
        // longest row, 12, though its walls are only 11 long.
        collection << "; A/B: \"first\"\n#####\n#@$.#\n#####\n\n"
                      "Title: Too wide\n###########\n#@       $.#\n###########\n\n"
                      "Nobody\n####\n#$.#\n####\n\n"
                      "Plus\n5#|#+$.#|5#\n";
    }
    auto run = [](const std::string& arguments) { return RunCommand(TAMBLOX_CONVERT_PROGRAM, arguments); };
    const CommandRun result = run("'" + dir + "collection.txt' '" + dir + "out' --check");
    // Skipped levels are no error; the exit code stays 0 as long as the run itself worked.
    EXPECT_EQ(result.code, 0) << result.output;
    // The characters / : and " are left out of the file name, while the title inside the file
    // keeps them, as the check of its first line shows.
    EXPECT_NE(result.output.find("1: 0001 AB first.qulev: Solvable in 1 move (1 push)."), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("2 (line 7): skipped: the level is 12 by 3 cells, larger than 10 by 10"), std::string::npos);
    EXPECT_NE(result.output.find("3 (line 12): skipped: the level has no player"), std::string::npos);
    // a player on an aim would lose the aim: another puzzle, not written
    EXPECT_NE(result.output.find("4 (line 17): skipped: the player stands on an aim"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("4 levels: 1 written, 3 skipped; 1 checked, 1 of them solvable"), std::string::npos)
        << result.output;
    // read back as the game reads it: in the middle of the board, walls outside
    const TextLines first = ReadTextLines(dir + "out/0001 AB first.qulev", LevelFileLimit);
    EXPECT_EQ(first[0], "A/B: \"first\"");
    const GameBoard board = ReadGameBoard(first);
    EXPECT_EQ(board.aims, 1);
    // A level of 5 by 3 cells is moved by (10 - 5) / 2 = 2 columns and (10 - 3) / 2 = 3 rows, so
    // the player at (1, 1) comes to (3, 4) and the box beside it to (4, 4).
    EXPECT_EQ(std::make_pair(board.playerX, board.playerY), std::make_pair(3, 4));
    EXPECT_EQ(board.cells[CellIndex(4, 4)], ceBox);
    // Only the player, the box and the aim are not walls; everything around the level has been
    // filled up.
    EXPECT_EQ(std::count(board.cells.begin(), board.cells.end(), ceWall), 100 - 3);
    // as before, on request: the "+" level written with its aim lost, and
    // the top-left placing
    const CommandRun asBefore = run("'" + dir + "collection.txt' '" + dir + "before' --player-on-aim-as-player --top-left");
    EXPECT_NE(asBefore.output.find("4: 0004 Plus.qulev (the player stood on an aim; that aim is lost"), std::string::npos)
        << asBefore.output;
    const GameBoard topLeft = ReadGameBoard(ReadTextLines(dir + "before/0001 AB first.qulev", LevelFileLimit));
    EXPECT_EQ(std::make_pair(topLeft.playerX, topLeft.playerY), std::make_pair(1, 1));
    // Placed at the top left, the cells outside the level stay floor instead of becoming walls.
    EXPECT_EQ(topLeft.cells[CellIndex(9, 9)], ceFloor);
    // 1 means that the work failed, 2 that the command line was wrong.
    EXPECT_EQ(run("'" + dir + "missing.txt' '" + dir + "out'").code, 1);
    EXPECT_EQ(run("").code, 2);
    // checked on several threads: the same lines in the same order
    const CommandRun threads = run("'" + dir + "collection.txt' '" + dir + "out2' --check --jobs 3");
    // Cuts the output at its last semicolon, as the time after it differs from run to run.
    auto withoutTime = [](const std::string& output) { return output.substr(0, output.rfind("; ")); };
    EXPECT_EQ(withoutTime(threads.output), withoutTime(result.output));
}

TEST(ConvertCommand, OneWayTilesCopiedAsTextComeBackAsTheSameCellsAndTitle)
{
    const std::string dir = ::testing::TempDir() + "convert-one-way/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // level 20 of the game holds one-way tiles: copied as the editor copies it
    const TextLines shipped = ReadTextLines(TAMBLOX_DATA_DIR "/level20.qulev", LevelFileLimit);
    const BoardCells cells = ReadBoardRows(shipped);
    // Makes sure that the shipped level still has such tiles; without them the round trip would
    // prove nothing about them.
    ASSERT_TRUE(std::any_of(cells.begin(), cells.end(), IsOneWayTile));
    {
        std::ofstream collection(dir + "copied.txt", std::ios::binary);
        collection << *BoardToPlainText(shipped[0], cells) << "\nOn a tile\n#####\n#@R.#\n#####\n";
    }
    const CommandRun result =
        RunCommand(TAMBLOX_CONVERT_PROGRAM, "'" + dir + "copied.txt' '" + dir + "out' --top-left --check");
    EXPECT_EQ(result.code, 0) << result.output;
    EXPECT_NE(result.output.find("2 (line 13): skipped: a box stands on a one-way tile, which a level file cannot hold"),
              std::string::npos)
        << result.output;
    // The name is built by the same function for the first level and its title, so the test need
    // not know how the title is shortened.
    const TextLines converted = ReadTextLines(dir + "out/" + CollectionFileName(1, shipped[0]), LevelFileLimit);
    EXPECT_EQ(converted[0], shipped[0]);
    EXPECT_EQ(ReadBoardRows(converted), cells);
}

TEST(ConvertCommand, NeverReplacesOrFollowsWithoutForceAndFailsOnceWithTheReason)
{
    const std::string dir = ::testing::TempDir() + "convert-hostile/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "out");
    auto write = [](const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
    write(dir + "collection.txt", "; One\n#####\n#@$.#\n#####\n\n; Two\n#####\n#.$@#\n#####\n");
    auto run = [](const std::string& arguments) { return RunCommand(TAMBLOX_CONVERT_PROGRAM, arguments); };
    const std::string collection = "'" + dir + "collection.txt' ";

    // a user's own file and a link planted under the levels' names
    write(dir + "out/0001 One.qulev", "mine\n");
    write(dir + "victim.txt", "victim\n");
    std::filesystem::create_symlink(dir + "victim.txt", dir + "out/0002 Two.qulev");
    CommandRun result = run(collection + "'" + dir + "out'");
    // Finding the names taken is no failure: the files are left alone, the summary counts them,
    // and the exit code is 0.
    EXPECT_EQ(result.code, 0) << result.output;
    EXPECT_NE(result.output.find("1: skipped: 0001 One.qulev already exists (--force replaces it)"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("2: skipped: 0002 Two.qulev already exists"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("2 levels: 0 written, 0 skipped, 2 not written as their files exist"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir + "out/0001 One.qulev", 100), "mine\n");
    EXPECT_EQ(ReadFileBytes(dir + "victim.txt", 100), "victim\n");
    // --force replaces the file and the link itself, never what it names
    result = run(collection + "'" + dir + "out' --force");
    EXPECT_EQ(result.code, 0) << result.output;
    EXPECT_EQ(ReadTextLines(dir + "out/0001 One.qulev", LevelFileLimit)[0], "One");
    // The link has given way to a real file. Had it been followed, the level would now be in
    // victim.txt, which is checked below.
    EXPECT_FALSE(std::filesystem::is_symlink(dir + "out/0002 Two.qulev"));
    EXPECT_EQ(ReadTextLines(dir + "out/0002 Two.qulev", LevelFileLimit)[0], "Two");
    EXPECT_EQ(ReadFileBytes(dir + "victim.txt", 100), "victim\n");
    // Counts the entries of the folder, up to the end iterator that {} makes: the two levels and
    // nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "out"), {}), 2); // no temporary file left

    // an output directory that cannot be used: one message with the reason
    write(dir + "a file", "x");
    result = run(collection + "'" + dir + "a file'");
    EXPECT_EQ(result.code, 1);
    // A single line break means a single message, not one for each of the two levels.
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    EXPECT_NE(result.output.find("a file: is no directory"), std::string::npos) << result.output;
    // Here a part of the path above the folder is a file, so making the folder fails, while in the
    // case before the folder's own name was taken by a file.
    result = run(collection + "'" + dir + "a file/below'");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    EXPECT_NE(result.output.find("cannot be made: Not a directory"), std::string::npos) << result.output;

    // too many files: refused before any is written
    result = run(collection + "'" + dir + "few' --max-files 1");
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.output.find("would make 2 level files, more than 1 (--max-files); nothing was written"),
              std::string::npos) << result.output;
    // The limit is checked before the folder is made, so not even an empty one is left.
    EXPECT_FALSE(std::filesystem::exists(dir + "few"));

    // too many levels, whether they fit or not (millions of one-wall maps
    // in 16 MiB): refused at once, before any is written
    std::string walls;
    // Each wall with its blank line is a level of its own. None could be converted, as there is no
    // player, yet they count towards the limit of 200.
    for (int i = 0; i < 300; ++i)
        walls += "#\n\n";
    write(dir + "walls.txt", walls);
    result = run("'" + dir + "walls.txt' '" + dir + "walls' --max-levels 200");
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.output.find("holds more than 200 levels (--max-levels); nothing was written"), std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir + "walls"));

    // a title longer than any reader takes is cut, and the file reads back
    write(dir + "long.txt", "; " + std::string(2'000'000, 'x') + "\n#####\n#@$.#\n#####\n");
    result = run("'" + dir + "long.txt' '" + dir + "long'");
    EXPECT_EQ(result.code, 0) << result.output.substr(0, 300);
    EXPECT_NE(result.output.find("(the title was cut to its first 4096 bytes)"), std::string::npos);
    // The file name takes only 60 characters of the title, far fewer than the title line in the
    // file keeps.
    const std::string longName = dir + "long/0001 " + std::string(60, 'x') + ".qulev";
    EXPECT_EQ(ReadTextLines(longName, LevelFileLimit)[0].size(), 4096u - 2);

    // wrong command lines
    for (const char* arguments : {"", "one", "'a' ''", "'' 'b'", "'a' 'b' 'c'", "'a' 'b' --max-files 0",
                                  "'a' 'b' --total-seconds x", "'a' 'b' --max-states abc", "'a' 'b' --what"}) {
        // Missing, empty and surplus names, numbers that are zero or no numbers, and an unknown
        // option: each ends with 2 and the usage text before the input is looked at, as none of
        // these files exists.
        result = run(arguments);
        EXPECT_EQ(result.code, 2) << arguments << "\n" << result.output;
        EXPECT_NE(result.output.find("usage: "), std::string::npos) << arguments;
    }
    // a second run into the same folder checks what is there as it is
    result = run(collection + "'" + dir + "out' --check");
    // The folder still holds the files written with --force above. As they equal what would be
    // written, they count as already there and are checked, unlike the foreign file at the start,
    // which was only skipped.
    EXPECT_EQ(result.code, 0) << result.output;
    EXPECT_NE(result.output.find("1: 0001 One.qulev (already there, the same level): Solvable"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("2 levels: 0 written, 0 skipped, 2 already there as they are; 2 checked, 2 of them "
                                 "solvable"),
              std::string::npos)
        << result.output;
    // the checks end at the total time; the rest is written unchecked
    result = run(collection + "'" + dir + "timed' --check --total-seconds 0.000001");
    // A used-up time limit is no error either; the levels are written and only their checks are
    // left out.
    EXPECT_EQ(result.code, 0) << result.output;
    EXPECT_NE(result.output.find("not checked (the total time was used up)"), std::string::npos) << result.output;
}

TEST(ConvertCommand, AnInterruptedCheckStillGivesEveryLineAndTheSummary)
{
    const std::string dir = ::testing::TempDir() + "convert-interrupted/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // a level of the hard data set that takes the checker seconds here, four times
    const std::string text = ReadFileBytes(TAMBLOX_TEST_DATA_DIR "/levels/dm-hard-000.txt", PlainLevelLimit);
    const std::vector<PlainLevel> levels = ReadPlainLevels(text);
    // Guards the index used below: 328 is the 329th level.
    ASSERT_GT(levels.size(), 328u);
    std::string collection;
    for (int copy = 1; copy <= 4; ++copy) {
        // A title for each copy gives it a file name of its own, and the blank line at the end
        // keeps the copies apart.
        collection += "; Copy " + std::to_string(copy) + "\n";
        for (const std::string& row : levels[328].rows)
            collection += row + "\n";
        collection += "\n";
    }
    std::ofstream(dir + "slow.txt", std::ios::binary) << collection;
    // Started by hand because the signal below needs the process number of the converter itself,
    // with no shell in between.
    const pid_t child = ::fork();
    if (child == 0) {
        // Both outputs go to one file, which the test reads after the end. The child leaves by
        // _exit if something fails, so that it does not run the test program's own clean-up a
        // second time; 127 cannot be confused with the expected code.
        if (!std::freopen((dir + "output.txt").c_str(), "w", stdout) || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0)
            ::_exit(127);
        ::execl(TAMBLOX_CONVERT_PROGRAM, TAMBLOX_CONVERT_PROGRAM, "--check", "--jobs", "1", (dir + "slow.txt").c_str(),
                (dir + "out").c_str(), nullptr);
        ::_exit(127);
    }
    ::usleep(500'000);
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The converter has to catch the signal and end by itself with 128 + 2 = 130. If the signal
    // killed it, WIFEXITED would be false and the summary would be missing.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
    const std::string output = ReadFileBytes(dir + "output.txt", 1 << 20);
    // With one job only the first copy can be under way when the signal comes; the ones not yet
    // begun must get their lines too.
    for (int copy = 1; copy <= 4; ++copy)
        EXPECT_NE(output.find(std::to_string(copy) + ": 000" + std::to_string(copy) + " Copy " + std::to_string(copy)
                              + ".qulev: not checked (interrupted)"),
                  std::string::npos)
            << output;
    // The interruption ends the checks only: all four files are written all the same.
    EXPECT_NE(output.find("4 levels: 4 written, 0 skipped; 0 checked, 0 of them solvable, 4 not checked (interrupted); "
                          "interrupted"),
              std::string::npos)
        << output;
}

TEST(ConvertCommand, BothDataSetsReadBackWithTheSourcesCells)
{
    const std::string source = TAMBLOX_TEST_DATA_DIR "/levels/";
    const std::string dir = ::testing::TempDir() + "convert-sets/";
    std::filesystem::remove_all(dir);
    for (const char* set : {"dm-hard-000", "dm-unfiltered-test-000"}) {
        const std::string command = "'" TAMBLOX_CONVERT_PROGRAM "' '" + source + set + ".txt' '" + dir + set + "' >/dev/null";
        // The converter has to be finished before the comparison, which reads its files level by
        // level.
        ASSERT_EQ(std::system(command.c_str()), 0) << set;
        std::ifstream in(source + set + ".txt", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        int levels = 0;
        ForEachPlainLevel(text, [&](PlainLevel&& level) {
            // Counted before anything else, so that the number matches the one at the start of the
            // converter's file name.
            ++levels;
            std::string problem;
            // Hides the path of the same name outside. The board is placed as the converter places
            // it by default, so the cells must agree exactly.
            const std::optional<PlainBoard> source = PlainLevelToBoard(level, problem);
            EXPECT_TRUE(source) << problem;
            const std::string file = dir + set + "/" + CollectionFileName(levels, level.title);
            const TextLines lines = ReadTextLines(file, LevelFileLimit);
            EXPECT_EQ(ReadBoardRows(lines), source->cells) << file;
            // False ends the walk, so a broken converter gives one failure and not a thousand.
            return !testing::Test::HasFailure();
        });
        EXPECT_EQ(levels, 1000) << set;
    }
}

TEST(LevelGenerator, TheSameSeedGivesTheSameLevelAndEveryLevelCanBeWon)
{
    GeneratorSettings settings;
    settings.boxes = 2;
    settings.innerWalls = 8;
    settings.pulls = 30;
    int made = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        settings.seed = seed;
        // Seeds 3, 6, 9 and 12 get two one-way tiles, the others none.
        settings.oneWayTiles = seed % 3 == 0 ? 2 : 0;
        const std::optional<BoardCells> cells = GenerateLevel(settings);
        // Also holds when there is no level: the same seed must then fail both times.
        EXPECT_EQ(cells, GenerateLevel(settings)) << seed;
        // The generator may give up on a seed. The count at the end makes sure that this stays
        // rare, at most 2 of 12.
        if (!cells)
            continue;
        ++made;
        EXPECT_EQ(std::count(cells->begin(), cells->end(), cePlayer), 1) << seed;
        // pulled apart by the rules played backwards: the checker and the
        // reference search both win it, in the same number of moves
        const SolveResult result = SolveLevel(*cells);
        ASSERT_EQ(result.verdict, Verdict::Solved) << seed;
        // Stops at two million positions. It then has no answer to compare with, and the level
        // counts as won by the checker's word alone.
        const Optimum plain = PlainSearch(*cells, 2'000'000);
        if (plain.complete) {
            EXPECT_TRUE(plain.solved) << seed;
            // Pairs compare both numbers: the fewest moves, and among such solutions the fewest
            // pushes, which is the order PlainSearch goes by.
            EXPECT_EQ(std::make_pair(plain.moves, plain.pushes), std::make_pair(int(result.moves.size()), result.pushes))
                << seed;
        }
    }
    EXPECT_GE(made, 10);
    // A level of the benchmark's kind with one-way tiles (seed 5167) whose
    // walks between the pulls were once checked the wrong way round: it
    // could not be won.
    const std::optional<BoardCells> oneWay = GenerateLevel(DesignerSetLevel(155, 5167));
    ASSERT_TRUE(oneWay);
    EXPECT_EQ(SolveLevel(*oneWay).verdict, Verdict::Solved);
}


TEST(LevelGeneratorCommand, AnswersHelpVersionAndWrongLinesAndNeverWritesThroughALink)
{
    const std::string dir = ::testing::TempDir() + "levelgen-command/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "out");
    auto run = [](const std::string& arguments) { return RunCommand(TAMBLOX_LEVELGEN_PROGRAM, arguments); };
    CommandRun result = run("--help");
    EXPECT_EQ(result.code, 0);
    // rfind with position 0 can only match at the very beginning, so this checks what the output
    // starts with.
    EXPECT_EQ(result.output.rfind("usage: levelgen", 0), 0u) << result.output;
    EXPECT_EQ(result.output.back(), '\n');
    result = run("--version");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, std::string("levelgen (Quorvane - Tamblox) ") + TAMBLOX_VERSION + "\n");
    // Each line has one thing wrong and is paired with a part of the message that must name it, so
    // a general usage text alone would not do.
    const std::pair<const char*, const char*> wrong[] = {
        {"--one-way out", "--one-way goes with --boxes"},
        {"--boxes 0 out", "--boxes takes a whole number"},
        {"--kind round out", "--kind takes designer, walled or open"},
        {"--pack nowhere out", "--pack takes first-steps, rooms, one-way or masters"},
        {"--difficulty hard out", "--difficulty goes with --boxes"},
        {"--boxes 4 --difficulty harder out", "--difficulty takes easy, medium or hard"},
        {"--proofs p out", "--proofs goes with --pack"},
        {"--pack rooms --boxes 4 out", "--pack goes with neither"},
        {"--frobnicate out", "unknown option"},
        {"", "an output directory"},
        {"out 0", "COUNT is a whole number"},
    };
    for (const auto& [arguments, says] : wrong) {
        result = run(arguments);
        EXPECT_EQ(result.code, 2) << arguments;
        EXPECT_NE(result.output.find(says), std::string::npos) << arguments << "\n" << result.output;
        EXPECT_EQ(result.output.back(), '\n') << arguments;
    }
    // "--" ends the options; a link at an output name is refused, never
    // followed; a file there is replaced
    std::ofstream(dir + "victim.txt") << "victim\n";
    // The link has the name of the first level to be made, so the generator is bound to meet it.
    std::filesystem::create_symlink(dir + "victim.txt", dir + "out/gen0001.qulev");
    // Run through a shell that first changes into the test's folder, because "out" is given as a
    // relative path. The inner double quotes protect the paths inside the single-quoted command.
    const std::string command = "-c 'cd \"" + dir + "\" && \"" TAMBLOX_LEVELGEN_PROGRAM "\" --boxes 4 -- out 1 7'";
    result = RunCommand("sh", command);
    // 1 and not 2: the command line is right, but the level cannot be written.
    EXPECT_EQ(result.code, 1) << result.output;
    EXPECT_NE(result.output.find("symbolic link"), std::string::npos) << result.output;
    EXPECT_EQ(ReadFileBytes(dir + "victim.txt", 100), "victim\n");
    std::filesystem::remove(dir + "out/gen0001.qulev");
    // The same command now meets an ordinary file and replaces it, where the converter would ask
    // for --force.
    std::ofstream(dir + "out/gen0001.qulev") << "old\n";
    result = RunCommand("sh", command);
    EXPECT_EQ(result.code, 0) << result.output;
    // Only the start of the title is compared; the seed that follows is left open.
    EXPECT_EQ(ReadTextLines(dir + "out/gen0001.qulev", LevelFileLimit)[0].rfind("Generated 1 (seed ", 0), 0u);
}

// The rules of play without any window: moves, pushes, one-way tiles, the
// clock text, the natural order of titles and play-log lines.
#include "rules/Clock.h"
#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "rules/Moves.h"
#include "rules/NaturalOrder.h"
#include "rules/EditHistory.h"
#include "rules/PlayHistory.h"
#include "rules/PlayLogLines.h"
#include "rules/PlaySession.h"
#include "rules/Walking.h"
#include "support/BoardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace tamblox;

namespace {

// Every cell is floor, the borders included and with no player cell, so a test sets just the cells
// it is about and any other outcome comes from those.
BoardCells FloorBoard()
{
    BoardCells board;
    board.fill(ceFloor);
    return board;
}

std::string DirectionName(Direction d) { return std::string(MoveWord(d)); }

// The move table: for each direction, which codes of the target cell refuse
// the move, are pushed and are entered, and which player cells forbid leaving.
struct MoveRow {
    // The direction of travel; the sets below hold plain cell codes. refuse, pushed and entered
    // must split the codes 1 to 13 without gap or overlap, while forbidLeaving speaks of the cell
    // under the player instead of the target.
    Direction d;
    std::set<int> forbidLeaving;
    std::set<int> refuse;
    std::set<int> pushed;
    std::set<int> entered;
};

// Each direction has one tile of its own: for right, code 10 is entered and 6, a box on that tile,
// is pushed, while the other tiles 11 to 13 and the boxes on them, 7 to 9, are refused. The other
// rows follow the same pattern with their own pair, 11 and 7 for left.
const MoveRow MoveTable[] = {
    {dirRight, {11, 12, 13}, {1, 11, 12, 13, 7, 8, 9}, {2, 5, 6}, {3, 4, 10}},
    {dirLeft, {10, 12, 13}, {1, 10, 12, 13, 6, 8, 9}, {2, 5, 7}, {3, 4, 11}},
    {dirUp, {10, 11, 13}, {1, 10, 11, 13, 6, 7, 9}, {2, 5, 8}, {3, 4, 12}},
    {dirDown, {10, 11, 12}, {1, 10, 11, 12, 6, 7, 8}, {2, 5, 9}, {3, 4, 13}},
};

} // namespace

TEST(Moves, TargetCodesRefusePushOrEnterAsTheTableSays)
{
    for (const MoveRow& row : MoveTable)
        for (int code = 1; code <= 13; ++code) {
            BoardCells board = FloorBoard();
            // From (4, 4) the neighbour in any direction lies well inside the board, so the border
            // cannot be what refuses the move.
            board[CellIndex(4 + DeltaX(row.d), 4 + DeltaY(row.d))] = CellCode(code);
            const MoveCheck check = CheckMove(board, 4, 4, row.d);
            MoveKind expected = row.refuse.count(code) ? MoveKind::Refused
                                : row.pushed.count(code) ? MoveKind::Push
                                                         : MoveKind::Enter;
            // Guards the table itself: a code forgotten in all three sets would otherwise pass as
            // an expected Enter, the last branch above.
            ASSERT_TRUE(row.refuse.count(code) + row.pushed.count(code) + row.entered.count(code) == 1) << code;
            EXPECT_EQ(check.kind, expected) << DirectionName(row.d) << " onto code " << code;
            if (expected != MoveKind::Refused) {
                EXPECT_EQ(check.targetX, 4 + DeltaX(row.d));
                EXPECT_EQ(check.targetY, 4 + DeltaY(row.d));
            }
        }
}

TEST(Moves, OneWayTileIsLeftOnlyInItsOwnDirection)
{
    for (const MoveRow& row : MoveTable)
        for (int here : {3, 4, 10, 11, 12, 13}) {
            BoardCells board = FloorBoard();
            board[CellIndex(4, 4)] = CellCode(here);
            // The four neighbours are plain floor, so a refusal here can come from nothing but the
            // code under the player.
            const bool refused = CheckMove(board, 4, 4, row.d).kind == MoveKind::Refused;
            EXPECT_EQ(refused, row.forbidLeaving.count(here) == 1) << DirectionName(row.d) << " from code " << here;
        }
}

TEST(Moves, BorderStopsThePlayer)
{
    const BoardCells board = FloorBoard();
    EXPECT_EQ(CheckMove(board, 9, 3, dirRight).kind, MoveKind::Refused);
    EXPECT_EQ(CheckMove(board, 0, 3, dirLeft).kind, MoveKind::Refused);
    EXPECT_EQ(CheckMove(board, 3, 0, dirUp).kind, MoveKind::Refused);
    EXPECT_EQ(CheckMove(board, 3, 9, dirDown).kind, MoveKind::Refused);
    // The counterpart of the four refusals: from column 8 the step right lands on column 9, the
    // last one, which must still be allowed. A bound that is off by one would fail here.
    EXPECT_EQ(CheckMove(board, 8, 3, dirRight).kind, MoveKind::Enter);
}

TEST(PushBox, WhatTheCellBeyondBecomesForEveryDirection)
{
    // One push, written without a direction. The negative numbers stand for codes that depend on
    // the direction being tested and are turned into real ones by resolve below.
    struct Case {
        CellCode box;
        int beyond; // -1: own one-way tile, -2: another direction's tile
        int boxAfter; // -1: own one-way tile
        int beyondAfter; // -1: box on own tile
        bool moved;
        int aimsChange;
    };
    const Case cases[] = {
        {ceBox, ceFloor, ceFloor, ceBox, true, 0},
        {ceBox, ceAim, ceFloor, ceGoal, true, -1},
        {ceGoal, ceFloor, ceAim, ceBox, true, +1},
        {ceGoal, ceAim, ceAim, ceGoal, true, 0}, // off one aim onto another
        {ceBox, -1, ceFloor, -1, true, 0},
        {ceBox, -2, ceBox, -2, false, 0},
        {ceBox, ceWall, ceBox, ceWall, false, 0},
        {ceBox, ceBox, ceBox, ceBox, false, 0},
        {ceBox, ceGoal, ceBox, ceGoal, false, 0},
    };
    for (Direction d : {dirRight, dirLeft, dirUp, dirDown}) {
        // Some direction other than d: adding one and taking the remainder by 4 wraps the last
        // direction round to the first.
        const Direction other = Direction((d + 1) % 4);
        // Turns a case's number into a cell code. -1 has two meanings: the bare one-way tile
        // before the push, and with beyondBox set the same tile with the box standing on it.
        auto resolve = [&](int code, bool beyondBox) {
            if (code == -1)
                return beyondBox ? BoxOnOneWay(d) : OneWayTile(d);
            if (code == -2)
                return OneWayTile(other);
            return CellCode(code);
        };
        for (const Case& c : cases) {
            BoardCells board = FloorBoard();
            // The player would stand at (4, 4), the box is one cell on and the cell beyond is two
            // on, so coordinates stay between 2 and 6 and the border plays no part.
            const int bx = 4 + DeltaX(d), by = 4 + DeltaY(d);
            const int nx = bx + DeltaX(d), ny = by + DeltaY(d);
            board[CellIndex(bx, by)] = c.box;
            board[CellIndex(nx, ny)] = resolve(c.beyond, false);
            // An arbitrary count above zero, so that both changes show: covering an aim gives 4,
            // uncovering one gives 6, and moving from one aim straight onto another leaves 5.
            int aims = 5;
            const PushOutcome outcome = PushBoxCells(board, aims, d, bx, by);
            EXPECT_EQ(outcome.moved, c.moved) << DirectionName(d) << " case box " << int(c.box) << " beyond " << c.beyond;
            // Holds for the blocked cases too: a push against a wall or a second box still asks
            // for the end check. The border is the exception, tested further down.
            EXPECT_TRUE(outcome.checkFinished);
            EXPECT_EQ(board[CellIndex(bx, by)], resolve(c.boxAfter, false)) << DirectionName(d);
            EXPECT_EQ(board[CellIndex(nx, ny)], resolve(c.beyondAfter, true)) << DirectionName(d);
            EXPECT_EQ(aims, 5 + c.aimsChange);
        }
    }
}

TEST(PushBox, BoxOnOwnOneWayTileLeavesTheTileBehind)
{
    BoardCells board = FloorBoard();
    board[CellIndex(3, 0)] = ceBox;
    board[CellIndex(4, 0)] = ceOneDirRight;
    int aims = 1;
    EXPECT_TRUE(PushBoxCells(board, aims, dirRight, 3, 0).moved);
    EXPECT_EQ(board[CellIndex(4, 0)], ceBoxOnRight);
    // The second push starts from the tile. The cell's code is all that remembers what lies under
    // the box, so ceBoxOnRight has to turn back into ceOneDirRight and not into floor.
    EXPECT_TRUE(PushBoxCells(board, aims, dirRight, 4, 0).moved);
    EXPECT_EQ(board[CellIndex(4, 0)], ceOneDirRight);
    EXPECT_EQ(board[CellIndex(5, 0)], ceBox);
}

TEST(PushBox, BoxOnTheBorderDoesNotMoveAndSkipsTheEndCheck)
{
    // The first element names std::tuple because the list's type is deduced from it; the bare
    // braces after it could not give one.
    for (auto [d, x, y] : {std::tuple{dirRight, 9, 4}, {dirLeft, 0, 4}, {dirUp, 4, 0}, {dirDown, 4, 9}}) {
        BoardCells board = FloorBoard();
        board[CellIndex(x, y)] = ceBox;
        int aims = 0;
        const PushOutcome outcome = PushBoxCells(board, aims, d, x, y);
        EXPECT_FALSE(outcome.moved);
        // Even with no aim left the push must not ask for the end check. This is what separates a
        // box at the border from one stopped by a wall, where checkFinished is true.
        EXPECT_FALSE(outcome.checkFinished);
        EXPECT_EQ(board[CellIndex(x, y)], ceBox);
    }
}

TEST(ApplyMove, StepsPushesAndFinishesLikeTheWindow)
{
    PlayState state;
    state.board = FloorBoard();
    state.board[CellIndex(2, 0)] = ceBox;
    state.board[CellIndex(3, 0)] = ceAim;
    state.aimsLeft = 1;
    state.playerX = 0;

    // The first move walks from column 0 to 1. The second pushes the box from column 2 onto the
    // aim in column 3, which takes aimsLeft from 1 to 0 and finishes the level.
    MoveResult r = ApplyMove(state, dirRight);
    EXPECT_TRUE(r.stepped);
    EXPECT_FALSE(r.finished);
    r = ApplyMove(state, dirRight);
    EXPECT_TRUE(r.stepped);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(state.playerX, 2);
    EXPECT_EQ(state.board[CellIndex(3, 0)], ceGoal);
    EXPECT_EQ(state.aimsLeft, 0);

    // No aim at all: the first push that is not at the border ends the
    // level even when the box cannot move.
    PlayState blocked;
    blocked.board = FloorBoard();
    blocked.board[CellIndex(1, 0)] = ceBox;
    blocked.board[CellIndex(2, 0)] = ceWall;
    r = ApplyMove(blocked, dirRight);
    // stepped and finished are independent: the player stays where it is and the level is over all
    // the same, so a caller must not look at finished just after a successful step.
    EXPECT_FALSE(r.stepped);
    EXPECT_TRUE(r.finished);

    // A box on its own one-way tile cannot be pushed sideways: refused
    // before any push, so no end check.
    PlayState sideways;
    sideways.board = FloorBoard();
    sideways.board[CellIndex(1, 1)] = ceBoxOnRight;
    sideways.playerX = 1;
    sideways.playerY = 0;
    r = ApplyMove(sideways, dirDown);
    EXPECT_FALSE(r.stepped);
    EXPECT_FALSE(r.finished);
    // A refused move does not turn the player: it was asked to go down and still faces right.
    EXPECT_EQ(sideways.facing, dirRight);
}

TEST(MoveWords, ExactLowerCaseWordsOnly)
{
    for (Direction d : {dirRight, dirLeft, dirUp, dirDown})
        EXPECT_EQ(DirectionFromMoveWord(MoveWord(d)), d);
    EXPECT_EQ(MoveWord(dirUp), "up");
    // The match is on the whole word, with no trimming, case folding or prefix match. A "down\r"
    // from a file with Windows line ends is therefore no move unless the reader has removed the
    // "\r".
    for (const char* odd : {"Right", " up", "up ", "", "down\r", "LEFT", "rightx"})
        EXPECT_EQ(DirectionFromMoveWord(odd), std::nullopt) << odd;
}

// Hours wrap at 24: 90061 seconds are a day (86400) plus 3600 + 60 + 1, shown as 01:01:01. The
// largest 32-bit value leaves 11647 seconds after 24855 whole days, hence 03:14:07.
TEST(FormatTime, HoursMinutesSecondsWrappingAfterADay)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "00:00:00"},      {59, "00:00:59"},      {60, "00:01:00"},      {75, "00:01:15"},
        {3599, "00:59:59"},   {3600, "01:00:00"},    {3725, "01:02:05"},    {36000, "10:00:00"},
        {86399, "23:59:59"},  {86400, "00:00:00"},   {90061, "01:01:01"},   {2147483647, "03:14:07"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(FormatTime(seconds), text) << seconds;
}

// ---- natural order ---------------------------------------------------------------

namespace {

// A stand-in for the locale: byte order, which is enough where the tests
// below do not depend on the locale's own order.
int ByteOrder(std::string_view a, std::string_view b)
{
    int c = a.compare(b);
    // compare promises no more than a sign, so its result is brought to -1, 0 or 1.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Runs titles through SortLevelRows, which sorts pairs of title and number. The number is the
// title's place in the input and is dropped again here; tests that care about the order of equal
// titles use the pairs directly.
std::vector<std::string> Sorted(std::vector<std::string> titles)
{
    std::vector<std::pair<std::string, int>> rows;
    for (std::size_t i = 0; i < titles.size(); ++i)
        rows.emplace_back(titles[i], int(i));
    SortLevelRows(rows, ByteOrder);
    std::vector<std::string> out;
    for (auto& row : rows)
        out.push_back(row.first);
    return out;
}

} // namespace

TEST(NextChunk, ReadsRunsOfDigitsOrNonDigits)
{
    const std::string title = "Level 12b007";
    // Positions count from 1. "Level " has six characters, so the next chunk starts at 7; after
    // "12", "b" and "007" the position is 13, one past the 12 characters of the title.
    std::size_t position = 1;
    // Set to the wrong value on purpose, so that the first call has to write it.
    bool digit = true;
    EXPECT_EQ(NextChunk(title, position, digit), "Level ");
    EXPECT_FALSE(digit);
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(NextChunk(title, position, digit), "12");
    EXPECT_TRUE(digit);
    EXPECT_EQ(NextChunk(title, position, digit), "b");
    EXPECT_EQ(NextChunk(title, position, digit), "007");
    EXPECT_TRUE(digit);
    EXPECT_EQ(position, 13u);
    // At the end the chunk is empty, digit becomes false and the position stays, so asking again
    // is harmless and a loop can stop at the empty chunk.
    EXPECT_EQ(NextChunk(title, position, digit), "");
    EXPECT_FALSE(digit);
    EXPECT_EQ(position, 13u);

    std::size_t start = 1;
    EXPECT_EQ(NextChunk("", start, digit), "");
    EXPECT_EQ(start, 1u);
    EXPECT_FALSE(IsDigitChar('\xD9')); // only "0" to "9" are digits
    // "/" is the character just before "0", the lower edge of the digit range.
    EXPECT_FALSE(IsDigitChar('/'));
    EXPECT_TRUE(IsDigitChar('0'));
}

TEST(CompareLevelTitles, NumbersByValueTextsByLocale)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Equality is not transitive here: "A1" equals both "A1b" and "A1c", yet "A1b" comes before
    // "A1c". That is no strict weak order, so the comparison must not be handed to std::sort.
    const Case cases[] = {
        {"Level 2", "Level 10", -1},
        {"Level 10", "Level 1", 1},
        {"A1", "A01", 0},      // equal values, both used up
        {"A1", "A1b", 0},      // the first is used up after equal chunks
        {"A1b", "A1c", -1},
        {"Level", "Level 1", -1}, // "Level" against "Level " decides
        {"", "a", -1},
        {"", "1", -1},
        {"abc", "abc", 0},
        {"007", "7", 0},
        {"x99999999999999999999", "x100000000000000000000", -1}, // far beyond 32 bits
        {"x4294967296", "x4294967295", 1},
        {"x000000000000000000001", "x2", -1},
        {"1a", "a1", -1}, // digit chunk against text: locale order
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareLevelTitles(c.a, c.b, ByteOrder)), c.sign) << c.a << " | " << c.b;
        // Swapping the titles must turn the sign round, and equal pairs must stay equal from both
        // sides.
        EXPECT_EQ(Sign(CompareLevelTitles(c.b, c.a, ByteOrder)), -c.sign) << c.b << " | " << c.a;
    }
}

TEST(SortLevelRows, NaturalOrder)
{
    EXPECT_EQ(Sorted({"Level 10", "Level 2", "Level 1"}), (std::vector<std::string>{"Level 1", "Level 2", "Level 10"}));
    std::vector<std::string> many;
    // Filled from 100 down to 1, so the sort has to reverse the whole list. Plain byte order would
    // put "Level 10" before "Level 2".
    for (int i = 100; i >= 1; --i)
        many.push_back("Level " + std::to_string(i));
    std::vector<std::string> sorted = Sorted(many);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(sorted[std::size_t(i)], "Level " + std::to_string(i + 1));
    EXPECT_TRUE(Sorted({}).empty());
    EXPECT_EQ(Sorted({"only"}), std::vector<std::string>{"only"});
}

TEST(SortLevelRows, EqualTitlesEndInTheOrderTheQuicksortGives)
{
    // Traced by hand through the sort's steps.
    std::vector<std::pair<std::string, int>> rows = {{"A1", 0}, {"A1", 1}, {"A1", 2}};
    // The sort is not stable: three equal titles come out reversed, as 2, 1, 0. Replacing it with
    // a stable sort would change the order shown for equal titles and fail here.
    SortLevelRows(rows, ByteOrder);
    EXPECT_EQ(rows[0].second, 2);
    EXPECT_EQ(rows[1].second, 1);
    EXPECT_EQ(rows[2].second, 0);

    // "A1" and "A01" compare equal, so their order depends on the input: in both lines the one
    // given last comes first, with "B" moved behind them.
    EXPECT_EQ(Sorted({"A1", "B", "A01"}), (std::vector<std::string>{"A01", "A1", "B"}));
    EXPECT_EQ(Sorted({"A01", "B", "A1"}), (std::vector<std::string>{"A1", "A01", "B"}));
}

TEST(PlayLogLines, LevelFileNameThenTheMoves)
{
    EXPECT_EQ(BuildPlayLogLines("/games/tamblox/Level 1.qulev", {"right", "up"}),
              (TextLines{"Level 1.qulev", "right", "up"}));
    EXPECT_EQ(BuildPlayLogLines("plain.qulev", {}), TextLines{"plain.qulev"});
    // A level of a pack or collection is named in its folder of packs/,
    // which the replay finds there; no other folder is ever named.
    const std::pair<const char*, const char*> names[] = {
        {"/games/tamblox/packs/rooms/0001 Rooms 1.qulev", "packs/rooms/0001 Rooms 1.qulev"},
        {"packs/My Set/0002 B.qulev", "packs/My Set/0002 B.qulev"},
        {"/games/mypacks/rooms/a.qulev", "a.qulev"},
        {"/games/packs/a.qulev", "a.qulev"},
        {"/games/packs/.hidden/a.qulev", "a.qulev"},
        {"/games/packs/deep/er/a.qulev", "a.qulev"},
    };
    // The folder is kept when the path ends in a component named exactly packs, one visible folder
    // and the file. "mypacks", a file directly in packs, a hidden folder and a deeper one all fall
    // back to the bare file name.
    for (const auto& [path, name] : names)
        EXPECT_EQ(PlayLogLevelName(path), name) << path;
}

TEST(PlayLogs, ReadingALogGivesTheLevelAndOneEntryALine)
{
    const PlayLog log = ReadPlayLog({"level01.qulev", "right", "", "up", "sideways", "down"});
    EXPECT_EQ(log.levelName, "level01.qulev");
    EXPECT_TRUE(log.namesALevelOfOurs);
    // Lines that are no move stay in the list as empty entries, so entry i belongs to line i + 1
    // of the log. ReplayThroughRules relies on this to report line numbers.
    const std::vector<std::optional<Direction>> moves = {dirRight, std::nullopt, dirUp, std::nullopt, dirDown};
    EXPECT_EQ(log.moves, moves);
    EXPECT_FALSE(ReadPlayLog({"../other/level.qulev"}).namesALevelOfOurs);
    EXPECT_TRUE(ReadPlayLog({"packs/rooms/0001 Rooms 1.qulev"}).namesALevelOfOurs);
    // Each of these breaks the shape of packs, one folder and a file: by stepping up, by a hidden
    // or empty part, by a leading slash or by another top folder.
    for (const char* reaching : {"packs/../level.qulev", "packs/rooms/../../x.qulev", "packs/.x/a.qulev",
                                 "packs//a.qulev", "packs/rooms/", "/packs/rooms/a.qulev", "other/rooms/a.qulev"})
        EXPECT_FALSE(ReadPlayLog({reaching}).namesALevelOfOurs) << reaching;
    EXPECT_TRUE(ReadPlayLog({"only the level.qulev"}).moves.empty());
    // A log needs at least its level name. A name without moves is a valid log, no line at all is
    // an error.
    EXPECT_THROW(ReadPlayLog({}), PlatformError);
}

// ---- the shipped levels -------------------------------------------------------------


namespace {

struct ReplayOutcome {
    bool solved = false;
    std::size_t refusedAt = 0; // line of the first refused move, 0 when none
    std::size_t solvedAt = 0;  // line of the move that solved the level
};

// Plays a log on a level and stops at the move that wins, so solvedAt lies before the last line
// when moves are left over. A refused move does not stop the replay; the first one is noted and
// the rest are still played.
ReplayOutcome ReplayThroughRules(const TextLines& log, const TextLines& level)
{
    PlayState state = StartOf(ReadGameBoard(level));
    ReplayOutcome outcome;
    const PlayLog moves = ReadPlayLog(log);
    for (std::size_t line = 1; line < log.size() && !outcome.solved; ++line) {
        const std::optional<Direction> d = moves.moves[line - 1];
        // A line that is no move word gives an empty result, which counts as refused below.
        const MoveResult result = d ? ApplyMove(state, *d) : MoveResult{};
        // Asks for a step and not for the refused flag, so a push against a box that cannot move
        // counts as refused too.
        if (!result.stepped && !outcome.refusedAt)
            outcome.refusedAt = line;
        if (result.finished) {
            outcome.solved = true;
            outcome.solvedAt = line;
        }
    }
    return outcome;
}

} // namespace

TEST(ShippedLevels, EveryLevelIsSolvedByItsShippedLogWithoutARefusedMove)
{
    namespace fs = std::filesystem;
    const fs::path data = TAMBLOX_DATA_DIR;
    int levels = 0, oneWayLevels = 0;
    std::set<std::string> titles;
    // Not recursive: levels inside subfolders such as packs are not visited, and every level found
    // must have a log of the same stem in solutions.
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().extension() != ".qulev")
            continue;
        ++levels;
        const TextLines level = ReadTextLines(entry.path().string(), LevelFileLimit);
        titles.insert(level.at(0));
        StringToColor(level.at(1));
        const GameBoard board = ReadGameBoard(level);
        EXPECT_TRUE(board.hasPlayer) << entry.path();
        EXPECT_GT(board.aims, 0) << entry.path();
        // The tiles have the highest codes of the move table, 10 to 13. A box already standing on
        // a tile has a code from 6 to 9 and does not count.
        if (std::any_of(board.cells.begin(), board.cells.end(), [](CellCode c) { return c >= ceOneDirRight; }))
            ++oneWayLevels;

        const fs::path logPath = data / "solutions" / entry.path().filename().replace_extension(".qulog");
        ASSERT_TRUE(fs::exists(logPath)) << logPath;
        const TextLines log = ReadTextLines(logPath.string(), PlayLogLimit);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], entry.path().filename().string());
        const ReplayOutcome outcome = ReplayThroughRules(log, level);
        EXPECT_TRUE(outcome.solved) << logPath;
        EXPECT_EQ(outcome.refusedAt, 0u) << logPath;
        // The last line's index is size - 1, so this holds when the winning move is the final
        // line.
        EXPECT_EQ(outcome.solvedAt, log.size() - 1) << logPath << ": moves left after the solution";
    }
    // Without these minimums an empty or wrong data folder would pass, since the loop above would
    // check nothing.
    EXPECT_GE(levels, 20);
    EXPECT_GE(oneWayLevels, 5);
    EXPECT_EQ(titles.size(), std::size_t(levels)) << "every level has a title of its own";
}

TEST(ShippedLevels, ReplayCheckCatchesBrokenLogs)
{
    // Player, box and aim stand side by side in the first row, so a single move to the right wins.
    const TextLines level = {"T", "clWhite", "clWhite", "clWhite", "", "x0123456789x", "0pba      x", "xxxxxxxxxxxx"};
    EXPECT_TRUE(ReplayThroughRules({"t.qulev", "right"}, level).solved);
    EXPECT_FALSE(ReplayThroughRules({"t.qulev", "down"}, level).solved);
    EXPECT_EQ(ReplayThroughRules({"t.qulev", "left", "right"}, level).refusedAt, 1u);
    EXPECT_EQ(ReplayThroughRules({"t.qulev", "Right", "right"}, level).refusedAt, 1u);
}

TEST(WalkPath, ShortestWalksWithoutPushesOverOneWayTilesOnlyTheirWay)
{
    // Drawn as level-file rows: p player, w wall, b box, z/u/i/o one-way tiles.
    auto board = [](const std::vector<std::string>& rows) {
        BoardCells cells = BoardFromRows(rows);
        std::replace(cells.begin(), cells.end(), cePlayer, ceFloor); // the walk starts where the case says
        return cells;
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int toX, toY;
        int steps; // -1: no walk
    };
    // A full row of walls closes a drawing from below. Without it "not against it" would have a
    // way round; with an open row in between, the walk goes down, three left and up, 5 steps
    // instead of the 3 that the tile forbids.
    const Case cases[] = {
        {"straight", {"p    "}, 4, 0, 4},
        {"own cell", {"p"}, 0, 0, 0},
        {"round a wall", {"pw ", " w ", "   "}, 2, 0, 6},
        {"a box is not walked through", {"pb ", "ww "}, 2, 0, -1},
        {"into a wall", {"pw"}, 1, 0, -1},
        {"over a one-way tile its way", {"pz "}, 2, 0, 2},
        {"not against it", {" z p", "wwwwwwwwww"}, 0, 0, -1},
        {"the long way round a one-way tile", {" z p", "    ", "wwwwwwwwww"}, 0, 0, 5},
        {"off the board", {"p"}, 10, 0, -1},
    };
    for (const Case& c : cases) {
        const BoardCells cells = board(c.rows);
        int px = 0, py = 0;
        // The player was wiped from the cells, so its place is read from the drawing: the
        // character index is the column and the row index the row.
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            if (auto at = c.rows[r].find('p'); at != std::string::npos)
                px = int(at), py = int(r);
        const auto path = WalkPath(cells, px, py, c.toX, c.toY);
        // No walk is an empty optional, whereas a walk to the player's own cell is a present path
        // of length 0.
        if (c.steps < 0) {
            EXPECT_FALSE(path) << c.name;
            continue;
        }
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(int(path->size()), c.steps) << c.name;
        // every step is an ordinary step by the rules, and the walk ends there
        PlayState state{cells, px, py, 0, dirRight};
        for (Direction d : *path) {
            const MoveResult r = ApplyMove(state, d);
            EXPECT_TRUE(r.stepped && !r.pushed) << c.name;
        }
        EXPECT_EQ(std::make_pair(state.playerX, state.playerY), std::make_pair(c.toX, c.toY)) << c.name;
    }
    // Rows count downwards, so the smaller y is up. Cells that are not direct neighbours have no
    // direction.
    EXPECT_EQ(NeighbourDirection(3, 3, 3, 2), dirUp);
    EXPECT_EQ(NeighbourDirection(3, 3, 5, 3), std::nullopt);
}

TEST(PlaySession, AMoveInItsPartsAndTakenBackLeavesTheAttemptAsItWas)
{
    PlaySession play;
    play.state.playerX = 7; // a load that fails after Clear keeps the player where it was
    play.Clear();
    EXPECT_EQ(play.state.playerX, 7);
    EXPECT_EQ(std::count(play.state.board.begin(), play.state.board.end(), ceFloor), CellCount);
    play.Start(GameBoardOf(BoardFromRows({"wwwwwww", "wp b aw", "wwwwwww"}, ceWall)));
    const PlaySession start = play;
    // a walk and a push, made as the window makes them
    for (const Direction d : {dirRight, dirRight}) {
        // Try works out the move and the state before it without changing the session. The caller
        // then applies it in parts: the box first if one was pushed, the count and log, the
        // player, and last the history.
        const PlaySession::Move move = play.Try(d);
        ASSERT_FALSE(move.result.refused);
        EXPECT_EQ(play.state.playerX, move.before.before.playerX); // nothing changes on trying
        if (move.result.pushed)
            play.TakeBox(move);
        ++play.steps;
        play.moveLog.emplace_back(MoveWord(d));
        play.TakePlayer(move);
        // Recording last is fine because move.before was taken in Try, before the count and the
        // board changed.
        play.history.Record(move.before, false);
    }
    // The walk goes from column 1 to 2, the push from 2 to 3 with the box going from 3 to 4. The
    // aim in column 5 stays uncovered, so the level is not won.
    EXPECT_EQ(play.state.playerX, 3);
    EXPECT_EQ(play.state.board[CellIndex(4, 1)], ceBox);
    EXPECT_EQ(play.steps, 2);
    EXPECT_TRUE(play.TakeBack());
    EXPECT_TRUE(play.TakeBack());
    EXPECT_FALSE(play.TakeBack());
    EXPECT_EQ(play.state.board, start.state.board);
    EXPECT_EQ(std::make_pair(play.state.playerX, play.state.playerY), std::make_pair(start.state.playerX, start.state.playerY));
    // TakeBack restores the step count and shortens the move log along with the board, though the
    // test had raised both by hand.
    EXPECT_EQ(play.steps, 0);
    EXPECT_TRUE(play.moveLog.empty());
    EXPECT_EQ(play.history.StepsForward(), 2u);
}

TEST(PlayHistory, StepsBackAndForthAndANewStepEndsWhatCouldBeMadeAgain)
{
    const GameBoard board = GameBoardOf([] {
        BoardCells cells;
        cells.fill(ceFloor);
        cells[CellIndex(1, 1)] = cePlayer;
        cells[CellIndex(2, 1)] = ceBox;
        cells[CellIndex(4, 1)] = ceAim;
        return cells;
    }());
    PlayState state = StartOf(board);
    PlayHistory history;
    int steps = 0;
    auto step = [&](Direction d, bool redone = false) {
        // The state has to be copied before ApplyMove changes it: history stores what each step
        // started from, not what it led to.
        const PlayStep before{state, steps, d};
        ASSERT_TRUE(ApplyMove(state, d).stepped);
        ++steps;
        history.Record(before, redone);
    };
    const PlayState start = state;
    step(dirRight); // a push
    const PlayState afterPush = state;
    step(dirDown);
    EXPECT_EQ(history.StepsBack(), 2u);
    // back twice: the states before each step, the moves to make again
    std::optional<PlayStep> back = history.TakeBack();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->move, dirDown);
    EXPECT_EQ(back->steps, 1);
    EXPECT_EQ(back->before.board, afterPush.board);
    // The history hands out the earlier state but does not own the current one, so the caller has
    // to put back both the state and the step count.
    state = back->before;
    steps = back->steps;
    back = history.TakeBack();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->before.board, start.board);
    EXPECT_EQ(std::make_pair(back->before.playerX, back->before.playerY), std::make_pair(start.playerX, start.playerY));
    state = back->before;
    steps = back->steps;
    EXPECT_FALSE(history.TakeBack());
    EXPECT_EQ(history.StepsForward(), 2u);
    // made again in the order taken back: right first
    std::optional<Direction> again = history.MakeAgain();
    ASSERT_EQ(again, std::optional<Direction>(dirRight));
    // MakeAgain gives just the direction. The caller plays it and records it as redone, which
    // keeps the steps still ahead; recorded as new, it would drop the "down" that remains.
    step(*again, true);
    EXPECT_EQ(history.StepsForward(), 1u);
    // a new step ends what could be made again
    step(dirUp);
    EXPECT_EQ(history.StepsForward(), 0u);
    EXPECT_FALSE(history.MakeAgain());
    history.Clear();
    EXPECT_EQ(history.StepsBack(), 0u);
}

TEST(EditHistory, StepsBackAndForthWithoutEmptyStepsAndANewStepEndsWhatCouldBeMadeAgain)
{
    auto level = [](CellCode first, const char* title) {
        LevelEdit edit;
        edit.grid.fill(ceFloor);
        edit.grid[0] = first;
        // Each call makes a new string, so two edits with the same title share no pointer. The
        // Record below that adds no step therefore shows that titles are compared by their text.
        edit.title = std::make_shared<const std::string>(title);
        return edit;
    };
    EditHistory history;
    history.Reset(level(ceFloor, "A"));
    history.Record(level(ceFloor, "A")); // nothing changed: no step
    EXPECT_TRUE(history.UndoSteps().empty());
    history.Record(level(ceWall, "A"));
    history.Record(level(ceWall, "B"));
    ASSERT_EQ(history.UndoSteps().size(), 2u);

    // Undo is given the state now shown, which Redo can bring back later, and returns the one
    // before it. Recorded moves along to the returned state.
    std::optional<LevelEdit> shown = history.Undo(level(ceWall, "B"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, level(ceWall, "A"));
    EXPECT_EQ(history.Recorded(), level(ceWall, "A"));
    shown = history.Undo(*shown);
    EXPECT_EQ(*shown, level(ceFloor, "A"));
    EXPECT_FALSE(history.Undo(*shown)); // nothing further back
    shown = history.Redo(*shown);
    EXPECT_EQ(*shown, level(ceWall, "A"));
    // a new change ends what could be made again
    history.Record(level(ceBox, "A"));
    EXPECT_TRUE(history.RedoSteps().empty());
    EXPECT_FALSE(history.Redo(level(ceBox, "A")));
    // The two states left to go back to are the floor with title "A" and the wall with title "A";
    // the wall with title "B" went with the redo list.
    EXPECT_EQ(history.UndoSteps().size(), 2u);
}

TEST(EditHistory, BoundedInMemoryCountingASharedTitleOnceAndInSteps)
{
    // steps whose titles together pass the bound go, the newest stay
    std::vector<LevelEdit> many(20);
    // Titles of 4 MiB each, lettered from "a". As the last state shares the title before it, there
    // are 19 different ones, 76 MiB together.
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i].title = std::make_shared<const std::string>(std::size_t(4) << 20, char('a' + i));
    many[19].title = many[18].title; // shared: counted once
    EditHistory::Bound(many);
    std::size_t bytes = 0;
    std::set<const std::string*> titles;
    // Counts as Bound has to: a title held by several states adds its size once, told apart by its
    // pointer.
    for (const LevelEdit& state : many)
        if (titles.insert(state.title.get()).second)
            bytes += state.Title().size();
    EXPECT_LE(bytes, EditHistory::MaxBytes);
    // The lower limit catches a Bound that drops too much: at most 8 MiB, two titles' worth, may
    // stay unused.
    EXPECT_GE(bytes, EditHistory::MaxBytes - (8u << 20));
    EXPECT_EQ(many.back().Title()[0], 's');

    // a bounded number of steps: the oldest go
    EditHistory history;
    LevelEdit edit;
    history.Reset(edit);
    for (std::size_t i = 0; i < EditHistory::MaxSteps + 50; ++i) {
        // Alternates the first cell so that each record differs from the one before; equal states
        // would add no step and the limit would not be reached.
        edit.grid[0] = i % 2 ? ceWall : ceFloor;
        history.Record(edit);
    }
    EXPECT_EQ(history.UndoSteps().size(), EditHistory::MaxSteps);
}

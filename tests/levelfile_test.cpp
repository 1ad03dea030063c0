// Level files: colour text, line rules, board rows, reading and writing.
#include "levelfile/Colors.h"
#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "levelfile/ImportLevel.h"
#include "levelfile/PlainNotation.h"
#include "levelfile/TextLines.h"
#include "support/BoardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamblox;
namespace fs = std::filesystem;

namespace {

// These tests check how level files are parsed, converted and written, mostly by giving the
// library small texts or real files and comparing exact results, down to the wording of the error
// messages. Tests that touch the disk work in a fresh temporary directory that is removed when the
// test ends, and expected failures are turned into strings so that they can be compared like other
// values. Colours and line splitting come first, then board rows and whole level files, then
// paths, unusual files such as pipes, links and oversized ones, and last the plain-text notation
// that players exchange. Many cases run a value there and back, so a change to a reader usually
// needs the matching change in its writer.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer of its own
        // and not a temporary string.
        std::string pattern = (fs::temp_directory_path() / "levelfile-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // The removal is recursive, but it needs write permission on the directories inside. A test
    // that takes that permission away has to give it back before this runs.
    ~TempDir() { fs::remove_all(path_); }
    // An empty name gives the directory itself with a trailing slash, which several tests use as a
    // path that is no regular file. A name may contain a subdirectory, but that has to be created
    // first.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are on file for the next one. An existing file is truncated, and NUL bytes in
        // the string are written like others.
        std::ofstream(File(name), std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

// Gives the raw bytes, so that tests can see the line breaks that ReadTextLines would take away. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Turns a thrown PlatformError into its text. Other exception types pass through and fail the
// test, and an action that does not throw gives a fixed text, so that a failed comparison shows
// plainly that the error was missing.
std::string Message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PlatformError& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

// ---- colours ----------------------------------------------------------------

TEST(ColorTable, HasFiftyTwoDistinctNamesAndValues)
{
    // Compares each pair once. Distinct values matter because ColorToString has to find one name
    // for a value, distinct names because StringToColor has to find one value for a name.
    for (std::size_t i = 0; i < std::size(ColorTable); ++i)
        for (std::size_t j = i + 1; j < std::size(ColorTable); ++j) {
            EXPECT_NE(ColorTable[i].value, ColorTable[j].value) << ColorTable[i].name << " " << ColorTable[j].name;
            EXPECT_NE(ColorTable[i].name, ColorTable[j].name);
        }
    // Red is in the lowest byte and blue in the third, so 166, 202, 240 is 0x00F0CAA6.
    EXPECT_EQ(StringToColor("clSkyBlue"), 166u + 256u * 202u + 65536u * 240u);
    EXPECT_EQ(StringToColor("clMedGray"), 160u + 256u * 160u + 65536u * 164u);
    // A system colour has 0xFF in the top byte and its index in the low one: 0x1A is index 26, and
    // clMenuBar below is index 30.
    EXPECT_EQ(StringToColor("clHotLight"), 0xFF00001Au);
    EXPECT_EQ(StringToColor("clMenuBar"), 0xFF00001Eu);
}

struct ColorCase {
    const char* text;
    std::uint32_t value;
};

// googletest finds this by argument-dependent lookup and would otherwise print the bytes of the
// struct. The brackets make leading and trailing blanks visible.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }

class StringToColorAccepts : public testing::TestWithParam<ColorCase> {};

TEST_P(StringToColorAccepts, Value)
{
    EXPECT_EQ(StringToColor(GetParam().text), GetParam().value) << "text: [" << GetParam().text << "]";
}

// Names match in either case. Numbers may have leading blanks, a sign and one of the prefixes $,
// 0x or x, with the sign before the prefix. Negative values wrap to 32 bits, so -0x10 is
// 0xFFFFFFF0. Decimal text covers the signed 32-bit range while hexadecimal text goes up to
// $FFFFFFFF, and leading zeros do not count towards the length.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringToColorAccepts,
    testing::Values(ColorCase{"clWhite", 0x00FFFFFF}, ColorCase{"clwhite", 0x00FFFFFF}, ColorCase{"CLRED", 0xFF},
                    ColorCase{"clred", 0xFF}, ColorCase{"255", 0xFF}, ColorCase{"$FF", 0xFF},
                    ColorCase{"$000000ff", 0xFF}, ColorCase{"0xFF", 0xFF}, ColorCase{"0XfF", 0xFF},
                    ColorCase{"xFF", 0xFF}, ColorCase{"XFF", 0xFF}, ColorCase{"+255", 0xFF},
                    ColorCase{"   255", 0xFF}, ColorCase{"  -1", 0xFFFFFFFF}, ColorCase{"-$1", 0xFFFFFFFF},
                    ColorCase{"-0x10", 0xFFFFFFF0}, ColorCase{"$1FFFFFFF", clNone}, ColorCase{"clNone", clNone},
                    ColorCase{"clDefault", clDefault}, ColorCase{"2147483647", 0x7FFFFFFF},
                    ColorCase{"-2147483648", 0x80000000}, ColorCase{"$FFFFFFFF", 0xFFFFFFFF},
                    ColorCase{"$0000000000FF", 0xFF}, ColorCase{"0", 0}, ColorCase{"007", 7},
                    ColorCase{"10066329", 0x00999999}));

class StringToColorRejects : public testing::TestWithParam<const char*> {};

TEST_P(StringToColorRejects, WithTheInvalidIntegerText)
{
    const std::string text = GetParam();
    // The message repeats the text unchanged, blanks included, so the empty text shows as two
    // quotes with nothing between them.
    EXPECT_EQ(Message([&] { StringToColor(text); }), "'" + text + "' ist kein gültiger Integerwert");
}

// These sit just outside the accepted forms: one past either end of the decimal range, $100000000
// as the first value that needs 33 bits, a prefix or sign without digits, a sign after the prefix.
// Leading blanks are skipped before a number but not before a name, a tab is not skipped at all,
// and trailing blanks are refused.
INSTANTIATE_TEST_SUITE_P(Texts, StringToColorRejects,
                         testing::Values("", " clWhite", "clWhite ", "255 ", "2147483648", "-2147483649",
                                         "$100000000", "0x", "$", "x", "+", "-", "  ", "\t255", "12a",
                                         "0x1G", "$-1", "--1", "1.5", "clWhit", "0x 1"));

TEST(ColorToString, NamesTableValuesAndWritesOthersAsEightHexDigits)
{
    EXPECT_EQ(ColorToString(0xFF), "clRed");
    EXPECT_EQ(ColorToString(StringToColor("$000000ff")), "clRed");
    EXPECT_EQ(ColorToString(clNone), "clNone");
    // 10066329 is 0x999999. The value is padded to eight digits, so that the top byte shows even
    // when it is zero.
    EXPECT_EQ(ColorToString(10066329), "$00999999");
    EXPECT_EQ(ColorToString(0xFF000019), "$FF000019"); // system colour 25 has no name
    EXPECT_EQ(ColorToString(0xabcdef), "$00ABCDEF");
    // A name or number written to a level file must read back as the same value, for system
    // colours as well.
    for (const ColorName& entry : ColorTable)
        EXPECT_EQ(StringToColor(ColorToString(entry.value)), entry.value) << entry.name;
}

TEST(ColorToRgb, SwapsPlainColoursAndLooksUpSystemColours)
{
    // ColorToRgb exchanges the first and third byte: 0x11 is red in the lowest byte here and ends
    // up in the highest of the three.
    EXPECT_EQ(ColorToRgb(0x00332211), 0x112233u);
    // A system colour holds an index and no components, so swapping its bytes would give a wrong
    // colour; it has to go through a lookup.
    EXPECT_EQ(ColorToRgb(StringToColor("clWindow")), 0xFFFFFFu);
    EXPECT_EQ(ColorToRgb(StringToColor("clBtnText")), 0x000000u);
}

// ---- text lines ---------------------------------------------------------------

struct SplitCase {
    // Becomes part of the test's name through the lambda below, so it must be unique and made of
    // letters and digits.
    const char* name;
    std::string text;
    TextLines lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTextLinesCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextLinesCases, Lines) { EXPECT_EQ(SplitTextLines(GetParam().text), GetParam().lines); }

// CR LF is one break only in that order, so LF CR ends two lines. A final break does not open
// another empty line, and a NUL ends the whole text. The cases with a NUL pass a length, because a
// string built from the bare literal would stop at it. Bytes that are not valid UTF-8, and a byte
// order mark, stay in the line as they are.
INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitTextLinesCases,
    testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"LoneCr", "a\rb\r", {"a", "b"}}, SplitCase{"LoneLf", "a\nb\n", {"a", "b"}},
                    SplitCase{"NoFinalBreak", "a\nb", {"a", "b"}}, SplitCase{"LfCrEndsTwoLines", "a\n\rb", {"a", "", "b"}},
                    SplitCase{"EmptyLines", "\r\n\r\n", {"", ""}}, SplitCase{"OnlyBreak", "\n", {""}},
                    SplitCase{"NulEndsText", std::string("a\nb\0c\nd", 7), {"a", "b"}},
                    SplitCase{"NulFirst", std::string("\0abc", 4), {}},
                    SplitCase{"BytesUnchanged", "\xEF\xBB\xBFtitle\t\xFF\n", {"\xEF\xBB\xBFtitle\t\xFF"}},
                    SplitCase{"MixedBreaks", "a\r\nb\rc\nd", {"a", "b", "c", "d"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(ReadTextLines, ReadsFilesAndReportsWhatCannotBeOpened)
{
    TempDir dir;
    // One file mixes the three kinds of line break, so the choice is made per break and not once
    // per file.
    dir.Write("a.txt", "one\r\ntwo\rthree\n");
    EXPECT_EQ(ReadTextLines(dir.File("a.txt"), LevelFileLimit), (TextLines{"one", "two", "three"}));
    // An empty file has no lines at all, not one empty line.
    dir.Write("empty.txt", "");
    EXPECT_TRUE(ReadTextLines(dir.File("empty.txt"), LevelFileLimit).empty());

    const std::string missing = dir.File("missing.qulev");
    EXPECT_EQ(Message([&] { ReadTextLines(missing, LevelFileLimit); }),
              "Datei " + missing + " kann nicht geöffnet werden. " + SystemReason(ENOENT));
    // A directory is reported with the system's own reason, not with the text that pipes and
    // devices get further down.
    const std::string directory = dir.File("");
    EXPECT_EQ(Message([&] { ReadTextLines(directory, LevelFileLimit); }),
              "Datei " + directory + " kann nicht geöffnet werden. " + SystemReason(EISDIR));
}

TEST(ReadFirstTextLine, GivesTheTitleOrNothingForAFileWithoutLines)
{
    // Unlike ReadTextLines, this function reports a file it cannot open by an empty optional and
    // does not throw. An empty title, as in file b, is still a title and must stay distinct from a
    // file without lines.
    TempDir dir;
    dir.Write("a", "Title\r\nrest");
    dir.Write("b", "\nsecond");
    dir.Write("c", "");
    dir.Write("d", std::string("\0x", 2));
    dir.Write("e", "no break");
    EXPECT_EQ(ReadFirstTextLine(dir.File("a"), LevelFileLimit), "Title");
    EXPECT_EQ(ReadFirstTextLine(dir.File("b"), LevelFileLimit), "");
    EXPECT_EQ(ReadFirstTextLine(dir.File("c"), LevelFileLimit), std::nullopt);
    EXPECT_EQ(ReadFirstTextLine(dir.File("d"), LevelFileLimit), std::nullopt);
    EXPECT_EQ(ReadFirstTextLine(dir.File("e"), LevelFileLimit), "no break");
    EXPECT_EQ(ReadFirstTextLine(dir.File("missing"), LevelFileLimit), std::nullopt);
}

TEST(WriteTextLines, WritesEveryLineWithCrLfAndReplacesTheFile)
{
    TempDir dir;
    const std::string path = dir.File("out.qulog");
    // The old content is longer than the new, so bytes left over from it would show up at the end.
    dir.Write("out.qulog", "old content that is longer than the new one");
    WriteTextLines(path, {"level.qulev", "right", "", "\xFF"});
    EXPECT_EQ(ReadBytes(path), "level.qulev\r\nright\r\n\r\n\xFF\r\n");
    // No lines means zero bytes, not a lone line break.
    WriteTextLines(path, {});
    EXPECT_EQ(ReadBytes(path), "");
    // nothing is left beside it
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("")), fs::directory_iterator()), 1);
}

TEST(WriteTextLines, FailureReportsTheCreateErrorAndKeepsTheOldFile)
{
    TempDir dir;
    // The parent directory does not exist, and the writer must report that instead of creating it.
    const std::string inMissingDir = dir.File("nowhere/out.qulog");
    EXPECT_EQ(Message([&] { WriteTextLines(inMissingDir, {"x"}); }),
              "Datei \"" + inMissingDir + "\" kann nicht erstellt werden. " + SystemReason(ENOENT));

    const std::string directory = dir.File("");
    EXPECT_NE(Message([&] { WriteTextLines(directory, {"x"}); }).find("kann nicht erstellt werden"), std::string::npos);

    if (::geteuid() != 0) { // root may write anything
        // The directory is still writable, so a replacement by renaming a new file over this one
        // would succeed in spite of mode 0444. The writer has to respect the permission of the
        // file itself.
        const std::string locked = dir.File("locked.qulog");
        dir.Write("locked.qulog", "keep\r\n");
        ::chmod(locked.c_str(), 0444);
        EXPECT_NE(Message([&] { WriteTextLines(locked, {"x"}); }).find("kann nicht erstellt werden"), std::string::npos);
        EXPECT_EQ(ReadBytes(locked), "keep\r\n");
    }
}

// ---- board rows and level files ---------------------------------------------------

namespace {

TextLines Header(const std::string& title = "T")
{
    return {title, "clWhite", "clBlack", "clNone", "", "x0123456789x"};
}

// The closing line matters because ReadBoardRows never takes the last line as a row. Passing false
// shows what a file loses without it.
TextLines Level(std::initializer_list<std::string> rows, bool closingLine = true)
{
    TextLines lines = Header();
    lines.insert(lines.end(), rows);
    if (closingLine)
        lines.emplace_back("xxxxxxxxxxxx");
    return lines;
}

BoardCells AllFloor()
{
    BoardCells cells;
    cells.fill(ceFloor);
    return cells;
}

} // namespace

TEST(CellChars, TableBothWaysAndEverythingElseIsFloor)
{
    const std::pair<char, CellCode> table[] = {{'p', cePlayer},      {'w', ceWall},       {'b', ceBox},
                                               {'a', ceAim},         {' ', ceFloor},      {'g', ceGoal},
                                               {'z', ceOneDirRight}, {'u', ceOneDirLeft}, {'i', ceOneDirUp},
                                               {'o', ceOneDirDown}};
    // Both directions are checked against the same table, so a character that reads as one cell
    // and is written from another is caught.
    for (auto [c, code] : table) {
        EXPECT_EQ(CellFromChar(c), code) << c;
        EXPECT_EQ(CharFromCell(code), c);
    }
    // Upper-case letters and the signs of the plain notation count as floor here; the two
    // notations must not be mixed.
    for (char c : {'W', 'P', '\t', 'x', '7', '#', '$', '.', '@', '\0', '\xFF'})
        EXPECT_EQ(CellFromChar(c), ceFloor) << int(c);
    // NUL stands for a cell that has no character in a level file. Code that writes cells has to
    // test for it.
    for (CellCode code : {ceBoxOnRight, ceBoxOnLeft, ceBoxOnUp, ceBoxOnDown})
        EXPECT_EQ(CharFromCell(code), '\0');
}

TEST(ReadBoardRows, ShortFilesGiveAnAllFloorBoard)
{
    for (std::size_t count = 0; count <= 7; ++count) {
        TextLines lines = Level({"0wwwwwwwwwwx"});
        // The full list has eight lines: six of header, one row and the closing line. Cut to
        // seven, the wall row becomes the last line and is not read, so even that length gives
        // plain floor.
        lines.resize(count);
        EXPECT_EQ(ReadBoardRows(lines), AllFloor()) << count << " lines";
    }
}

TEST(ReadBoardRows, FindsRowsByPositionAndNeverReadsTheLastLine)
{
    // 8 lines: one row line, then the closing line, which is not read
    BoardCells cells = ReadBoardRows(Level({"7wbaw      x"}));
    EXPECT_EQ(cells[CellIndex(0, 0)], ceWall); // the row digit is not examined
    EXPECT_EQ(cells[CellIndex(1, 0)], ceBox);
    EXPECT_EQ(cells[CellIndex(2, 0)], ceAim);
    EXPECT_EQ(cells[CellIndex(3, 0)], ceWall);

    // without the closing line the last row line is the last line: row 9 stays floor
    TextLines noClosing = Level({"0wwwwwwwwwwx", "1wwwwwwwwwwx", "2wwwwwwwwwwx", "3wwwwwwwwwwx", "4wwwwwwwwwwx",
                                 "5wwwwwwwwwwx", "6wwwwwwwwwwx", "7wwwwwwwwwwx", "8wwwwwwwwwwx", "9wwwwwwwwwwx"},
                                false);
    cells = ReadBoardRows(noClosing);
    EXPECT_EQ(cells[CellIndex(5, 8)], ceWall);
    EXPECT_EQ(cells[CellIndex(5, 9)], ceFloor);

    // an extra empty line at the end (18 lines) reads the same as 17
    TextLines written = BuildLevelLines("T", 0, 0, 0, ReadBoardRows(Level({"0wwwwwwwwwwx"})));
    // With a line added, the closing line at index 16 is no longer the last, but it would be row
    // 10, which the board does not have.
    TextLines longer = written;
    longer.emplace_back();
    EXPECT_EQ(ReadBoardRows(longer), ReadBoardRows(written));
}

TEST(ReadBoardRows, CellsAreAllButTheFirstAndLastCharacter)
{
    // the closing character missing: column 9 is lost
    BoardCells cells = ReadBoardRows(Level({"3wwwwwwwwww"}));
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(cells[CellIndex(x, 0)], ceWall) << x;
    EXPECT_EQ(cells[CellIndex(9, 0)], ceFloor);

    // surplus columns and rows are ignored, short lines contribute what they have
    TextLines lines = Level({"0wwwwwwwwwwwwwwwx", "1w", "2bw", "3", ""});
    cells = ReadBoardRows(lines);
    EXPECT_EQ(cells[CellIndex(9, 0)], ceWall);
    EXPECT_EQ(cells[CellIndex(0, 1)], ceFloor);
    EXPECT_EQ(cells[CellIndex(0, 2)], ceBox); // "2bw": only the middle character is a cell
    EXPECT_EQ(cells[CellIndex(1, 2)], ceFloor);
    TextLines many = Header();
    // Fourteen rows are more than the board holds; the surplus must neither overwrite cells nor
    // write past the array.
    for (int i = 0; i < 14; ++i)
        many.push_back("xbbbbbbbbbbx");
    many.push_back("xxxxxxxxxxxx");
    cells = ReadBoardRows(many);
    for (CellCode c : cells)
        EXPECT_EQ(c, ceBox);
}

TEST(BuildLevelLines, WritesSeventeenLinesThatReadBack)
{
    BoardCells cells = AllFloor();
    cells[CellIndex(0, 0)] = ceWall;
    cells[CellIndex(1, 0)] = cePlayer;
    cells[CellIndex(9, 9)] = ceOneDirDown;
    cells[CellIndex(4, 5)] = ceGoal;
    // The title has a byte that is not valid UTF-8, which has to pass through unchanged. The
    // colours cover a name, a special value and a number without a name.
    const TextLines lines = BuildLevelLines("My \xE9 level", 0xFF, clNone, 10066329, cells);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "My \xE9 level");
    EXPECT_EQ(lines[1], "clRed");
    EXPECT_EQ(lines[2], "clNone");
    EXPECT_EQ(lines[3], "$00999999");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "x0123456789x");
    EXPECT_EQ(lines[6], "0wp        x");
    EXPECT_EQ(lines[15], "9         ox");
    EXPECT_EQ(lines[16], "xxxxxxxxxxxx");
    EXPECT_EQ(ReadBoardRows(lines), cells);

    TempDir dir;
    WriteTextLines(dir.File("l.qulev"), lines);
    EXPECT_EQ(ReadTextLines(dir.File("l.qulev"), LevelFileLimit), lines);

    // a cell the file has no character for is refused, not left out
    for (CellCode code : {BoxOnOneWay(dirUp), CellCode(42)}) {
        cells[CellIndex(3, 3)] = code;
        EXPECT_THROW(BuildLevelLines("T", 0, 0, 0, cells), std::invalid_argument) << int(code);
    }
}

TEST(ReadGameBoard, LastPlayerCellWinsAndAimsAreCounted)
{
    // The three rows have a player at (0,0), (8,1) and (2,2). The last in reading order wins.
    const GameBoard board = ReadGameBoard(Level({"0p a      x", "1 ag     px", "2  p a    x"}));
    EXPECT_TRUE(board.hasPlayer);
    EXPECT_EQ(board.playerX, 2);
    EXPECT_EQ(board.playerY, 2);
    // The aims are at (2,0), (1,1) and (4,2). The goal cell at (2,1) is not among them.
    EXPECT_EQ(board.aims, 3);
    // Player cells turn into floor, the winning one too: the position is kept in playerX and
    // playerY, not in the cells.
    EXPECT_EQ(board.cells[CellIndex(0, 0)], ceFloor);
    EXPECT_EQ(board.cells[CellIndex(8, 1)], ceFloor);
    EXPECT_EQ(board.cells[CellIndex(2, 2)], ceFloor);
    EXPECT_EQ(board.cells[CellIndex(2, 1)], ceGoal);

    const GameBoard none = ReadGameBoard(Level({"0 g        x"}));
    EXPECT_FALSE(none.hasPlayer);
    EXPECT_EQ(none.aims, 0);
}

TEST(LineAt, MissingLineGivesTheListIndexError)
{
    const TextLines lines = {"a", "b"};
    EXPECT_EQ(LineAt(lines, 1), "b");
    // An index equal to the size is the first one refused, which for an empty list is 0.
    EXPECT_EQ(Message([&] { LineAt(lines, 2); }), "Listenindex überschreitet das Maximum (2)");
    EXPECT_EQ(Message([&] { LineAt(TextLines{}, 0); }), "Listenindex überschreitet das Maximum (0)");
}

TEST(LevelReading, AnyBytesReadWithoutCrashing)
{
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(7);
    TempDir dir;
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 599, so many texts are too short for a full level.
        std::string bytes(std::size_t(random() % 600), '\0');
        for (char& c : bytes) {
            // mostly level characters and breaks, some of everything else
            const char common[] = "wbap gzuio\r\n\r\nx0123456789";
            // Three characters in four come from the common set, so that lines and rows do form.
            // The size is reduced by one to leave out the literal's own NUL; a NUL can still come
            // from the other branch.
            c = (random() % 4) ? common[random() % (sizeof common - 1)] : char(random() % 256);
        }
        dir.Write("f.qulev", bytes);
        const TextLines lines = ReadTextLines(dir.File("f.qulev"), LevelFileLimit);
        const GameBoard board = ReadGameBoard(lines);
        // The position has to be a valid column even when no player was found.
        EXPECT_GE(board.playerX, 0);
        EXPECT_LT(board.playerX, 10);
        // Box-on-one-way codes lie inside the range but have no character, so reading a file must
        // not produce them.
        for (CellCode c : board.cells)
            EXPECT_TRUE(c >= ceWall && c <= ceOneDirDown && !(c >= ceBoxOnRight && c <= ceBoxOnDown));
    }
    // a large file with very long lines
    dir.Write("big.qulev", std::string(3'000'000, 'w') + "\n" + std::string(100'000, '\n'));
    const TextLines big = ReadTextLines(dir.File("big.qulev"), PlainLevelLimit);
    EXPECT_EQ(big.size(), 100'001u);
    EXPECT_EQ(ReadBoardRows(big)[0], ceFloor);
}

// Holds for plain colours only: ColorToRgb replaces a system colour by its components, and the
// index cannot be recovered from them.
TEST(ColorFromRgb, IsTheWayBackOfColorToRgbForPlainColours)
{
    for (ColorValue value : {0x00000000u, 0x00332211u, 0x00FFFFFFu, 0x00999999u})
        EXPECT_EQ(ColorFromRgb(ColorToRgb(value)), value);
    EXPECT_EQ(ColorFromRgb(0xFF0000), StringToColor("clRed"));
}

TEST(Paths, ExtensionIsThePartFromTheLastDotOfTheName)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* forced; // WithExtension(path, ".qulev")
    };
    // Only dots in the last path component count, so the one in dir.d is ignored. A final dot is
    // an extension of its own, and a name that starts with its only dot is all extension, so
    // replacing it leaves nothing of the name.
    const Case cases[] = {
        {"level.txt", ".txt", "level.qulev"},
        {"my.level", ".level", "my.qulev"},
        {"a.b.c", ".c", "a.b.qulev"},
        {"noext", "", "noext.qulev"},
        {"/dir.d/name", "", "/dir.d/name.qulev"},
        {"/dir.d/name.qulev", ".qulev", "/dir.d/name.qulev"},
        {"/dir/trailing.", ".", "/dir/trailing.qulev"},
        {"/dir/.hidden", ".hidden", "/dir/.qulev"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(WithExtension(c.path, ".qulev"), c.forced) << c.path;
    }
    EXPECT_EQ(FileNameOf("/a/b/c.qulev"), "c.qulev");
    EXPECT_EQ(FileNameOf("c.qulev"), "c.qulev");
    // Only the last extension goes; the dot inside the name stays.
    EXPECT_EQ(NameWithoutExtension("/a/my.skin.qulev"), "my.skin");
}

TEST(Paths, ExistingFileMeansARegularFile)
{
    TempDir dir;
    dir.Write("f", "x");
    EXPECT_TRUE(IsExistingFile(dir.File("f")));
    EXPECT_FALSE(IsExistingFile(dir.File("missing")));
    // This is the directory itself. It exists but is no regular file, and the same goes for
    // /dev/null below.
    EXPECT_FALSE(IsExistingFile(dir.File("")));
    EXPECT_FALSE(IsExistingFile(""));
    EXPECT_FALSE(IsExistingFile("/dev/null"));
}

// ---- hostile files ----------------------------------------------------------------

TEST(HostileFiles, ReadersRefuseWhatIsNoRegularFileWithoutWaitingOnIt)
{
    TempDir dir;
    // Opening a pipe for reading normally waits for a writer, and there is none here. A reader
    // that did so would hang the test instead of failing it.
    const std::string fifo = dir.File("pipe.qulog");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string notRegular = std::string(" kann nicht geöffnet werden. ") + NotARegularFileReason;
    // /dev/zero never ends, and /dev/null would otherwise pass for an empty file.
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_EQ(Message([&] { ReadTextLines(path, PlayLogLimit); }), "Datei " + path + notRegular) << path;
        EXPECT_EQ(ReadFirstTextLine(path, LevelFileLimit), std::nullopt) << path;
    }
    // a link to a regular file is read like the file
    dir.Write("real.qulev", "Title\r\n");
    // A relative link target is resolved from the directory of the link, so the bare name is
    // enough.
    ASSERT_EQ(::symlink("real.qulev", dir.File("link.qulev").c_str()), 0);
    EXPECT_EQ(ReadTextLines(dir.File("link.qulev"), LevelFileLimit), TextLines{"Title"});
}

TEST(HostileFiles, FilesOverTheLimitAreRefusedBeforeTheyAreRead)
{
    TempDir dir;
    // 100 MB files (sparse: their size alone is refused, before any byte is read)
    dir.Write("breaks.qulev", "\n\n");
    dir.Write("endless.qulev", "ww");
    // Growing a file fills it with NUL bytes. If it were read, the text would end after the two
    // breaks and look harmless, so the refusal has to come from the size.
    std::filesystem::resize_file(dir.File("breaks.qulev"), 100u << 20);
    std::filesystem::resize_file(dir.File("endless.qulev"), 100u << 20);
    const std::string tooLarge = " kann nicht geöffnet werden. The file is larger than 1 MiB, the most read from a file of its kind";
    EXPECT_EQ(Message([&] { ReadTextLines(dir.File("breaks.qulev"), LevelFileLimit); }),
              "Datei " + dir.File("breaks.qulev") + tooLarge);
    // The title reader obeys the same limit, though the first line could be had from the first few
    // bytes.
    EXPECT_EQ(ReadFirstTextLine(dir.File("endless.qulev"), LevelFileLimit), std::nullopt);
    // exactly at the limit is fine
    dir.Write("full.qulev", "T\n" + std::string(LevelFileLimit - 2, 'w'));
    EXPECT_EQ(ReadTextLines(dir.File("full.qulev"), LevelFileLimit).size(), 2u);
    dir.Write("over.qulev", "T\n" + std::string(LevelFileLimit - 1, 'w'));
    EXPECT_NE(Message([&] { ReadTextLines(dir.File("over.qulev"), LevelFileLimit); }).find("larger than 1 MiB"),
              std::string::npos);
    // only the lines a level reader uses are made
    const TextLines first = SplitTextLines(std::string(1000, '\n'), LevelFileLines);
    EXPECT_EQ(first.size(), LevelFileLines);
    // the level read from the first 17 lines is the level read from all of them
    TextLines lines = {"T", "clWhite", "clWhite", "clWhite", "", "x"};
    for (int row = 0; row < 14; ++row)
        lines.push_back(std::to_string(row) + "wbagzuio  wx");
    const std::string text = JoinTextLines(lines);
    EXPECT_EQ(ReadBoardRows(SplitTextLines(text, LevelFileLines)), ReadBoardRows(SplitTextLines(text)));
}

TEST(HostileFiles, QuotedTextsAreCutForDisplay)
{
    const std::string line(10'000'000, 'x');
    const std::string text = Message([&] { StringToColor(line); });
    // A whole file line can end up in an error message, so the message has to stay short however
    // long the line is.
    EXPECT_LT(text.size(), 200u);
    EXPECT_EQ(text, "'" + std::string(100, 'x') + "\u2026' ist kein gültiger Integerwert");
    // never in the middle of a character
    const std::string umlauts = std::string(99, 'x') + "\xC3\xBC" + "yyy";
    EXPECT_EQ(QuotedForDisplay(umlauts), std::string(99, 'x') + "\u2026");
    // Text within the limit comes back unchanged, without quotes or an ellipsis.
    EXPECT_EQ(QuotedForDisplay("short"), "short");
}

TEST(HostileFiles, SavingThroughALinkWritesItsTargetAndKeepsTheLink)
{
    TempDir dir;
    fs::create_directory(dir.File("real"));
    dir.Write("real/level.qulev", "old\r\n");
    ::chmod(dir.File("real/level.qulev").c_str(), 0640);
    ASSERT_EQ(::symlink("real/level.qulev", dir.File("relative.qulev").c_str()), 0);
    // This link points to another link, so following one step is not enough to find the real file.
    ASSERT_EQ(::symlink(dir.File("relative.qulev").c_str(), dir.File("chain.qulev").c_str()), 0);

    WriteTextLines(dir.File("chain.qulev"), {"new"});
    // Renaming a new file onto the link's own name would replace the link and leave the target
    // with its old content. The path has to be resolved first.
    EXPECT_TRUE(fs::is_symlink(dir.File("chain.qulev")));
    EXPECT_TRUE(fs::is_symlink(dir.File("relative.qulev")));
    EXPECT_EQ(ReadBytes(dir.File("real/level.qulev")), "new\r\n");
    struct stat info {};
    ::stat(dir.File("real/level.qulev").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u); // a replaced file keeps its permission bits

    // a link to a file that does not exist yet creates it
    ASSERT_EQ(::symlink("real/new.qulev", dir.File("dangling.qulev").c_str()), 0);
    // The target has to be worked out from the link text, because a path that does not exist yet
    // cannot be looked up as a file.
    WriteTextLines(dir.File("dangling.qulev"), {"made"});
    EXPECT_EQ(ReadBytes(dir.File("real/new.qulev")), "made\r\n");
    EXPECT_TRUE(fs::is_symlink(dir.File("dangling.qulev")));

    // a loop of links is a name that cannot be created
    ASSERT_EQ(::symlink("loop2", dir.File("loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", dir.File("loop2").c_str()), 0);
    EXPECT_EQ(Message([&] { WriteTextLines(dir.File("loop1"), {"x"}); }),
              "Datei \"" + dir.File("loop1") + "\" kann nicht erstellt werden. " + SystemReason(ELOOP));
    // a pipe is never written to
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    EXPECT_NE(Message([&] { WriteTextLines(dir.File("pipe"), {"x"}); }).find(NotARegularFileReason), std::string::npos);
}

TEST(HostileFiles, AWritableFileInADirectoryThatMayNotBeWrittenIsWrittenInPlace)
{
    // Needs a user for whom the directory is read-only: root may write
    // anywhere, so as root the save runs in a child as user "nobody".
    TempDir dir;
    // The folder becomes read and search only, so no temporary file can be created in it, while
    // the file itself stays writable. The directory around it is opened to 0755, because mkdtemp
    // makes it private to its owner and another user could not enter it.
    const std::string folder = dir.File("shared");
    fs::create_directory(folder);
    const std::string file = folder + "/level.qulev";
    dir.Write("shared/level.qulev", "old content, longer than the new\r\n");
    ::chmod(file.c_str(), 0666);
    ::chmod(dir.File("").c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    const uid_t nobody = 65534;
    const bool asRoot = ::geteuid() == 0;
    // Without root the file already belongs to the user who writes it. Handing it over here makes
    // the child its owner as well.
    if (asRoot)
        ::chown(file.c_str(), nobody, nobody);

    // The change of user happens in a child because it cannot be undone; the parent needs its
    // rights for the clean-up and the later tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: after setuid the process may no longer change it.
        if (asRoot && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(3);
        // The result travels in the exit status: 0 for success, 1 for a refused write, 2 for an
        // extra file in the folder, 3 when the user could not be changed. The child leaves by
        // _exit, so it neither runs the TempDir destructor, which would delete the parent's files,
        // nor reports test results of its own.
        try {
            WriteTextLines(file, {"new"});
        } catch (const PlatformError&) {
            ::_exit(1);
        }
        // the directory still holds the one file, no temporary beside it
        ::_exit(std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 1 ? 0 : 2);
    }
    // The folder gets its write permission back before the checks, since they can leave the test
    // early and the TempDir destructor could not delete the file otherwise.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot become user nobody here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(file), "new\r\n");
    struct stat info {};
    ::stat(file.c_str(), &info);
    // Writing in place must leave the permission bits alone.
    EXPECT_EQ(info.st_mode & 07777, 0666u);
}

// ---- levels as players write them ------------------------------------------------

TEST(PlainLevels, TitlesRunLengthsSeparatorsAndFloorSigns)
{
    struct Case {
        const char* name;
        const char* text;
        std::string title;
        std::vector<std::string> rows;
    };
    // A number repeats the sign after it, so 5# is five walls, and a bar ends a row. Dash and
    // underscore become blanks; blanks at the end of a row are dropped, while those in front stay
    // because they set the column. The title loses its semicolon or prefix, and a line of one-way
    // letters without other map signs is still a title.
    const Case cases[] = {
        {"semicolon title", "; 12\n#####\n#@$.#\n#####\n", "12", {"#####", "#@$.#", "#####"}},
        {"Title: title, blank lines", "\nTitle: Easy one\n\n####\n#@.#\n####\n\n", "Easy one", {"####", "#@.#", "####"}},
        {"plain title, CR LF", "My level\r\n ###\r\n #@#\r\n ###\r\n", "My level", {" ###", " #@#", " ###"}},
        {"run lengths", "RL\n5#\n#@$.#\n5#\n", "RL", {"#####", "#@$.#", "#####"}},
        {"bar rows", "Bars\n4#|#@.#|4#\n", "Bars", {"####", "#@.#", "####"}},
        {"dash and underscore floor", "x\n#-@_$.#\n", "x", {"# @ $.#"}},
        {"trailing blanks trimmed", "x\n###   \n#@#  \n", "x", {"###", "#@#"}},
        {"no title", "###\n#@#\n###\n", "", {"###", "#@#", "###"}},
        {"a title of one-way letters", "RL\n####\n#@r.#\n####\n", "RL", {"####", "#@r.#", "####"}},
    };
    for (const Case& c : cases) {
        const std::vector<PlainLevel> levels = ReadPlainLevels(c.text);
        // This has to stop the test, since the lines below index the first level.
        ASSERT_EQ(levels.size(), 1u) << c.name;
        EXPECT_EQ(levels[0].title, c.title) << c.name;
        EXPECT_EQ(levels[0].rows, c.rows) << c.name;
    }
    // a collection: every map with the title line before it
    const std::vector<PlainLevel> two = ReadPlainLevels("; 1\n###\n#@#\n\n; 2\n####\n#@.#\n");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].title, "2");
    EXPECT_EQ(two[1].firstLine, 6);
    // text without any map
    EXPECT_TRUE(ReadPlainLevels("hello\nworld\n12\n").empty());
    EXPECT_TRUE(ReadPlainLevels("").empty());
}

TEST(PlainLevels, CopiedTextPastesBackAsTheSameCellsAndTitle)
{
    // The failing ASSERT checks return from the lambda only, so the remaining boards are still
    // tried. Cells and title are both compared, because a title mistaken for a map row would spoil
    // either.
    auto roundTrip = [](const std::string& title, const BoardCells& cells, const std::string& name) {
        const std::optional<std::string> text = BoardToPlainText(title, cells);
        ASSERT_TRUE(text) << name;
        const std::optional<PlainLevel> level = FirstPlainLevel(*text);
        ASSERT_TRUE(level) << name << "\n" << *text;
        std::string problem;
        const std::optional<PlainBoard> board = PlainLevelToBoard(*level, problem);
        ASSERT_TRUE(board) << name << ": " << problem << "\n" << *text;
        EXPECT_EQ(board->cells, cells) << name << "\n" << *text;
        EXPECT_EQ(level->title, title) << name << "\n" << *text;
    };
    // every shipped level, one-way tiles and all; one without them is
    // written in the common notation alone
    for (int n = 1; n <= 20; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.qulev", n);
        const TextLines lines = ReadTextLines(std::string(TAMBLOX_DATA_DIR) + name, LevelFileLimit);
        const BoardCells cells = ReadBoardRows(lines);
        roundTrip(lines[0], cells, name);
        // one-way tiles need letters that are an extension of the notation. A board without them
        // must not contain such letters, so that other programs can read it.
        if (std::none_of(cells.begin(), cells.end(), IsOneWayTile)) {
            std::string rows = *BoardToPlainText(lines[0], cells);
            // Drops the title line with its break, because a title may contain other characters.
            rows.erase(0, rows.find('\n') + 1);
            // The sign for a player on an aim is left out of the set on purpose of the format: a
            // level file has one character per cell and none for that pair.
            EXPECT_EQ(rows.find_first_not_of("#$.*@ -\n"), std::string::npos) << name;
        }
    }
    // rows without a wall, empty rows above and between, no wall at all,
    // and titles that would read as a map line or lose a prefix
    const auto board = [](const std::vector<std::string>& rows) { return BoardFromRows(rows); };
    // The middle row has no wall to mark it as a map row, so the writer has to make it
    // recognisable in some other way.
    roundTrip("Edge", board({"wwwww", "p b a", "wwwww"}), "player row without a wall");
    roundTrip("Low", board({"", "", "wwww", "wpbaw", "", "wwww"}), "empty rows above and between");
    roundTrip("Open", board({"", "  p b  a"}), "no wall at all");
    // Written without care, this title would be read back as the first row of the map.
    roundTrip("###", board({"wwww", "wpbaw"}), "title of walls");
    // Here and in the next case the reader would strip the start of the title as a prefix, so the
    // writer has to protect it.
    roundTrip("; x", board({"wwww", "wpbaw"}), "title with a comment sign");
    roundTrip("Title: y", board({"wwww", "wpbaw"}), "title with the title prefix");
    roundTrip("3#", board({"wwww", "wpbaw"}), "title of a run length");
    roundTrip("dud", board({"wwww", "wpbaw"}), "title of one-way letters");
    roundTrip("Row", board({"wwww", "wpbaw", "zuio"}), "a row of one-way tiles alone");
    roundTrip("One way", board({"wwwwww", "wpbzaw", "w uiow", "wwwwww"}), "one-way tiles");
    // The letters differ between the formats: z, u, i, o in a level file are r, l, u, d here. The
    // letter u means left in one and up in the other.
    EXPECT_EQ(*BoardToPlainText("One way", board({"wwwwww", "wpbzaw", "w uiow", "wwwwww"})),
              "One way\n######\n#@$r.#\n# lud#\n######\n");
    roundTrip("", board({"wwww", "wpbaw"}), "no title");
    roundTrip("Full", board({"wwwwwwwwww", "w        w", "w        w", "w        w", "w   pb  aw", "w        w",
                             "w        w", "w        w", "w        w", "wwwwwwwwww"}), "the whole board");
    // what other readers see: every map row holds a sign, none is blank
    const std::string text = *BoardToPlainText("Low", board({"", "", "wwww", "wpbaw"}));
    EXPECT_EQ(text, "Low\n-\n-\n####\n#@$.#\n");
}

TEST(PlainLevels, RunLengthsAndRowsAreCountedNotExpandedBeyondTheBoard)
{
    // a row of a million walls and a map of a million rows: counted, kept small
    std::string wide = "Wide\n";
    // No break is added inside the loop, so 1000 runs of 999 walls make one row of 999,000.
    for (int i = 0; i < 1000; ++i)
        wide += "999#";
    wide += "\n#@$.#\n";
    std::vector<PlainLevel> levels = ReadPlainLevels(wide);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 999'000u);
    EXPECT_EQ(levels[0].height, 2u);
    // The width is counted in full while the stored row is cut, so a short text cannot ask for a
    // huge amount of memory.
    EXPECT_LE(levels[0].rows[0].size(), PlainKeptColumns);
    std::string problem;
    EXPECT_FALSE(PlainLevelToBoard(levels[0], problem));
    // The message uses the counted size, not that of the shortened rows.
    EXPECT_EQ(problem, "the level is 999000 by 2 cells, larger than 10 by 10");

    std::string tall = "Tall\n";
    // Each turn adds a whole row of 1000 walls ended by a bar; the row after the loop makes it
    // 100,001.
    for (int i = 0; i < 100'000; ++i)
        tall += "1000#|";
    tall += "#@$.#\n";
    levels = ReadPlainLevels(tall);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].height, 100'001u);
    EXPECT_EQ(levels[0].width, 1000u);
    EXPECT_LE(levels[0].rows.size(), PlainKeptRows);
    EXPECT_FALSE(PlainLevelToBoard(levels[0], problem));
    EXPECT_EQ(problem, "the level is 1000 by 100001 cells, larger than 10 by 10");
    // trailing floor of a run does not count
    levels = ReadPlainLevels("x\n#@$.#5-\n");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 5u);
    // a long title line is cut
    levels = ReadPlainLevels("; " + std::string(10'000, 't') + "\n#@#\n");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_TRUE(levels[0].titleCut);
    // The limit applies to the whole line, so the semicolon and blank in front take two characters
    // of it.
    EXPECT_EQ(levels[0].title.size(), PlainTitleLimit - 2);
}

TEST(PlainLevels, OntoTheBoardAndBack)
{
    std::string problem;
    // The plus sign is a player standing on an aim, which a level file cannot express. The player
    // is kept and the aim is counted as lost, so that the caller can tell the user.
    PlainLevel level{"T", {"#####", "#+$.#", "# * #", "#####"}, 1};
    std::optional<PlainBoard> board = PlainLevelToBoard(level, problem);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->lostAims, 1);
    EXPECT_EQ(board->cells[CellIndex(1, 1)], cePlayer);
    EXPECT_EQ(board->cells[CellIndex(2, 2)], ceGoal);
    EXPECT_EQ(board->cells[CellIndex(9, 9)], ceFloor); // beyond the map
    // The lost aim does not return: the plus comes back as a plain player sign. Rows and columns
    // beyond the map are not written.
    EXPECT_EQ(BoardToPlainText("T", board->cells), "T\n#####\n#@$.#\n# * #\n#####\n");

    // Only the rows are changed here, and the message still gives their real size, so the
    // conversion has to measure them and not rely on counts from the parser alone.
    level.rows = {"###########", "#@        #"};
    EXPECT_FALSE(PlainLevelToBoard(level, problem));
    EXPECT_EQ(problem, "the level is 11 by 2 cells, larger than 10 by 10");
    level.rows.assign(11, "#@#");
    EXPECT_FALSE(PlainLevelToBoard(level, problem));
    EXPECT_EQ(problem, "the level is 3 by 11 cells, larger than 10 by 10");
    level.rows = {"####", "#$.#", "####"};
    EXPECT_FALSE(PlainLevelToBoard(level, problem));
    EXPECT_EQ(problem, "the level has no player");

    // one-way tiles are read by their letters; a box on one has no cell in
    // a level file
    level.rows = {"######", "#@rlud", "#$.  #", "######"};
    board = PlainLevelToBoard(level, problem);
    ASSERT_TRUE(board) << problem;
    EXPECT_EQ(board->cells[CellIndex(2, 1)], ceOneDirRight);
    EXPECT_EQ(board->cells[CellIndex(5, 1)], ceOneDirDown);
    // The capital letters are boxes standing on the matching tiles. They are refused with a
    // reason, because dropping the box or the tile would change the puzzle without notice.
    for (const char* box : {"R", "L", "U", "D"}) {
        level.rows = {"######", std::string("#@") + box + ". #", "######"};
        EXPECT_FALSE(PlainLevelToBoard(level, problem)) << box;
        EXPECT_EQ(problem, "a box stands on a one-way tile, which a level file cannot hold");
    }
}

TEST(CentreOnBoard, MiddleOfTheBoardWallsOutsideAndNothingThePlayerOrABoxCanReach)
{
    struct Case {
        const char* name;
        std::string map;
        std::vector<std::string> rows; // the board after, as level-file rows
    };
    // The offset is half the free space, rounded down. The first map is 5 by 3, so it moves by 2
    // columns and 3 rows, and the player goes from (1,1) to (3,4). In the open case the map is 5
    // by 2 and moves by 2 and 4; the player can walk out of it, so the space around is left as
    // floor.
    const Case cases[] = {
        {"small, walled round", "#####\n#@$.#\n#####\n",
         {"wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwpbawwww", "wwwwwwwwww", "wwwwwwwwww",
          "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww"}},
        // a pocket inside the walls that nobody reaches stays as it is
        {"a pocket inside", "######\n#@$.##\n###  #\n######\n",
         {"wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwpbawwww", "wwwww  www", "wwwwwwwwww",
          "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww"}},
        // open to the board's edge: the floor the player reaches stays floor
        {"open", "@$. #\n#####\n",
         {"          ", "          ", "          ", "          ", "  pba w   ", "  wwwww   ", "          ",
          "          ", "          ", "          "}},
    };
    for (const Case& c : cases) {
        std::string problem;
        std::optional<PlainBoard> board = PlainLevelToBoard(*FirstPlainLevel(c.map), problem);
        ASSERT_TRUE(board) << c.name << ": " << problem;
        // Changes the board in place, so it may run only after the check that a board was made.
        CentreOnBoard(*board);
        std::vector<std::string> rows;
        // The cells are turned back into level-file characters, so that a failure prints readable
        // rows.
        for (int y = 0; y < BoardRows; ++y) {
            std::string row;
            for (int x = 0; x < BoardColumns; ++x)
                row += CharFromCell(board->cells[std::size_t(CellIndex(x, y))]);
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

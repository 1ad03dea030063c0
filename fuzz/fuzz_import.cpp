// Fuzz target: the editor's import of the plain-text notation, saved as a
// level file and read back.
#include "levelfile/LevelFile.h"
#include "levelfile/ImportLevel.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TextLines lines = SplitTextLines(text, PlainLevelLines);
    const BoardCells cells = ReadPlainBoard(lines);
    // Reading no further than 13 lines gives the same level.
    if (cells != ReadPlainBoard(SplitTextLines(text)))
        std::abort();
    for (CellCode c : cells)
        if (c != ceWall && c != ceBox && c != ceGoal && c != ceAim && c != cePlayer && c != ceFloor)
            std::abort();
    const std::string title = lines.empty() ? std::string() : lines[0];
    const TextLines written = BuildLevelLines(title, DefaultLevelColors[0], DefaultLevelColors[1], DefaultLevelColors[2], cells);
    if (ReadBoardRows(SplitTextLines(JoinTextLines(written))) != cells)
        std::abort();
    return 0;
}

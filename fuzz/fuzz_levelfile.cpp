// Fuzz target: reading a level file the way both programs do (title, the
// three colour lines, the board), and writing back what was read.
#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TextLines lines = SplitTextLines(text, LevelFileLines);
    const TextLines all = SplitTextLines(text);
    // Reading no further than the lines a level uses gives the same level.
    if (ReadBoardRows(lines) != ReadBoardRows(all))
        std::abort();
    ColorValue colours[3] = {0, 0, 0};
    try {
        const std::string& title = LevelTitle(lines);
        for (int i = 0; i < 3; ++i)
            colours[i] = LevelColor(lines, std::size_t(i));
        const BoardCells cells = ReadBoardRows(lines);
        const GameBoard board = ReadGameBoard(lines);
        if (board.playerX < 0 || board.playerX > 9 || board.playerY < 0 || board.playerY > 9)
            std::abort();
        // What the editor writes reads back the same.
        const TextLines written = BuildLevelLines(title, colours[0], colours[1], colours[2], cells);
        const TextLines reread = SplitTextLines(JoinTextLines(written));
        if (reread.size() != 17 || reread[0] != title || ReadBoardRows(reread) != cells)
            std::abort();
        for (int i = 0; i < 3; ++i)
            if (LevelColor(reread, std::size_t(i)) != colours[i])
                std::abort();
    } catch (const PlatformError&) {
        // a missing line or a colour text that is no colour: reported, never a crash
    }
    return 0;
}

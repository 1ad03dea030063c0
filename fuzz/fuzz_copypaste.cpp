// Fuzz target: a level copied as plain text and pasted back is the same
// level, cell for cell (one-way tiles by their letters), with the same
// title.
#include "levelfile/PlainNotation.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first 100 bytes are the cells (every one a level file holds, the
    // one-way tiles too), the rest the title: one line, as the editor's
    // title field keeps it.
    constexpr CellCode signs[] = {ceFloor,       ceWall,       ceBox,      ceAim,       ceGoal,
                                  cePlayer,      ceOneDirRight, ceOneDirLeft, ceOneDirUp, ceOneDirDown};
    constexpr std::size_t kinds = sizeof signs / sizeof signs[0];
    BoardCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = i < size ? signs[data[i] % kinds] : ceFloor;
    std::string title;
    for (std::size_t i = cells.size(); i < size; ++i)
        title += (data[i] == '\r' || data[i] == '\n' || data[i] == 0) ? ' ' : char(data[i]);
    // Blanks at the ends of a title are not part of the notation.
    while (!title.empty() && (title.back() == ' ' || title.back() == '\t'))
        title.pop_back();
    while (!title.empty() && (title.front() == ' ' || title.front() == '\t'))
        title.erase(0, 1);
    if (title.size() > PlainTitleLimit - 8)
        title.resize(PlainTitleLimit - 8);
    while (!title.empty() && (title.back() == ' ' || title.back() == '\t'))
        title.pop_back();

    const std::optional<std::string> text = BoardToPlainText(title, cells);
    if (!text)
        std::abort(); // every cell of a level file has its sign
    const std::optional<PlainLevel> level = FirstPlainLevel(*text);
    bool player = false;
    for (CellCode c : cells)
        player = player || c == cePlayer;
    if (!player) {
        // No level without a player can be pasted; a map that is read is
        // refused as such.
        std::string problem;
        if (level && PlainLevelToBoard(*level, problem))
            std::abort();
        return 0;
    }
    if (!level)
        std::abort();
    std::string problem;
    const std::optional<PlainBoard> board = PlainLevelToBoard(*level, problem);
    if (!board)
        std::abort();
    if (board && (board->cells != cells || board->lostAims != 0))
        std::abort();
    if (level->title != title)
        std::abort();
    return 0;
}

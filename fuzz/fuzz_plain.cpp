// Fuzz target: the plain-text notation as Paste and the converter read it,
// and the names the converter gives the level files.
#include "levelfile/PlainNotation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace tamblox;

namespace {

// A broken promise ends the run, and says which one.
void CheckAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_plain.cpp:%d: check failed\n", line);
        std::abort();
    }
}

} // namespace

#define Check(condition) CheckAt((condition), __LINE__)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<PlainLevel> levels = ReadPlainLevels(text);
    const std::optional<PlainLevel> first = FirstPlainLevel(text);
    Check(first.has_value() == !levels.empty());
    int number = 0;
    for (const PlainLevel& level : levels) {
        ++number;
        // What a reader keeps is bounded, whatever the text's run lengths.
        Check(level.rows.size() <= PlainKeptRows && level.rows.size() <= level.height);
        Check(level.title.size() <= PlainTitleLimit);
        for (const std::string& row : level.rows) {
            Check(row.size() <= PlainKeptColumns && row.size() <= level.width);
            // no trailing floor, but where the row was cut at what is kept
            Check(row.empty() || row.back() != ' ' || row.size() == PlainKeptColumns);
            for (char c : row)
                Check(std::string_view("#$.*@+ rludRLUD").find(c) != std::string_view::npos);
        }
        std::string problem;
        const std::optional<PlainBoard> board = PlainLevelToBoard(level, problem);
        Check(board.has_value() == problem.empty());
        if (board) {
            Check(level.width <= 10 && level.height <= 10);
            // Copied back as text and read again: the same cells.
            const std::optional<std::string> copied = BoardToPlainText(level.title, board->cells);
            Check(copied.has_value());
            const std::optional<PlainLevel> again = FirstPlainLevel(*copied);
            Check(again.has_value());
            std::string problemAgain;
            const std::optional<PlainBoard> boardAgain = PlainLevelToBoard(*again, problemAgain);
            Check(boardAgain.has_value() && boardAgain->cells == board->cells);
        }
        // The converter's file name: one name in the output directory.
        const std::string name = CollectionFileName(number, level.title);
        Check(name.find('/') == std::string::npos && name.find('\0') == std::string::npos);
        Check(!name.empty() && name.front() != '.' && name.size() <= 90);
        Check(name.size() > 6 && name.compare(name.size() - 6, 6, ".qulev") == 0);
    }
    if (first) {
        Check(first->title == levels.front().title && first->rows == levels.front().rows);
        Check(first->width == levels.front().width && first->height == levels.front().height);
    }
    return 0;
}

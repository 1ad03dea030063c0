// Fuzz target: a records file's bytes. Whatever is read as records writes
// back to lines that read the same, with no line left unread; every log
// name stays a plain name inside the logs folder; every line is either a
// record or kept as unreadable.
#include "records/RecordsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tamblox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TextLines lines = SplitTextLines(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto records = ParseRecords(lines);
    if (!records)
        return 0;
    std::size_t nonEmpty = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        nonEmpty += !lines[i].empty();
    if (records->unreadable.size() > nonEmpty || (records->unreadable.size() < nonEmpty && records->records.empty()))
        std::abort();
    for (const auto& [key, record] : records->records) {
        if (key.size() != 32 || (record.steps < 1 && record.hints < 1))
            std::abort();
        if (record.steps < 1)
            continue; // a win with hints only: no logs
        for (const std::string* name : {&record.stepsLog, &record.timeLog})
            if (name->empty() || name->find('/') != std::string::npos || *name == "." || *name == "..")
                std::abort();
    }
    const auto again = ParseRecords(RecordsLines(records->records));
    if (!again || again->records != records->records || !again->unreadable.empty())
        std::abort();
    return 0;
}

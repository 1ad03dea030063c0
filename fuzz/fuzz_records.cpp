// Fuzz target: a records file's bytes. Whatever is read as records writes
// back to lines that read the same, and every log name stays a plain name
// inside the logs folder.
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
    for (const auto& [key, record] : *records) {
        if (key.size() != 32 || record.steps < 1)
            std::abort();
        for (const std::string* name : {&record.stepsLog, &record.timeLog})
            if (name->empty() || name->find('/') != std::string::npos || *name == "." || *name == "..")
                std::abort();
    }
    if (ParseRecords(RecordsLines(*records)) != records)
        std::abort();
    return 0;
}

// The records file's lines, read and written, and a record in words.
#include "records/RecordsFile.h"

#include "levelfile/CommandLine.h"
#include "records/LevelKey.h"
#include "rules/Clock.h"

#include <cstdint>
#include <vector>

namespace tamblox {

namespace {

constexpr const char* Header = "Quorvane - Tamblox records 1";

// A whole number of at most nine digits.
std::optional<int> Number(const std::string& text)
{
    if (text.size() > 9)
        return std::nullopt;
    const std::optional<std::uint64_t> value = ParseWholeNumber(text, 0, 999'999'999);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// A log's file name as the records hold it: a plain name of the logs folder.
bool IsLogName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == 0x7F)
            return false;
    return true;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

std::optional<std::map<std::string, LevelRecord>> ParseRecords(const TextLines& lines)
{
    std::map<std::string, LevelRecord> records;
    if (lines.empty() || lines[0] != Header)
        return std::nullopt;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::vector<std::string> f = Fields(lines[i]);
        if (f.size() != 6 || !IsLevelKey(f[0]))
            return std::nullopt;
        const auto steps = Number(f[1]), seconds = Number(f[3]), optimum = Number(f[5]);
        if (!steps || !seconds || !optimum || *steps < 1 || !IsLogName(f[2]) || !IsLogName(f[4]))
            return std::nullopt;
        records[f[0]] = {*steps, f[2], *seconds, f[4], *optimum};
    }
    return records;
}

TextLines RecordsLines(const std::map<std::string, LevelRecord>& records)
{
    TextLines lines{Header};
    for (const auto& [key, r] : records)
        lines.push_back(key + "\t" + std::to_string(r.steps) + "\t" + r.stepsLog + "\t" + std::to_string(r.seconds)
                        + "\t" + r.timeLog + "\t" + std::to_string(r.optimum));
    return lines;
}

std::string RecordText(const LevelRecord& record)
{
    std::string text = "Best: " + std::to_string(record.steps) + (record.steps == 1 ? " step" : " steps");
    if (record.optimum > 0)
        text += " (optimum " + std::to_string(record.optimum) + ")";
    text += ", " + FormatShortTime(record.seconds);
    if (record.optimum > 0 && record.steps == record.optimum)
        text += ", optimal";
    return text;
}

} // namespace tamblox

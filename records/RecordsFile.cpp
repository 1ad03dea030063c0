// The records file's lines, read and written, and a record in words.
#include "records/RecordsFile.h"

#include "levelfile/CommandLine.h"
#include "levelfile/Words.h"
#include "records/LevelKey.h"
#include "rules/Clock.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tamblox {

namespace {

// The first form holds wins without hints only; the second, written only
// when some level was won with hints, adds the fewest steps of such a win
// and its hints (and a level may have only those).
constexpr const char* Header = "Quorvane - Tamblox records 1";
constexpr const char* HeaderWithHints = "Quorvane - Tamblox records 2";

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

namespace {

// One line of records, or nothing when it is none.
std::optional<std::pair<std::string, LevelRecord>> ParseRecordLine(const std::string& line, std::size_t fields)
{
    const std::vector<std::string> f = Fields(line);
    if (f.size() != fields || !IsLevelKey(f[0]))
        return std::nullopt;
    const auto steps = Number(f[1]), seconds = Number(f[3]), optimum = Number(f[5]);
    const auto hintedSteps = fields == 8 ? Number(f[6]) : 0, hints = fields == 8 ? Number(f[7]) : 0;
    if (!steps || !seconds || !optimum || !hintedSteps || !hints || (*hintedSteps > 0) != (*hints > 0))
        return std::nullopt;
    // Without a win without hints: no logs, no time, but a hinted win.
    const bool unaided = *steps > 0;
    if (unaided ? !IsLogName(f[2]) || !IsLogName(f[4])
                : !f[2].empty() || !f[4].empty() || *seconds != 0 || *hintedSteps == 0)
        return std::nullopt;
    return std::make_pair(f[0], LevelRecord{*steps, f[2], *seconds, f[4], *optimum, *hintedSteps, *hints});
}

} // namespace

std::optional<ParsedRecords> ParseRecords(const TextLines& lines)
{
    if (lines.empty() || (lines[0] != Header && lines[0] != HeaderWithHints))
        return std::nullopt;
    const std::size_t fields = lines[0] == Header ? 6 : 8;
    ParsedRecords parsed;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        if (auto record = ParseRecordLine(lines[i], fields))
            parsed.records[record->first] = std::move(record->second);
        else
            parsed.unreadable.push_back(lines[i]);
    }
    return parsed;
}

TextLines RecordsLines(const std::map<std::string, LevelRecord>& records)
{
    const bool hinted = std::any_of(records.begin(), records.end(), [](const auto& r) { return r.second.hints > 0; });
    TextLines lines{hinted ? HeaderWithHints : Header};
    for (const auto& [key, r] : records) {
        std::vector<std::string> fields{key, std::to_string(r.steps), r.stepsLog, std::to_string(r.seconds), r.timeLog,
                                        std::to_string(r.optimum)};
        if (hinted) {
            fields.push_back(std::to_string(r.hintedSteps));
            fields.push_back(std::to_string(r.hints));
        }
        std::string line = fields[0];
        for (std::size_t i = 1; i < fields.size(); ++i)
            line.append("\t").append(fields[i]);
        lines.push_back(std::move(line));
    }
    return lines;
}

bool IsOptimal(const LevelRecord& record) { return record.optimum > 0 && record.steps == record.optimum; }

std::string RecordText(const LevelRecord& record)
{
    if (record.steps == 0)
        return "Solved with " + Plural(record.hints, "hint", "hints") + ": " + Plural(record.hintedSteps, "step", "steps");
    std::string text = "Best: " + Plural(record.steps, "step", "steps");
    if (record.optimum > 0)
        text += " (optimum " + std::to_string(record.optimum) + ")";
    text += ", " + FormatShortTime(record.seconds);
    if (IsOptimal(record))
        text += ", optimal";
    return text;
}

} // namespace tamblox

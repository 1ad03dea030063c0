// The records file: one line a level, its key, the fewest steps and the
// shortest time with their play logs' names, and the optimum; and the
// record in words for the level list.
#pragma once

#include "levelfile/TextLines.h"

#include <map>
#include <optional>
#include <string>

namespace tamblox {

struct LevelRecord {
    int steps = 0;          // the fewest steps of a win
    std::string stepsLog;   // its play log's file name in the logs folder
    int seconds = 0;        // the shortest time of a win
    std::string timeLog;    // likewise
    int optimum = 0;        // the fewest moves any win takes; 0: not known
    // The fewest steps of a win with hints, and its hints (0: none such).
    // A win with hints never counts as one of the above; a level may have
    // only such a win (steps 0, no logs).
    int hintedSteps = 0;
    int hints = 0;
    bool operator==(const LevelRecord&) const = default;
};

// Whether the record's fewest steps are the fewest any win takes.
bool IsOptimal(const LevelRecord& record);

// "Best: 26 steps (optimum 24), 01:05"; "..., optimal" when the fewest
// steps are the optimum; "Best: 26 steps, 01:05" while it is not known;
// "Solved with 3 hints: 45 steps" where every win took hints.
std::string RecordText(const LevelRecord& record);

// The records of a records file's lines, and the lines that are no record
// (other fields, a log name that is not a plain file name, numbers that do
// not fit together) as they stand; nothing when the lines are no records
// file at all (another header). And the lines of records, which read back
// the same.
struct ParsedRecords {
    std::map<std::string, LevelRecord> records;
    TextLines unreadable;
    bool operator==(const ParsedRecords&) const = default;
};
std::optional<ParsedRecords> ParseRecords(const TextLines& lines);
TextLines RecordsLines(const std::map<std::string, LevelRecord>& records);

} // namespace tamblox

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
    bool operator==(const LevelRecord&) const = default;
};

// "Best: 26 steps (optimum 24), 01:05"; "..., optimal" when the fewest
// steps are the optimum; "Best: 26 steps, 01:05" while it is not known.
std::string RecordText(const LevelRecord& record);

// The records of a records file's lines; nothing when they are not
// records (another header, a line of other fields, a log name that is not
// a plain file name). And the lines of records, which read back the same.
std::optional<std::map<std::string, LevelRecord>> ParseRecords(const TextLines& lines);
TextLines RecordsLines(const std::map<std::string, LevelRecord>& records);

} // namespace tamblox

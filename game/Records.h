// What the player has solved and how well: per level the fewest steps and
// the shortest time, each with its play log, and the level's optimum in
// moves as the checker proves it. A level is known by its cells and
// colours, so an edited level starts without a record and a renamed one
// keeps it.
//
// The records live in one text file of a directory of the user's own, with
// the play logs in a folder beside it. Every change is read, merged and
// written back under a lock, the file replaced in one rename, so that two
// games that win at once both keep what they won. A file that cannot be
// read as records is put aside under a new name and the records start
// afresh.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"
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

// The key of a level: its cells and its three colours, as 32 hex digits.
std::string LevelKey(const BoardCells& cells, ColorValue background, ColorValue lineA, ColorValue lineB);
// The key of a level file's lines; nothing for lines that are no level.
std::optional<std::string> LevelKeyOf(const TextLines& lines);

// "Best: 26 steps (optimum 24), 01:05"; "..., optimal" when the fewest
// steps are the optimum; "Best: 26 steps, 01:05" while it is not known.
std::string RecordText(const LevelRecord& record);

// The records of a records file's lines; nothing when they are not
// records (another header, a line of other fields, a log name that is not
// a plain file name). And the lines of records, which read back the same.
std::optional<std::map<std::string, LevelRecord>> ParseRecords(const TextLines& lines);
TextLines RecordsLines(const std::map<std::string, LevelRecord>& records);

class RecordBook {
public:
    // directory: where the records file and the logs folder are (made when
    // first written).
    explicit RecordBook(std::string directory);

    static constexpr const char* FileName = "records.txt";
    static constexpr const char* LogsFolder = "Best plays";

    // The folder of the play logs, ending in "/".
    std::string LogsDirectory() const;

    // Every record as the file holds it now; empty when there is none or
    // the file cannot be read as records.
    std::map<std::string, LevelRecord> ReadAll() const;

    // A win: keeps what it betters, writing its play log (levelFile and
    // moveLog as the game saves a log) for each; keeps the optimum when
    // given. The record as stored afterwards. Throws PlatformError when the
    // file cannot be written.
    LevelRecord RecordWin(const std::string& key, const std::string& levelFile, int steps, int seconds,
                          const TextLines& moveLog, int optimum = 0);
    // The checker's optimum for a level that has a record.
    void RecordOptimum(const std::string& key, int optimum);

private:
    template <typename Change>
    LevelRecord Update(const std::string& key, Change change);

    std::string directory_;
};

} // namespace tamblox

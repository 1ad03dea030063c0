// The book of records: what the player has solved and how well.
//
// Per level the fewest steps and the shortest time, each with its play
// log, and the level's optimum in moves as the checker proves it, under the
// level's key (records/LevelKey.h).
//
// The records live in one text file of a directory of the user's own, with
// the play logs in a folder beside it. Every change is read, merged and
// written back under a lock, the file replaced in one rename, so that two
// games that win at once both keep what they won. A file that cannot be
// read as records is put aside under a new name and the records start
// afresh.
#pragma once

#include "records/RecordsFile.h"

#include <map>
#include <string>

namespace tamblox {

// The user's records directory, ending in "/": quorvane-tamblox/ in
// $XDG_CONFIG_HOME where that is an absolute path, else in ~/.config;
// empty when the home directory is not known either.
std::string UserRecordsDirectory();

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

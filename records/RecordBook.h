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

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace tamblox {

// The user's records directory, ending in "/": quorvane-tamblox/ in
// $XDG_CONFIG_HOME where that is an absolute path, else in ~/.config;
// empty when the home directory is not known either.
std::string UserRecordsDirectory();

// Makes the directory and any missing above it (a new account may have no
// configuration directory yet), each for the user alone. Throws
// PlatformError.
void MakePrivateDirectory(const std::string& path);

// Renames what is at `path` to path.unreadable-TIME (-2, -3 ... when that
// is taken): never over anything already there. Throws PlatformError.
void PutAside(const std::string& path);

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

    struct Win {
        int steps = 0;
        int seconds = 0;
        TextLines moveLog; // as the game saves a log
        int optimum = 0;   // the checker's, when known
        int hints = 0;     // the hints the attempt took
    };
    // A win: keeps what it betters, with its play logs for a win without
    // hints; a win with hints is kept as such and never in place of one
    // without. Keeps the optimum when given. The record as stored
    // afterwards. The play logs are written after the record (both or
    // neither), never through a link. Throws PlatformError when the files
    // cannot be written, or the lock was still held by another program
    // when `cancel` was set.
    LevelRecord RecordWin(const std::string& key, const std::string& levelFile, const Win& win,
                          const std::atomic<bool>* cancel = nullptr);
    // The checker's optimum for a level that has a record.
    void RecordOptimum(const std::string& key, int optimum, const std::atomic<bool>* cancel = nullptr);

private:
    struct PendingLog {
        std::string name; // in the logs folder
        TextLines lines;
    };
    template <typename Change>
    LevelRecord Update(const std::string& key, Change change, const std::atomic<bool>* cancel);

    std::string directory_;
};

} // namespace tamblox

// The book of records: read, merged and written back under a lock.
#include "records/RecordBook.h"

#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "rules/PlayLogLines.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamblox {

namespace {

constexpr std::size_t RecordsLimit = 16 << 20; // a records file of more is no records file of ours

// A level file's name as a part of a log's name: printable, without "/".
std::string NamePart(const std::string& levelFile)
{
    std::string name = levelFile.substr(levelFile.find_last_of('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    std::string plain;
    for (unsigned char c : name)
        plain += c < 0x20 || c == 0x7F ? '_' : char(c);
    if (plain.size() > 120)
        plain.resize(120);
    return plain.empty() || plain[0] == '.' ? "level" + plain : plain;
}

// Holds the records' lock while it lives; the lock file is made when missing.
class RecordsLock {
public:
    explicit RecordsLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (fd_ < 0)
            throw PlatformError(FileCreateErrorText(path, errno));
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR)
                throw PlatformError(FileCreateErrorText(path, errno));
    }
    ~RecordsLock() { ::close(fd_); }
    RecordsLock(const RecordsLock&) = delete;
    RecordsLock& operator=(const RecordsLock&) = delete;

private:
    int fd_;
};

// Makes the directory and any missing above it (a new account may have no
// configuration directory yet), each for the user alone.
void MakeDirectory(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            throw PlatformError(FileCreateErrorText(path, errno));
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw PlatformError(FileCreateErrorText(path, errno));
}

// The records of the file at `path`: none when there is no file; nothing
// when what is there is no records file of ours (not a regular file, a
// symbolic link included, too large, unreadable, or not records).
std::optional<std::map<std::string, LevelRecord>> ReadRecordsFile(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::map<std::string, LevelRecord>{};
    if (!S_ISREG(info.st_mode) || std::size_t(info.st_size) > RecordsLimit)
        return std::nullopt;
    try {
        return ParseRecords(ReadTextLines(path, RecordsLimit));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::string UserRecordsDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || home[0] != '/')
            return {};
        base = std::string(home) + "/.config";
    }
    return base + "/quorvane-tamblox/";
}

RecordBook::RecordBook(std::string directory) : directory_(std::move(directory))
{
    if (!directory_.empty() && directory_.back() != '/')
        directory_ += '/';
}

std::string RecordBook::LogsDirectory() const { return directory_ + LogsFolder + "/"; }

std::map<std::string, LevelRecord> RecordBook::ReadAll() const
{
    return ReadRecordsFile(directory_ + FileName).value_or(std::map<std::string, LevelRecord>{});
}

template <typename Change>
LevelRecord RecordBook::Update(const std::string& key, Change change)
{
    MakeDirectory(directory_);
    RecordsLock lock(directory_ + "records.lock");
    const std::string path = directory_ + FileName;
    std::optional<std::map<std::string, LevelRecord>> read = ReadRecordsFile(path);
    if (!read) {
        // Not ours, or damaged: kept aside, and the records start afresh.
        const std::string aside = path + ".unreadable-" + std::to_string(std::time(nullptr));
        if (::rename(path.c_str(), aside.c_str()) != 0)
            throw PlatformError(FileCreateErrorText(path, errno));
    }
    std::map<std::string, LevelRecord> records = read.value_or(std::map<std::string, LevelRecord>{});
    if (!change(records))
        return records.count(key) ? records[key] : LevelRecord{};
    WriteTextLines(path, RecordsLines(records));
    return records[key];
}

LevelRecord RecordBook::RecordWin(const std::string& key, const std::string& levelFile, int steps, int seconds,
                                  const TextLines& moveLog, int optimum)
{
    return Update(key, [&](std::map<std::string, LevelRecord>& records) {
        LevelRecord& record = records[key];
        const bool first = record.steps == 0;
        const std::string base = NamePart(levelFile) + " (" + key.substr(0, 8) + ")";
        if (first || steps < record.steps) {
            MakeDirectory(LogsDirectory());
            record.steps = steps;
            record.stepsLog = base + " fewest steps.qulog";
            WriteTextLines(LogsDirectory() + record.stepsLog, BuildPlayLogLines(levelFile, moveLog));
        }
        if (first || seconds < record.seconds) {
            MakeDirectory(LogsDirectory());
            record.seconds = seconds;
            record.timeLog = base + " shortest time.qulog";
            WriteTextLines(LogsDirectory() + record.timeLog, BuildPlayLogLines(levelFile, moveLog));
        }
        if (optimum > 0)
            record.optimum = optimum;
        return true;
    });
}

void RecordBook::RecordOptimum(const std::string& key, int optimum)
{
    Update(key, [&](std::map<std::string, LevelRecord>& records) {
        const auto at = records.find(key);
        if (at == records.end() || at->second.optimum == optimum)
            return false;
        at->second.optimum = optimum;
        return true;
    });
}

} // namespace tamblox

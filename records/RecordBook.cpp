// The book of records: read, merged and written back under a lock.
#include "records/RecordBook.h"

#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "rules/PlayLogLines.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
// With a cancel flag the lock is waited for by looking again every 20 ms,
// until it is free or the flag is set (then PlatformError).
class RecordsLock {
public:
    RecordsLock(const std::string& path, const std::atomic<bool>* cancel)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (fd_ < 0)
            throw PlatformError(FileCreateErrorText(path, errno));
        for (;;) {
            if (::flock(fd_, cancel ? LOCK_EX | LOCK_NB : LOCK_EX) == 0)
                return;
            if (errno == EWOULDBLOCK && cancel) {
                if (cancel->load()) {
                    ::close(fd_);
                    throw PlatformError(FileCreateErrorText(path, EWOULDBLOCK));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                throw PlatformError(FileCreateErrorText(path, error));
            }
        }
    }
    ~RecordsLock() { ::close(fd_); }
    RecordsLock(const RecordsLock&) = delete;
    RecordsLock& operator=(const RecordsLock&) = delete;

private:
    int fd_;
};


// The logs folder as a real directory of this user's: anything else at its
// name (a link, a file, a directory of another user) is put aside first.
void MakeLogsDirectory(const std::string& folder)
{
    const std::string path = folder.substr(0, folder.size() - 1); // without the "/"
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()))
        PutAside(path);
    MakePrivateDirectory(path);
}

// Offers `take` the names to set `path` aside under, path.unreadable-TIME,
// then -2, -3 ..., until it takes one (false: that name is taken).
void UnderNameAside(const std::string& path, const std::function<bool(const std::string& aside)>& take)
{
    const std::string base = path + ".unreadable-" + std::to_string(std::time(nullptr));
    for (int n = 1; n <= 1000; ++n)
        if (take(n == 1 ? base : base + "-" + std::to_string(n)))
            return;
    throw PlatformError(FileCreateErrorText(path, EEXIST));
}

// Keeps lines that could not be read as records in a new file beside the
// records, under a name aside.
void KeepAside(const std::string& path, const TextLines& lines)
{
    UnderNameAside(path, [&](const std::string& aside) { return WriteNewTextFile(aside, lines); });
}

// The records of the file at `path`: none when there is no file; nothing
// when what is there is no records file of ours (not a regular file, a
// symbolic link included, too large, unreadable, or not records). Lines
// that are no records come apart, the others are read.
std::optional<ParsedRecords> ReadRecordsFile(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return ParsedRecords{};
    if (!S_ISREG(info.st_mode) || std::size_t(info.st_size) > RecordsLimit)
        return std::nullopt;
    try {
        return ParseRecords(ReadTextLines(path, RecordsLimit));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void PutAside(const std::string& path)
{
    UnderNameAside(path, [&](const std::string& aside) {
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            throw PlatformError(FileCreateErrorText(path, errno));
        return false;
    });
}

void MakePrivateDirectory(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            throw PlatformError(FileCreateErrorText(path, errno));
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw PlatformError(FileCreateErrorText(path, errno));
}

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
    return ReadRecordsFile(directory_ + FileName).value_or(ParsedRecords{}).records;
}

template <typename Change>
LevelRecord RecordBook::Update(const std::string& key, Change change, const std::atomic<bool>* cancel)
{
    MakePrivateDirectory(directory_);
    RecordsLock lock(directory_ + "records.lock", cancel);
    const std::string path = directory_ + FileName;
    std::optional<ParsedRecords> read = ReadRecordsFile(path);
    if (!read)
        PutAside(path); // not ours at all: kept aside, and the records start afresh
    std::map<std::string, LevelRecord> records = read ? std::move(read->records) : std::map<std::string, LevelRecord>{};
    std::vector<PendingLog> logs;
    if (!change(records, logs))
        return records.count(key) ? records[key] : LevelRecord{};
    // Lines that are no records are kept aside before the file is written
    // without them; the records around them stay.
    if (read && !read->unreadable.empty())
        KeepAside(path, read->unreadable);
    // The play logs whole in new files first, then the record that names
    // them, then the logs under their names: both or neither.
    std::vector<std::string> written;
    auto removeWritten = [&] {
        for (const std::string& temporary : written)
            ::unlink(temporary.c_str());
    };
    try {
        if (!logs.empty())
            MakeLogsDirectory(LogsDirectory());
        for (const PendingLog& log : logs) {
            const std::string temporary = LogsDirectory() + "." + log.name + ".new";
            ::unlink(temporary.c_str()); // left by a write that failed before
            if (!WriteNewTextFile(temporary, log.lines))
                throw PlatformError(FileCreateErrorText(temporary, EEXIST));
            written.push_back(temporary);
        }
        WriteTextLines(path, RecordsLines(records));
    } catch (...) {
        removeWritten();
        throw;
    }
    for (std::size_t i = 0; i < logs.size(); ++i) {
        // A link at the log's name is put aside, never written through.
        const std::string target = LogsDirectory() + logs[i].name;
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            PutAside(target);
        if (::rename(written[i].c_str(), target.c_str()) != 0)
            throw PlatformError(FileCreateErrorText(target, errno));
    }
    return records[key];
}

LevelRecord RecordBook::RecordWin(const std::string& key, const std::string& levelFile, const Win& win,
                                  const std::atomic<bool>* cancel)
{
    return Update(
        key,
        [&](std::map<std::string, LevelRecord>& records, std::vector<PendingLog>& logs) {
            LevelRecord& record = records[key];
            if (win.optimum > 0)
                record.optimum = win.optimum;
            if (win.hints > 0) {
                // Never in place of a win without hints.
                if (record.hintedSteps == 0 || win.steps < record.hintedSteps
                    || (win.steps == record.hintedSteps && win.hints < record.hints)) {
                    record.hintedSteps = win.steps;
                    record.hints = win.hints;
                }
                return true;
            }
            const bool first = record.steps == 0;
            const std::string base = NamePart(levelFile) + " (" + key.substr(0, 8) + ")";
            if (first || win.steps < record.steps) {
                record.steps = win.steps;
                record.stepsLog = base + " fewest steps" + PlayLogFileExtension;
                logs.push_back({record.stepsLog, BuildPlayLogLines(levelFile, win.moveLog)});
            }
            if (first || win.seconds < record.seconds) {
                record.seconds = win.seconds;
                record.timeLog = base + " shortest time" + PlayLogFileExtension;
                logs.push_back({record.timeLog, BuildPlayLogLines(levelFile, win.moveLog)});
            }
            return true;
        },
        cancel);
}

void RecordBook::RecordOptimum(const std::string& key, int optimum, const std::atomic<bool>* cancel)
{
    Update(
        key,
        [&](std::map<std::string, LevelRecord>& records, std::vector<PendingLog>&) {
            const auto at = records.find(key);
            if (at == records.end() || at->second.optimum == optimum)
                return false;
            at->second.optimum = optimum;
            return true;
        },
        cancel);
}

} // namespace tamblox

/*
 * Keeps the best results per level in a tab-separated text file, with the play logs in a folder
 * beside it. LevelKey hashes a level's cells and colours into the key its record is filed under.
 * RecordWin and RecordOptimum both go through Update, which takes the lock, reads the file, lets
 * the caller's function change the map and writes it back only if that function returns true.
 * ReadAll takes no lock. ParseRecords and RecordsLines are the two directions of one format, so a
 * change to one needs the same change in the other.
 */
#include "game/Records.h"

#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"
#include "rules/PlayLogLines.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamblox {

namespace {

constexpr const char* Header = "Quorvane - Tamblox records 1";
constexpr std::size_t RecordsLimit = 16 << 20; // a records file of more is no records file of ours

// Two 64-bit FNV-1a hashes of different offsets: 128 bits of key.
std::string HexKey(const std::string& bytes)
{
    // The products wrap modulo 2^64. Stored keys come from this exact arithmetic, so any change
    // here parts the levels from their records.
    std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    for (unsigned char c : bytes) {
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ (c + 0x5Bu)) * 0x100000001b3ull;
    }
    // Twice 16 digits and the closing null; the zero padding keeps the length at the 32 that IsKey
    // asks for.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

bool IsKey(const std::string& text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::optional<int> Number(const std::string& text)
{
    // At most nine digits keep the value within an int: 999999999 is below 2147483647. A sign is
    // refused below, so no result is negative.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A log's file name as the records hold it: a plain name of the logs folder.
bool IsLogName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // Without "/" a name cannot lead out of the logs folder, and a tab, being below 0x20, would
    // split the record's line into more fields.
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
        // There is one field more than there are tabs: a tab at the end gives an empty last field.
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
        // The fields are key, steps, steps log, seconds, time log and optimum. One bad line
        // refuses the whole file, so that Update puts it aside instead of writing it back without
        // that line.
        if (f.size() != 6 || !IsKey(f[0]))
            return std::nullopt;
        const auto steps = Number(f[1]), seconds = Number(f[3]), optimum = Number(f[5]);
        // RecordWin takes 0 steps as the sign of a new record, so a stored one needs at least 1;
        // seconds and optimum may be 0.
        if (!steps || !seconds || !optimum || *steps < 1 || !IsLogName(f[2]) || !IsLogName(f[4]))
            return std::nullopt;
        // When a key comes twice, the later line wins.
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

namespace {

// A level file's name as a part of a log's name: printable, without "/".
std::string NamePart(const std::string& levelFile)
{
    // Without a "/" the search gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string name = levelFile.substr(levelFile.find_last_of('/') + 1);
    // A dot in front starts no extension: ".x" stays whole and becomes "level.x" below.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    std::string plain;
    for (unsigned char c : name)
        plain += c < 0x20 || c == 0x7F ? '_' : char(c);
    // Leaves room for what RecordWin appends: at most 5 + 120 + 11 + 20 = 156 bytes with "level"
    // in front, under the 255 that IsLogName allows.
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
        // Waits until the other holder lets go. A signal can break the wait with EINTR, and then
        // it is taken up again.
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR)
                throw PlatformError(FileCreateErrorText(path, errno));
    }
    // Closing the descriptor releases the lock; the lock file itself stays.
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
    // Starting at 1 skips the root's slash: "/a/b/" makes "/a", then "/a/b", and the last mkdir
    // below finds it there, which EEXIST allows.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            throw PlatformError(FileCreateErrorText(path, errno));
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw PlatformError(FileCreateErrorText(path, errno));
}

} // namespace

std::string LevelKey(const BoardCells& cells, ColorValue background, ColorValue lineA, ColorValue lineB)
{
    std::string bytes(cells.begin(), cells.end());
    // Each colour adds four bytes, lowest first, whatever the machine's byte order: 0x00FF8040
    // adds 40, 80, FF, 00.
    for (ColorValue c : {background, lineA, lineB})
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char((c >> shift) & 0xFF);
    return HexKey(bytes);
}

std::optional<std::string> LevelKeyOf(const TextLines& lines)
{
    try {
        return LevelKey(ReadBoardRows(lines), LevelColor(lines, 0), LevelColor(lines, 1), LevelColor(lines, 2));
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

std::string RecordText(const LevelRecord& record)
{
    char time[32];
    // Minutes do not turn into hours: 65 seconds give 01:05, 3665 give 61:05.
    std::snprintf(time, sizeof time, "%02d:%02d", record.seconds / 60, record.seconds % 60);
    std::string text = "Best: " + std::to_string(record.steps) + (record.steps == 1 ? " step" : " steps");
    if (record.optimum > 0)
        text += " (optimum " + std::to_string(record.optimum) + ")";
    text += std::string(", ") + time;
    if (record.optimum > 0 && record.steps == record.optimum)
        text += ", optimal";
    return text;
}

RecordBook::RecordBook(std::string directory) : directory_(std::move(directory))
{
    if (!directory_.empty() && directory_.back() != '/')
        directory_ += '/';
}

std::string RecordBook::LogsDirectory() const { return directory_ + LogsFolder + "/"; }

namespace {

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

std::map<std::string, LevelRecord> RecordBook::ReadAll() const
{
    return ReadRecordsFile(directory_ + FileName).value_or(std::map<std::string, LevelRecord>{});
}

template <typename Change>
LevelRecord RecordBook::Update(const std::string& key, Change change)
{
    MakeDirectory(directory_);
    // The lock is on a file of its own because the records file is replaced by a rename, and a
    // lock on it would stay with the old file. It is held until the return, so no other game's
    // update falls between reading and writing.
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
    // When nothing changed the file is not rewritten, and a level without a record gives an empty
    // one.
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
        // Taken before steps is set below; otherwise a first win's time would be compared with 0
        // and not kept.
        const bool first = record.steps == 0;
        const std::string base = NamePart(levelFile) + " (" + key.substr(0, 8) + ")";
        // Steps and time are judged apart, and a tie keeps the older log. With 26 steps and 65
        // seconds stored, a win in 24 steps and 70 seconds replaces only the steps and their log.
        if (first || steps < record.steps) {
            MakeDirectory(LogsDirectory());
            record.steps = steps;
            record.stepsLog = base + " fewest steps.qulog";
            // The log is written before Update writes the records, so the records file does not
            // name a log still to be written.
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
        // No record is made for a level not yet won: its 0 steps would make ParseRecords refuse
        // the whole file.
        if (at == records.end() || at->second.optimum == optimum)
            return false;
        at->second.optimum = optimum;
        return true;
    });
}

} // namespace tamblox

/*
 * Cuts text files into lines and writes lines back with CR LF ends. ReadTextLines sends the bytes
 * of ReadFileBytes through SplitTextLines, which keeps copies of what ForEachTextLine visits,
 * while ReadFirstTextLine has its own loop that stops at the first break. WriteTextLines saves to
 * the file behind a link, WriteOwnTextFile works on the directory entry itself, and
 * WriteNewTextFile only creates. The first two fill a temporary file in the target's directory,
 * because a rename replaces a file in one step only within one file system. An errno that is
 * needed later is saved before a cleanup call can change it.
 */
#include "levelfile/TextLines.h"

#include "levelfile/Errors.h"
#include "levelfile/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamblox {

namespace {

// Closes a descriptor on every path out of a reader.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Two owners of one descriptor would close it twice, and the second close could hit a file
    // opened since under the same number.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to a caller that closes it itself to see the result of close; the
    // destructor then finds -1 and does nothing.
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Opens a regular file for reading. A directory gives EISDIR; a pipe or a
// device is refused without waiting on it (the open does not block).
// Sets `reason` and gives -1 when the file cannot be read.
int OpenForReading(const std::string& path, std::string& reason, std::size_t* size = nullptr)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason = SystemReason(errno);
        return -1;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the type and size belong to the very file that is
    // read, even if the name is given to another one meanwhile.
    if (::fstat(fd, &info) != 0) {
        reason = SystemReason(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? SystemReason(EISDIR) : std::string(NotARegularFileReason);
        ::close(fd);
        return -1;
    }
    if (size)
        *size = std::size_t(info.st_size);
    return fd;
}

// write may take fewer bytes than offered: of 10 bytes it may take 4, and the next round offers
// the remaining 6. On false, errno is still that of the failed write, which the callers report.
// Empty data succeeds without a call.
bool WriteAll(int fd, const std::string& data)
{
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

} // namespace

void ForEachTextLine(std::string_view text, const std::function<bool(std::string_view line)>& visit)
{
    std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    std::size_t pos = 0;
    // "a\r\n\nb" gives "a", "" and "b": the first stop is at 1 and CR LF moves pos to 3, where the
    // lone LF makes an empty line. CR is tested before LF, so LF CR counts as two line ends.
    while (pos < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos)
            stop = text.size();
        if (!visit(text.substr(pos, stop - pos)))
            return;
        pos = stop;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
}

TextLines SplitTextLines(std::string_view text, std::size_t maxLines)
{
    TextLines lines;
    // The visitor below compares only after adding a line, so a limit of 0 would still give one.
    if (maxLines == 0)
        return lines;
    ForEachTextLine(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return lines.size() < maxLines;
    });
    return lines;
}

std::string ReadFileBytes(const std::string& path, std::size_t limit)
{
    std::string reason;
    std::size_t size = 0;
    FileDescriptor fd(OpenForReading(path, reason, &size));
    if (fd.get() < 0)
        throw PlatformError(FileOpenErrorText(path, reason));
    // Refuses a large file before memory is reserved for it; a file of exactly `limit` bytes
    // passes.
    if (size > limit)
        throw PlatformError(FileOpenErrorText(path, FileTooLargeReason(limit)));
    std::string content;
    content.reserve(size);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw PlatformError(FileOpenErrorText(path, errno));
        }
        // The end is known from read, not from the size taken at the open, so a file that has
        // shrunk since gives just the bytes it still has.
        if (n == 0)
            return content;
        // A file that grows while it is read is held to the limit as well.
        if (content.size() + std::size_t(n) > limit)
            throw PlatformError(FileOpenErrorText(path, FileTooLargeReason(limit)));
        content.append(buffer, std::size_t(n));
    }
}

TextLines ReadTextLines(const std::string& path, std::size_t limit, std::size_t maxLines)
{
    return SplitTextLines(ReadFileBytes(path, limit), maxLines);
}

std::optional<std::string> ReadFirstTextLine(const std::string& path, std::size_t limit)
{
    std::string reason;
    std::size_t size = 0;
    FileDescriptor fd(OpenForReading(path, reason, &size));
    if (fd.get() < 0 || size > limit)
        return std::nullopt;
    std::string line;
    std::size_t total = 0;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Counts all bytes read so far, the part of the buffer behind the first line included.
        total += std::size_t(n);
        if (total > limit)
            return std::nullopt;
        std::string_view chunk(buffer, std::size_t(n));
        // The length 3 is needed: built from the bare literal, the set would end before its NUL
        // and a NUL in the file would not be found. When nothing is found, substr takes the whole
        // chunk, and so a long line is put together over several reads.
        std::size_t stop = chunk.find_first_of(std::string_view("\r\n\0", 3));
        line.append(chunk.substr(0, stop));
        if (stop != std::string_view::npos) {
            // A text that ends right at its start has no line at all.
            if (line.empty() && chunk[stop] == '\0')
                return std::nullopt;
            // May be empty: a file that begins with a line break has a first line, an empty one,
            // just as SplitTextLines gives it.
            return line;
        }
    }
    if (line.empty())
        return std::nullopt; // an empty file has no line
    return line;
}

std::string JoinTextLines(const TextLines& lines)
{
    // Two bytes more per line for CR LF: "ab" and "" need 4 + 2 = 6. No lines at all give an empty
    // text.
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

namespace {

// The file a save writes: a symbolic link (or a chain of them) is followed
// to the file it names, so that the link stays in place. A relative link
// target counts from the link's directory.
std::string SaveTarget(const std::string& path)
{
    std::string current = path;
    // The limit on hops ends a ring of links, which would otherwise be followed forever; it is
    // then reported as ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // A name with nothing behind it is returned as well, so a link to a missing file leads the
        // save to create that file.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::string target(std::size_t(PATH_MAX), '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        // readlink cuts a long target without saying so and adds no NUL. A result that fills the
        // buffer may therefore be cut and is refused; a shorter one is trimmed to its n bytes.
        if (n < 0 || std::size_t(n) >= target.size())
            throw PlatformError(FileCreateErrorText(path, n < 0 ? errno : ENAMETOOLONG));
        target.resize(std::size_t(n));
        if (target.empty() || target.front() != '/')
            target = current.substr(0, NameStart(current)) + target;
        current = std::move(target);
    }
    throw PlatformError(FileCreateErrorText(path, ELOOP));
}

// Writes the whole text into an existing file in place: the last way out
// when no file can be created beside it. The text is complete before the
// file is touched.
void WriteInPlace(const std::string& path, const std::string& target, const std::string& text)
{
    // Opened without O_TRUNC, so the old content is not dropped before writing starts, and without
    // O_CREAT, so the file must exist. After the write, ftruncate removes the rest of a longer old
    // text: 100 new bytes over 250 old ones leave 150 to cut off.
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        throw PlatformError(FileCreateErrorText(path, errno));
    if (!WriteAll(fd.get(), text) || ::ftruncate(fd.get(), off_t(text.size())) != 0 || ::fsync(fd.get()) != 0)
        throw PlatformError(FileCreateErrorText(path, errno));
    // Some file systems report a failed write only at close, and the destructor would swallow
    // that.
    if (::close(fd.release()) != 0)
        throw PlatformError(FileCreateErrorText(path, errno));
}

} // namespace

namespace {

// Whether the file `info` describes is the one `keep` names (none when empty).
bool IsKeptFile(const struct stat& info, const std::string& keep)
{
    struct stat kept {};
    // Compares device and inode, so another spelling of the path or a hard link is recognised too.
    // When `keep` cannot be looked up, nothing counts as kept.
    return !keep.empty() && ::stat(keep.c_str(), &kept) == 0 && kept.st_dev == info.st_dev && kept.st_ino == info.st_ino;
}

} // namespace

void WriteTextLines(const std::string& path, const TextLines& lines, const std::string& keep)
{
    const std::string target = SaveTarget(path);
    // An existing file that may not be written is refused as such, even
    // though the directory would allow replacing it.
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // Every check on the existing file comes before the temporary file is made, so a refusal
    // leaves nothing to clean up.
    if (exists && IsKeptFile(info, keep))
        throw PlatformError(FileCreateErrorText(path, std::string(IsTheKeptFileReason)));
    if (exists && S_ISDIR(info.st_mode))
        throw PlatformError(FileCreateErrorText(path, EISDIR));
    if (exists && !S_ISREG(info.st_mode))
        throw PlatformError(FileCreateErrorText(path, std::string(NotARegularFileReason)));
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw PlatformError(FileCreateErrorText(path, errno));

    const std::string text = JoinTextLines(lines);
    std::string temp = target + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0) {
        const int errorNumber = errno;
        // Only an existing file can be written in place, and it has passed the access check above.
        // For a new name the error of mkstemp is the answer.
        if (exists) {
            WriteInPlace(path, target, text);
            return;
        }
        throw PlatformError(FileCreateErrorText(path, errorNumber));
    }
    // mkstemp creates 0600; give the file the mode (and, where allowed, the
    // owner) of the file it replaces, or the mode a plain create would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), exists ? (info.st_mode & 07777) : (0666 & ~mask));
    // A failed fchown does not stop the save, since an ordinary user may not give files away; the
    // new file then belongs to whoever saves.
    if (exists && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()))
        (void)!::fchown(fd.get(), info.st_uid, info.st_gid);

    // The bytes are forced to disk before the rename, so that after a crash the name does not
    // stand for a file whose content never arrived.
    if (!WriteAll(fd.get(), text) || ::fsync(fd.get()) != 0) {
        int errorNumber = errno;
        ::unlink(temp.c_str());
        throw PlatformError(FileCreateErrorText(path, errorNumber));
    }
    // A failed close skips the rename, and the earlier file stays as it was.
    if (::close(fd.release()) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        int errorNumber = errno;
        ::unlink(temp.c_str());
        throw PlatformError(FileCreateErrorText(path, errorNumber));
    }
}

namespace {

// "dir/a.txt" gives "dir/", and a bare "a.txt" gives ".", since an empty path cannot be looked up.
std::string DirectoryOf(const std::string& path)
{
    const std::size_t start = NameStart(path);
    return start == 0 ? std::string(".") : path.substr(0, start);
}

} // namespace

std::optional<std::string> OwnTextFileRefusal(const std::string& path, OnExisting existing, const std::string& keep)
{
    struct stat info {};
    // lstat looks at the entry itself, not at what a link points to. If it finds nothing, the
    // directory decides: it must exist, be a directory and allow both writing and searching.
    if (::lstat(path.c_str(), &info) != 0) {
        struct stat directory {};
        const std::string dir = DirectoryOf(path);
        if (::stat(dir.c_str(), &directory) != 0)
            return SystemReason(errno);
        if (!S_ISDIR(directory.st_mode))
            return SystemReason(ENOTDIR);
        if (::access(dir.c_str(), W_OK | X_OK) != 0)
            return SystemReason(errno);
        return std::nullopt;
    }
    // A link to the kept file has an inode of its own and does not match here. The next check
    // refuses it, except with ReplaceEntry, where only the link is replaced and the kept file
    // stays.
    if (IsKeptFile(info, keep))
        return std::string(IsTheKeptFileReason);
    if (S_ISLNK(info.st_mode) && existing != OnExisting::ReplaceEntry)
        return std::string(IsALinkReason);
    if (existing == OnExisting::Keep)
        return std::string(ExistsReason);
    if (S_ISDIR(info.st_mode))
        return SystemReason(EISDIR);
    // Stands after the directory check, because a rename cannot put a file in a directory's place,
    // and before the check for regular files, which does not bind this mode.
    if (existing == OnExisting::ReplaceEntry)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return std::string(NotARegularFileReason);
    return std::nullopt;
}

bool WriteOwnTextFile(const std::string& path, const TextLines& lines, OnExisting existing, const std::string& keep)
{
    struct stat there {};
    // Asked before the refusal, which would turn an existing entry into an exception instead of
    // false.
    if (existing == OnExisting::Keep && ::lstat(path.c_str(), &there) == 0)
        return false; // whatever it is, it stays
    if (const std::optional<std::string> why = OwnTextFileRefusal(path, existing, keep))
        throw PlatformError(FileCreateErrorText(path, *why));
    const std::string text = JoinTextLines(lines);
    std::string temp = path.substr(0, NameStart(path)) + "." + FileNameOf(path) + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        throw PlatformError(FileCreateErrorText(path, errno));
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);
    // Always throws. A caller's errno is read as the argument, before unlink can change it; a
    // reason in words, if given, goes before the number.
    auto fail = [&](int errorNumber, const std::string& reason = {}) {
        ::unlink(temp.c_str());
        throw PlatformError(reason.empty() ? FileCreateErrorText(path, errorNumber) : FileCreateErrorText(path, reason));
    };
    if (!WriteAll(fd.get(), text) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
        fail(errno);
    if (existing == OnExisting::Keep) {
        // Nothing at all may have taken the name meanwhile.
        int done = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (done != 0 && errno == EINVAL) {
            // A file system without that rename: a hard link fails the same way.
            done = ::link(temp.c_str(), path.c_str());
            if (done == 0)
                ::unlink(temp.c_str());
        }
        if (done == 0)
            return true;
        // Either way of taking the name reports EEXIST when another got there first, which is the
        // same answer as at the start: false, and no temporary file left.
        if (errno == EEXIST) {
            ::unlink(temp.c_str());
            return false;
        }
        fail(errno);
    }
    // Looked at again right before the rename, which replaces the entry
    // itself whatever it has become since.
    if (const std::optional<std::string> why = OwnTextFileRefusal(path, existing, keep))
        fail(0, *why);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        fail(errno);
    return true;
}

bool WriteNewTextFile(const std::string& path, const TextLines& lines)
{
    // O_EXCL makes the test for the name and the creation one step, so nothing can slip in
    // between. The content goes straight to the final name, which is why each failure below has to
    // unlink it.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        if (errno == EEXIST)
            return false;
        throw PlatformError(FileCreateErrorText(path, errno));
    }
    if (!WriteAll(fd.get(), JoinTextLines(lines))) {
        const int errorNumber = errno;
        ::unlink(path.c_str());
        throw PlatformError(FileCreateErrorText(path, errorNumber));
    }
    if (::close(fd.release()) != 0) {
        const int errorNumber = errno;
        ::unlink(path.c_str());
        throw PlatformError(FileCreateErrorText(path, errorNumber));
    }
    return true;
}

bool FileHoldsExactly(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    std::string content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && std::size_t(info.st_size) == bytes.size()) {
        // Room for one byte more than expected shows a file that has grown since fstat: for 5
        // bytes up to 6 are read, and the comparison fails.
        content.resize(bytes.size() + 1);
        std::size_t done = 0;
        for (ssize_t n; done < content.size() && (n = ::read(fd, content.data() + done, content.size() - done)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            done += std::size_t(n);
        }
        content.resize(done);
    }
    ::close(fd);
    return content == bytes;
}

} // namespace tamblox

#include "levelfile/TextLines.h"

#include "levelfile/Errors.h"

#include <cerrno>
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
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Opens a regular file for reading; a directory counts as "cannot be opened".
int OpenForReading(const std::string& path, int& errorNumber)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorNumber = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        errorNumber = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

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

TextLines SplitTextLines(std::string_view text)
{
    TextLines lines;
    std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos)
            stop = text.size();
        lines.emplace_back(text.substr(pos, stop - pos));
        pos = stop;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

std::string ReadFileBytes(const std::string& path)
{
    int errorNumber = 0;
    FileDescriptor fd(OpenForReading(path, errorNumber));
    if (fd.get() < 0)
        throw PlatformError(FileOpenErrorText(path, errorNumber));
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw PlatformError(FileOpenErrorText(path, errno));
        }
        if (n == 0)
            return content;
        content.append(buffer, std::size_t(n));
    }
}

TextLines ReadTextLines(const std::string& path) { return SplitTextLines(ReadFileBytes(path)); }

std::optional<std::string> ReadFirstTextLine(const std::string& path)
{
    int errorNumber = 0;
    FileDescriptor fd(OpenForReading(path, errorNumber));
    if (fd.get() < 0)
        return std::nullopt;
    std::string line;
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
        std::string_view chunk(buffer, std::size_t(n));
        std::size_t stop = chunk.find_first_of(std::string_view("\r\n\0", 3));
        line.append(chunk.substr(0, stop));
        if (stop != std::string_view::npos) {
            // A text that ends right at its start has no line at all.
            if (line.empty() && chunk[stop] == '\0')
                return std::nullopt;
            return line;
        }
    }
    if (line.empty())
        return std::nullopt; // an empty file has no line
    return line;
}

std::string JoinTextLines(const TextLines& lines)
{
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

void WriteTextLines(const std::string& path, const TextLines& lines)
{
    // An existing file that may not be written is refused as such, even
    // though the directory would allow replacing it.
    struct stat info {};
    bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        throw PlatformError(FileCreateErrorText(path, EISDIR));
    if (exists && ::access(path.c_str(), W_OK) != 0)
        throw PlatformError(FileCreateErrorText(path, errno));

    std::string temp = path + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        throw PlatformError(FileCreateErrorText(path, errno));
    // mkstemp creates 0600; give the file the mode a plain create would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), exists ? (info.st_mode & 07777) : (0666 & ~mask));

    const std::string text = JoinTextLines(lines);
    if (!WriteAll(fd.get(), text) || ::fsync(fd.get()) != 0) {
        int errorNumber = errno;
        ::unlink(temp.c_str());
        throw PlatformError(FileCreateErrorText(path, errorNumber));
    }
    if (::close(fd.release()) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        int errorNumber = errno;
        ::unlink(temp.c_str());
        throw PlatformError(FileCreateErrorText(path, errorNumber));
    }
}

} // namespace tamblox

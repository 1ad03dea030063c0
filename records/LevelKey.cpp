// The key a level is known by in the records.
#include "records/LevelKey.h"

#include "levelfile/Errors.h"
#include "levelfile/LevelFile.h"

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

namespace tamblox {

namespace {

// Two 64-bit FNV-1a hashes of different offsets: 128 bits of key.
std::string HexKey(const std::string& bytes)
{
    std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    for (unsigned char c : bytes) {
        // Unsigned 64-bit products wrap modulo 2^64, as FNV-1a expects; a signed type would
        // overflow.
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ (c + 0x5Bu)) * 0x100000001b3ull;
    }
    // 16 digits for each hash and the closing zero. The zero padding in the format keeps a small
    // hash at full width, so the length is 32 as IsLevelKey demands.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

} // namespace

std::string LevelKey(const BoardCells& cells, ColorValue background, ColorValue lineA, ColorValue lineB)
{
    std::string bytes(cells.begin(), cells.end());
    // Each colour goes in lowest byte first, whatever the machine's byte order: 0x00FF8040 adds 40
    // 80 FF 00. Another order would change the keys, and records already kept would no longer be
    // found.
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

bool IsLevelKey(const std::string& text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::optional<std::string> LevelKeyCache::Of(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link to a regular file counts.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::string stamp = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " "
                              + std::to_string(info.st_size);
    // A new path gets an empty stamp, which differs from any real one, so the file is read.
    auto& cached = keys_[path];
    if (cached.first != stamp) {
        // Stamped before the read, so a failure is remembered too and not retried until the file
        // changes.
        cached.first = stamp;
        try {
            cached.second = LevelKeyOf(ReadTextLines(path, LevelFileLimit, LevelFileLines));
        } catch (const std::exception&) {
            // Drops the key of the file's earlier content.
            cached.second.reset();
        }
    }
    return cached.second;
}

} // namespace tamblox

/*
 * Reads a plain-text collection, a folder of level files or a pack into a Collection, and writes
 * single levels out as files when they are to be played. A level that cannot be used stays in the
 * list with its problem set, so one bad level does not fail the whole read. Outside packs, the
 * source is a resolved path, since that text goes into a laid folder's marker and is compared with
 * it later. Reading only chooses the folder; LayCollectionLevel makes it, marks it and checks the
 * marker before it writes a level.
 */
#include "rules/Collections.h"

#include "levelfile/Errors.h"
#include "levelfile/Paths.h"
#include "levelfile/PlainNotation.h"
#include "levelfile/TextLines.h"
#include "rules/NaturalOrder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace tamblox {

namespace {

// How many folders "NAME", "NAME 2" ... are tried for a collection.
constexpr int LaidFolderTries = 1000;

int ByteCompare(std::string_view a, std::string_view b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Natural order of names (digit runs by value), then bytewise.
bool NaturallyBefore(const std::string& a, const std::string& b)
{
    const int c = CompareLevelTitles(a, b, ByteCompare);
    // Names that the natural order holds equal are told apart by their bytes, so different names
    // have one fixed order, and the cut and the sort in ReadLevelFolder agree on which come first.
    return c != 0 ? c < 0 : a < b;
}

std::string Canonical(const std::string& path)
{
    // With a null buffer realpath allocates the result, which must go back through free. When it
    // fails, the path comes back as it was given, so a result does not prove that anything exists
    // there.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The size test keeps the root: "a//" becomes "a", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsDirectory(const std::string& path, bool followLink = true)
{
    struct stat info {};
    // Any failure of the call, a missing path included, counts as no directory.
    return (followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0 && S_ISDIR(info.st_mode);
}

// The first line of a laid folder's marker, or nothing.
std::optional<std::string> MarkedSource(const std::string& folder)
{
    return ReadFirstTextLine(folder + CollectionSourceFile, LevelFileLimit);
}

// The folder in packs/ that a collection of that name from `source` is laid
// in: the first of "NAME", "NAME 2" ... that is free or holds its levels.
std::string LaidFolder(const std::string& dataDir, const std::string& name, const std::string& source)
{
    std::string base = SafeFileNamePart(name, 60);
    if (base.empty())
        base = "collection";
    // Nothing is created here. If "NAME" has no marker (a pack) or another source's marker, "NAME
    // 2" is tried next; if that one is marked with this source, it is used again, so a collection
    // opened later finds the levels laid before. After 1000 taken names it throws.
    for (int n = 1; n <= LaidFolderTries; ++n) {
        const std::string folder = std::string(PacksFolder) + base + (n > 1 ? " " + std::to_string(n) : "") + "/";
        const std::string path = dataDir + folder;
        if (!PathExists(WithoutTrailingSlashes(path)))
            return folder;
        if (IsDirectory(path, false) && MarkedSource(path) == source)
            return folder;
    }
    throw PlatformError(FileCreateErrorText(dataDir + PacksFolder + base, EEXIST));
}

std::size_t BoxCount(const BoardCells& cells)
{
    return std::size_t(std::count_if(cells.begin(), cells.end(), [](CellCode c) { return c == ceBox || c == ceGoal; }));
}

// The level of a level file, or the reason it cannot be played.
CollectionLevel ReadListedLevelFile(const std::string& path)
{
    CollectionLevel level;
    level.fileName = FileNameOf(path);
    try {
        const TextLines lines = ReadTextLines(path, LevelFileLimit, LevelFileLines);
        level.title = LevelTitle(lines);
        for (std::size_t i = 0; i < 3; ++i)
            level.colors[i] = LevelColor(lines, i);
        level.cells = ReadBoardRows(lines);
        if (!GameBoardOf(level.cells).hasPlayer)
            level.problem = "the level has no player";
    } catch (const std::exception& failure) {
        // The title is read before the colours and rows, so a file that fails on those keeps its
        // own title; only one without a title by then is listed under its file name.
        level.problem = failure.what();
        if (level.title.empty())
            level.title = NameWithoutExtension(path);
    }
    return level;
}

void MakeFolder(const std::string& path)
{
    // EEXIST is accepted because the folder is there from the second level on. It is also what a
    // plain file or a link at that path gives, hence the check that follows.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        throw PlatformError(FileCreateErrorText(path, errno));
    // The second IsDirectory follows links, which tells a link to a directory from something that
    // is no directory at all, and so picks the reason shown.
    if (!IsDirectory(path, false))
        throw PlatformError(FileCreateErrorText(path, IsDirectory(path) ? std::string(IsALinkReason) : SystemReason(ENOTDIR)));
}

std::string PackName(const std::string& folderName)
{
    std::string name = folderName;
    bool wordStart = true;
    for (char& c : name) {
        if (c == '-' || c == '_')
            c = ' ';
        if (wordStart && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Set after a dash or underscore has become a space, so the letter behind it starts a
        // word. Only a to z are raised: "2-box_mix" gives "2 Box Mix", while "2box" stays as it
        // is.
        wordStart = c == ' ';
    }
    return name;
}

} // namespace

std::size_t Collection::Playable() const
{
    return std::size_t(std::count_if(levels.begin(), levels.end(), [](const CollectionLevel& l) { return l.Playable(); }));
}

Collection CollectionFromText(std::string_view text)
{
    Collection collection;
    collection.kind = CollectionKind::File;
    ForEachPlainLevel(text, [&](PlainLevel&& plain) {
        // Tested before adding, so a text of exactly 100,000 levels is not marked as cut; the next
        // level sets the mark and is not added.
        if (collection.levels.size() == CollectionLevelLimit) {
            collection.cut = true;
            return false;
        }
        CollectionLevel level;
        level.title = std::move(plain.title);
        // The number is the place in the list from 1, with unplayable levels counted too.
        level.fileName = CollectionFileName(int(collection.levels.size() + 1), level.title);
        // Without a board, nothing below sets a reason: it has to be in level.problem by now, as
        // Playable() goes by that text alone.
        std::optional<PlainBoard> board = PlainLevelToBoard(plain, level.problem);
        if (board) {
            const auto players = std::count(board->cells.begin(), board->cells.end(), cePlayer);
            if (players > 1)
                level.problem = "the level has " + std::to_string(players) + " players";
            else if (board->lostAims > 0)
                level.problem = "the player stands on an aim (\"+\"), which a level file cannot hold";
            else {
                // Must come before the cells are copied, or the level would keep its uncentred
                // place.
                CentreOnBoard(*board);
                level.cells = board->cells;
            }
        }
        collection.levels.push_back(std::move(level));
        return true;
    });
    return collection;
}

Collection ReadCollectionFile(const std::string& path, const std::string& dataDir)
{
    Collection collection = CollectionFromText(ReadFileBytes(path, PlainLevelLimit));
    collection.source = Canonical(path);
    // Taken from the resolved path, so a file opened through a link or a relative path gets the
    // same name and the same laid folder.
    collection.name = NameWithoutExtension(collection.source);
    collection.folder = LaidFolder(dataDir, collection.name, collection.source);
    return collection;
}

Collection ReadLevelFolder(const std::string& path, const std::string& dataDir)
{
    const std::string folder = Canonical(WithoutTrailingSlashes(path));
    if (!IsDirectory(folder))
        throw PlatformError(FileOpenErrorText(path, PathExists(path) ? SystemReason(ENOTDIR) : SystemReason(ENOENT)));
    // Opened and closed again only to learn whether the folder can be read, and the reason when it
    // cannot.
    if (DIR* dir = ::opendir(folder.c_str()))
        ::closedir(dir);
    else
        throw PlatformError(FileOpenErrorText(path, errno));
    Collection collection;
    const std::string folderName = FileNameOf(folder);
    const std::string packs = Canonical(dataDir + PacksFolder);
    // Both sides are resolved, so only a folder directly in packs/ matches. One with a marker was
    // laid from a collection and is read as an ordinary folder, with its own path as source.
    if (folder.substr(0, NameStart(folder)) == packs + "/" && !MarkedSource(folder + "/")) {
        collection.kind = CollectionKind::Pack;
        collection.source = std::string(PacksFolder) + folderName;
        collection.folder = collection.source + "/";
        collection.name = PackName(folderName);
    } else {
        collection.kind = CollectionKind::Folder;
        collection.source = folder;
        collection.name = folderName;
        collection.folder = LaidFolder(dataDir, folderName, folder);
    }
    std::vector<std::string> files = ListLevelFiles(folder);
    if (files.size() > CollectionLevelLimit) {
        // Only the first of the natural order are read.
        std::nth_element(files.begin(), files.begin() + CollectionLevelLimit, files.end(), NaturallyBefore);
        files.resize(CollectionLevelLimit);
        collection.cut = true;
    }
    // nth_element leaves the names it keeps in no order, so the sort is needed after a cut as
    // well.
    std::sort(files.begin(), files.end(), NaturallyBefore);
    collection.levels.reserve(files.size());
    for (const std::string& file : files)
        collection.levels.push_back(ReadListedLevelFile(file));
    return collection;
}

Collection ReadCollection(const std::string& source, const std::string& dataDir)
{
    // Just one name may follow the prefix: "packs/one-way" is looked up in the data directory,
    // while "packs/a/b" is taken as a path as it stands.
    if (source.rfind(PacksFolder, 0) == 0 && source.find('/', std::string(PacksFolder).size()) == std::string::npos)
        return ReadLevelFolder(dataDir + source, dataDir);
    return IsDirectory(source) ? ReadLevelFolder(source, dataDir) : ReadCollectionFile(source, dataDir);
}

std::vector<PackEntry> ListPacks(const std::string& dataDir)
{
    struct Found {
        PackEntry entry;
        std::size_t boxes;
        std::string folder;
    };
    std::vector<Found> found;
    const std::string packs = dataDir + PacksFolder;
    DIR* dir = ::opendir(packs.c_str());
    // No packs/ folder means no packs, not an error.
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string path = packs + name + "/";
        if (name.empty() || name[0] == '.' || !IsDirectory(path) || MarkedSource(path))
            continue;
        std::vector<std::string> files = ListLevelFiles(path);
        if (files.empty())
            continue;
        // Only the first level file is read, for its boxes; the others are just counted. The list
        // is not empty here, so there is a first one.
        const auto first = std::min_element(files.begin(), files.end(), NaturallyBefore);
        found.push_back({{std::string(PacksFolder) + name, PackName(name), files.size()},
                         BoxCount(ReadListedLevelFile(*first).cells), name});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.boxes != b.boxes ? a.boxes < b.boxes : NaturallyBefore(a.folder, b.folder);
    });
    std::vector<PackEntry> entries;
    for (Found& f : found)
        entries.push_back(std::move(f.entry));
    return entries;
}

std::string CollectionLevelPath(const Collection& collection, std::size_t i, const std::string& dataDir)
{
    // at() throws std::out_of_range for an index beyond the levels.
    return dataDir + collection.folder + collection.levels.at(i).fileName;
}

std::string LayCollectionLevel(const Collection& collection, std::size_t i, const std::string& dataDir)
{
    const std::string path = CollectionLevelPath(collection, i, dataDir);
    if (collection.kind == CollectionKind::Pack)
        return path;
    const CollectionLevel& level = collection.levels.at(i);
    // mkdir makes one folder at a time, so packs/ comes before the collection's own folder.
    MakeFolder(dataDir + PacksFolder);
    const std::string folder = dataDir + collection.folder;
    MakeFolder(WithoutTrailingSlashes(folder));
    // The folder is this collection's: marked so now, or marked so before.
    const std::string marker = folder + CollectionSourceFile;
    // Keep leaves a marker that appeared after the test as it is.
    if (!PathExists(marker))
        WriteOwnTextFile(marker, {collection.source}, OnExisting::Keep);
    // The marker is read back because the folder was chosen when the collection was read, and
    // another collection of the same name may have taken it since.
    if (MarkedSource(folder) != collection.source)
        throw PlatformError(FileCreateErrorText(path, "its folder holds the levels of another collection"));
    const TextLines lines = BuildLevelLines(level.title, level.colors[0], level.colors[1], level.colors[2], level.cells);
    if (!FileHoldsExactly(path, JoinTextLines(lines)))
        WriteOwnTextFile(path, lines, OnExisting::ReplaceFile);
    return path;
}

bool IsPackLevelName(const std::string& name)
{
    const std::string packs = PacksFolder;
    // A zero byte would end the path early in a system call, so that the name opened would not be
    // the name tested.
    if (name.rfind(packs, 0) != 0 || name.find('\0') != std::string::npos)
        return false;
    const std::string rest = name.substr(packs.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos)
        return false;
    const std::string folder = rest.substr(0, slash), file = rest.substr(slash + 1);
    // The rule on the first character also bars ".", ".." and the ".source" marker: "packs/../x"
    // fails by its folder, "packs/a/.source" by its file.
    return !folder.empty() && !file.empty() && folder[0] != '.' && file[0] != '.';
}

} // namespace tamblox

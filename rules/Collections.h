// Collections of levels beyond the program's own list: the packs beside the
// program (packs/NAME/, level files), a file in the common plain-text
// notation, and a folder of level files anywhere.
//
// A level of a collection is played, recorded and replayed from a level
// file in a folder of the data directory's packs/: a pack's files are
// there already; a collection file's (or another folder's) level is laid
// there as a level file when it is first started, in a folder named after
// the collection ("packs/NAME/", its files named as the converter names
// them). Such a folder holds ".source", the path of what it was laid from,
// so that two collections of the same name never share one.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"
#include "levelfile/LevelFile.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamblox {

// The folder of the packs in the data directory, and its marker of a
// collection laid there.
inline constexpr const char* PacksFolder = "packs/";
inline constexpr const char* CollectionSourceFile = ".source";
// The most levels a collection lists; the rest are counted up to one more.
inline constexpr std::size_t CollectionLevelLimit = 100'000;

struct CollectionLevel {
    std::string title;
    std::string fileName;  // its level file's name in the collection's folder
    std::string problem;   // why it cannot be played on this board; empty when it can
    BoardCells cells{};    // as its level file holds them, where it can be played
    std::array<ColorValue, 3> colors = DefaultLevelColors;
    bool Playable() const { return problem.empty(); }
};

enum class CollectionKind { Pack, File, Folder };

struct Collection {
    CollectionKind kind = CollectionKind::Pack;
    std::string name;   // as the list shows it
    std::string source; // what was opened: a pack's "packs/NAME", else the absolute path
    std::string folder; // where its level files lie or are laid, from the data directory: "packs/NAME/"
    std::vector<CollectionLevel> levels;
    bool cut = false;   // it holds more than CollectionLevelLimit levels; those are not listed
    std::size_t Playable() const;
};

// The levels of a text in the common notation (one-way letters included),
// as the next reads them; no name, source or folder yet.
Collection CollectionFromText(std::string_view text);

// A collection file in the common notation (one-way letters included), its
// levels as the converter writes them: a level smaller than the board in
// the middle with walls outside. Too large for the board, no player, more
// than one player, the player on an aim, a box on a one-way tile: listed,
// with the reason. Throws PlatformError with the file-open text when the
// file cannot be read (no regular file, larger than 16 MiB, ...).
Collection ReadCollectionFile(const std::string& path, const std::string& dataDir);

// The level files of a folder in the natural order of their names (the
// converter's "0001 Title.qulev" in number order). A folder directly in the
// data directory's packs/ is a pack, played where it is. A file that cannot
// be read or holds no level is listed with the reason. Throws PlatformError
// when the folder cannot be read.
Collection ReadLevelFolder(const std::string& path, const std::string& dataDir);

// What `source` names, read again: "packs/NAME" a pack, else a file or a folder.
Collection ReadCollection(const std::string& source, const std::string& dataDir);

// The packs of the data directory: its folders in packs/ that were not laid
// from a collection, from the fewest boxes in their first level, then by
// name. A pack's name is its folder's, words capitalised: "one-way" "One Way".
struct PackEntry {
    std::string source; // "packs/NAME"
    std::string name;
    std::size_t levels = 0;
};
std::vector<PackEntry> ListPacks(const std::string& dataDir);

// Where level i's file lies, or will lie once laid.
std::string CollectionLevelPath(const Collection& collection, std::size_t i, const std::string& dataDir);
// The same, the file laid first where the collection is not played in
// place (a file of the very same level is left as it is). Throws
// PlatformError with the file-create text when it cannot be.
std::string LayCollectionLevel(const Collection& collection, std::size_t i, const std::string& dataDir);

// Whether a play log's level name is a level of a folder in packs/
// ("packs/NAME/FILE": two plain names, neither starting with "."), which
// reaches into no other directory.
bool IsPackLevelName(const std::string& name);

} // namespace tamblox

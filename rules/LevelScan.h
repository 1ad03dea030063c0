// Finding the level files of a directory for the level list.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One entry of the level list: where its level file is.
struct TGFile {
    std::string Path;
};

namespace tamblox {

// (title, entry) rows, in the order they are listed.
using LevelRows = std::vector<std::pair<std::string, TGFile>>;

// Appends a row for every level file of the directory (ListLevelFiles) that
// has a first line; the title is that line. The rows come in the
// directory's own order.
void ScanLevelFiles(const std::string& directory, LevelRows& list);

} // namespace tamblox

// Levels of a designer's size for the level checker's benchmark: a walled
// 10 by 10 room with random inner walls (and, if asked, one-way tiles), the
// boxes started on their aims and pulled away at random. Every pull is a
// push of the rules played backwards and checked by them, so each level can
// be won by pushing the boxes back. The same seed gives the same level.
#pragma once

#include "levelfile/CellCode.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tamblox {

struct GeneratorSettings {
    int boxes = 5;          // boxes with an aim each
    int extraBoxes = 0;     // boxes beyond the aims, on cells of their own
    int innerWalls = 10;    // walls inside the room
    int oneWayTiles = 0;    // one-way tiles inside the room
    int pulls = 60;         // pulls tried; fewer may succeed
    int pullsWanted = 0;    // more than 0: the pulls stop once this many succeeded
    std::uint32_t seed = 1;
};

// The kinds of sets the levelgen tool and the benchmark make.
enum class RoomKind {
    Designer, // 5 to 8 boxes, 6 to 16 inner walls
    Walled,   // 9 to 14 boxes, 6 to 16 inner walls
    Open,     // 6 to 14 boxes, 0 to 2 inner walls: the 8 by 8 inside nearly empty
};

// The settings of level `index` (from 0) of the designer-scale set that
// both the levelgen tool and the benchmark make: 5, 6, 7 and 8 boxes in
// turn, 6 to 16 inner walls by the seed, two one-way tiles in every fourth.
GeneratorSettings DesignerSetLevel(int index, std::uint32_t seed);
// Level `index` of a set of the kind: the designer set above; walled rooms
// of 9 to 14 boxes in turn and open rooms of 6 to 14; in both, two one-way
// tiles in every fourth and a box beyond the aims in every fifth.
GeneratorSettings SetLevel(RoomKind kind, int index, std::uint32_t seed);

// The level's cells as a level file holds them, or nothing when the seed
// gave a room where the boxes could not be placed and pulled apart (try the
// next seed).
std::optional<BoardCells> GenerateLevel(const GeneratorSettings& settings);

// The levels of a set, made as levelgen and the benchmark make them, so
// that a seed in a level's title makes that level again: seed after
// seed from `first` (wrapping round), each with the settings `settingsOf`
// gives for the index of the next level (from 0) and the seed, the seeds
// that give no level passed over. `visit` gets each level made and says
// whether to go on; `goOn`, asked before every seed, may end it sooner.
struct GeneratedLevel {
    int index = 0;
    std::uint32_t seed = 0;
    GeneratorSettings settings;
    BoardCells cells{};
};
void ForEachGeneratedLevel(std::uint32_t first, const std::function<GeneratorSettings(int index, std::uint32_t seed)>& settingsOf,
                           const std::function<bool(const GeneratedLevel& level)>& visit,
                           const std::function<bool()>& goOn = {});

} // namespace tamblox

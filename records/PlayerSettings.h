// What the player chose to see, kept across starts beside the records: the
// marks of the levels solved in the level list, the window's zoom and the
// collection opened last.
#pragma once

#include <string>

namespace tamblox {

struct PlayerSettings {
    bool marks = false; // the level list marks the levels solved
    int zoom = 1;       // the game window 1, 2 or 3 times its size
    // The collection the player opened last (a pack's "packs/NAME", or the
    // path of a collection file or folder), offered first in the chooser.
    std::string collection;
    bool operator==(const PlayerSettings&) const = default;
};

// The settings kept in `directory` (the records directory); the defaults
// when there are none or they cannot be read.
PlayerSettings ReadPlayerSettings(const std::string& directory);
// Throws PlatformError when they cannot be written.
void WritePlayerSettings(const std::string& directory, const PlayerSettings& settings);

} // namespace tamblox

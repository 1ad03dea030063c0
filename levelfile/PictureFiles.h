// The names of the picture files beside the programs: the game's board
// pictures (which a level's skin directory may replace) and the editor's
// palette, which shares the cell pictures and has one player picture.
#pragma once

#include "levelfile/CellCode.h"

#include <array>

namespace tamblox::picture_files {

inline constexpr const char* Background = "background.bmp";
// By direction: right, left, up, down.
inline constexpr std::array<const char*, 4> Player = {"player_right.bmp", "player_left.bmp", "player_up.bmp",
                                                      "player_down.bmp"};
inline constexpr std::array<const char*, 4> OneWay = {"onedir_right.bmp", "onedir_left.bmp", "onedir_up.bmp",
                                                      "onedir_down.bmp"};
inline constexpr const char* Wall = "wall.bmp";
inline constexpr const char* Box = "box.bmp";
inline constexpr const char* Aim = "aim.bmp";
inline constexpr const char* Goal = "goal.bmp";
// The editor's palette shows the player facing no way.
inline constexpr const char* PalettePlayer = "player.bmp";

// The picture that shows a cell of this code, or nullptr where the cell has
// none of its own (floor; the player, whom the game draws by the way it
// faces). A box on a one-way tile shows the box.
constexpr const char* CellPictureFile(CellCode code)
{
    switch (code) {
    case ceWall:
        return Wall;
    case ceBox:
    case ceBoxOnRight:
    case ceBoxOnLeft:
    case ceBoxOnUp:
    case ceBoxOnDown:
        return Box;
    case ceAim:
        return Aim;
    case ceGoal:
        return Goal;
    case ceOneDirRight:
    case ceOneDirLeft:
    case ceOneDirUp:
    case ceOneDirDown:
        return OneWay[std::size_t(code - ceOneDirRight)];
    case cePlayer:
    case ceFloor:
        break;
    }
    return nullptr;
}

// The editor's palette shows the player too.
constexpr const char* PaletteFile(CellCode code) { return code == cePlayer ? PalettePlayer : CellPictureFile(code); }

} // namespace tamblox::picture_files

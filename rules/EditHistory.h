// Changes of a level in the editor, taken back and made again: each step
// keeps the whole level as it was before, bounded in number and memory.
#pragma once

#include "levelfile/CellCode.h"
#include "levelfile/Colors.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamblox {

// The level as the editor holds it: the grid, the title, the three colours
// and whether each is switched on.
struct LevelEdit {
    BoardCells grid{};
    // Shared between the steps that have the same title, so that a long
    // title is kept once, not once a step.
    std::shared_ptr<const std::string> title;
    std::array<ColorValue, 3> colours{};
    std::array<bool, 3> switches{true, true, true};
    const std::string& Title() const;
    bool operator==(const LevelEdit& other) const;
};

class EditHistory {
public:
    // At most this many steps each way and about this much memory; the
    // oldest steps go first.
    static constexpr std::size_t MaxSteps = 1000;
    static constexpr std::size_t MaxBytes = std::size_t(64) << 20;
    // Drops the oldest steps of a list (the newest last) beyond those
    // bounds; a title shared by neighbouring steps counts once.
    static void Bound(std::vector<LevelEdit>& steps);

    // The level as the last step left it (a new state may share its title).
    const LevelEdit& Recorded() const { return recorded_; }
    // Starts afresh from the level as it is now.
    void Reset(const LevelEdit& now);
    // A change has ended with the level as `now`: one step, unless nothing
    // changed. A new step ends what could be made again.
    void Record(const LevelEdit& now);
    // One step back or forth from `now` (recorded): the level to show, or
    // nothing when there is no step that way.
    std::optional<LevelEdit> Undo(const LevelEdit& now) { return Step(undo_, redo_, now); }
    std::optional<LevelEdit> Redo(const LevelEdit& now) { return Step(redo_, undo_, now); }

    const std::vector<LevelEdit>& UndoSteps() const { return undo_; } // the latest last
    const std::vector<LevelEdit>& RedoSteps() const { return redo_; } // the latest taken back last

private:
    std::optional<LevelEdit> Step(std::vector<LevelEdit>& from, std::vector<LevelEdit>& to, const LevelEdit& now);

    std::vector<LevelEdit> undo_, redo_;
    LevelEdit recorded_;
};

} // namespace tamblox

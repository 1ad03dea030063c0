// Dead cells and frozen boxes: a push after which too few boxes can reach an aim.
#include "solver/Deadlocks.h"

namespace tamblox {

namespace {

// The boxes around `cell` that can never move again, whatever the player
// does: the largest set of boxes, among those joined to `cell` side by
// side, in which every box, for each direction, either can never be pushed
// that way usefully (a wall or a tile in the way, or onto a cell from which
// no win is possible) or has a box of the set where it would go or where
// the player would have to stand. No box of such a set can be the first of
// it to move, so none ever does. Adds those that lie off an aim and on an
// aim.
void FrozenBoxes(const LevelTables& level, const Position& position, int cell, CellSet& frozenOff,
                 CellSet& frozenOn)
{
    // A box that moves even with every other box held leaves the set at
    // once; a set without it was there before the push, which only freed
    // its old cell.
    auto anyBox = [&](int c) { return c >= 0 && HasBox(position, c); };
    for (int dv = 0; dv < 4; ++dv) {
        const Direction d = Direction(dv);
        if (level.usefulPush[std::size_t(cell)][std::size_t(dv)] && !anyBox(Step(cell, d))
            && !anyBox(Step(cell, Opposite(d))))
            return;
    }
    // The boxes joined to `cell`, all in the set to begin with.
    std::array<int, CellCount> boxes;
    int count = 0;
    Position inSet;
    auto add = [&](int c) {
        if (c >= 0 && HasBox(position, c) && !HasBox(inSet, c)) {
            SetBox(inSet, c, true);
            boxes[std::size_t(count++)] = c;
        }
    };
    add(cell);
    for (int i = 0; i < count; ++i)
        for (int dv = 0; dv < 4; ++dv)
            add(Step(boxes[std::size_t(i)], Direction(dv)));
    auto held = [&](int c) { return c >= 0 && HasBox(inSet, c); };
    auto mayMove = [&](int c) {
        for (int dv = 0; dv < 4; ++dv) {
            const Direction d = Direction(dv);
            if (level.usefulPush[std::size_t(c)][std::size_t(dv)] && !held(Step(c, d)) && !held(Step(c, Opposite(d))))
                return true;
        }
        return false;
    };
    // Boxes that may move leave the set, until every one left is held.
    for (bool changed = true; changed && count > 0;) {
        changed = false;
        for (int i = 0; i < count;) {
            const int c = boxes[std::size_t(i)];
            if (mayMove(c)) {
                SetBox(inSet, c, false);
                boxes[std::size_t(i)] = boxes[std::size_t(--count)];
                changed = true;
            } else {
                ++i;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const int c = boxes[std::size_t(i)];
        if (level.cells[std::size_t(c)] == ceAim)
            frozenOn.Set(c);
        else
            frozenOff.Set(c);
    }
}

} // namespace

bool TooFewBoxesLeft(const LevelTables& level, const Position& next, int to)
{
    CellSet frozenOff, frozenOn;
    FrozenBoxes(level, next, to, frozenOff, frozenOn);
    const bool frozen = !frozenOff.Empty() || !frozenOn.Empty();
    if (!frozen && level.toAim[std::size_t(to)] != Unreachable)
        return false;
    CellSet useless = level.dead;
    useless.lo |= frozenOff.lo | frozenOn.lo;
    useless.hi |= frozenOff.hi | frozenOn.hi;
    const int available = level.boxCount - CountBoxes(next, useless);
    const int needed = level.aimCount - CountBoxes(next, frozenOn);
    return available < needed;
}

} // namespace tamblox

// The bound of groups of three boxes: for any three boxes alone on the
// board, the fewest moves that bring them onto aims; the largest over a
// position's groups is a lower bound in moves. Tables made once per level.
#pragma once

#include "solver/LevelTables.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tamblox {

// The fewest moves that bring a group of three boxes, alone on the board
// (the other boxes taken away), onto aims: all three, or all but those of
// them that stay off the aims when the level has more boxes than aims (a
// table for each such number). A table holds every place of the three and
// of the player, made once per level by a walk backwards from every such
// end, pulling boxes where a push could have moved them (canEverPush).
//
// Taking boxes away only frees the player's way: each move of a solution is
// a move of the smaller game too (a push of a box taken away becomes a step
// onto the cell it left, which the board without boxes allows), and at its
// end the three stand on aims but for those left off. So no group's number
// exceeds the moves a solution still needs, and the largest over all groups
// of a position's boxes is a lower bound in moves. A group that can never
// get there means no solution at all. One move changes the smaller game by
// one move, so each number, and their largest, changes by at most one a
// move: the bound is consistent. It counts the walking the matching leaves
// out: a box that must go round a corner, the way from one box to the next.
class GroupBound {
public:
    static constexpr std::uint8_t Never = 0xFF;

    // Whether the tables can say anything for this level (three boxes or
    // more, at most two beyond the aims) at a cost a position can bear:
    // each group of three is looked at once, twice with one box beyond the
    // aims, and with two, once and then again for each two left off that
    // hold a box of the best group (up to 13 boxes).
    static bool Applies(const LevelTables& level);
    // The memory the tables and their making take at most.
    static std::size_t BytesToBuild(const LevelTables& level);
    std::size_t Bytes() const;

    // Whether the tables of regions can be added (no box beyond the aims),
    // and what they take at most beside the tables, while they are made.
    static bool RegionsApply(const LevelTables& level);
    static std::size_t BytesToAddRegions(const LevelTables& level);
    // Adds the tables of regions (below) to those Build made; false, and
    // the tables as they were, when `cancel` was set or the clock passed
    // `deadline` on the way.
    bool AddRegions(const LevelTables& level, const std::atomic<bool>* cancel,
                    std::chrono::steady_clock::time_point deadline);

    // The tables for the level (Applies); false when `cancel` was set or
    // the clock passed `deadline` on the way.
    bool Build(const LevelTables& level, const std::atomic<bool>* cancel,
               std::chrono::steady_clock::time_point deadline);

    // The largest number over the groups of three of the boxes of the
    // position, with its player; Never when some group can never get
    // there. With boxes beyond the aims, that many boxes stand off the aims
    // at the end (at least): for each choice of them, a group needs all its
    // other boxes on aims; the least over the choices holds.
    std::uint32_t Of(const Position& position) const;

    // The pushes of one box of a position, each asked the same number as
    // Of asks of the position after it: the player stands on the box's
    // cell after each, so the groups of the other boxes are read once for
    // all of them (Others), and for each cell the box is pushed to only
    // the groups that hold it (AfterPush). Where no box is beyond the aims
    // (SharesGroups); with boxes beyond them, Of.
    struct Others {
        const std::uint8_t* numbers = nullptr; // those of the player on the box's cell
        std::array<int, CellCount> boxes;      // the other boxes' indices, in order
        int count = 0;
        // Their groups' largest numbers, with those for each region beside
        // the first; Never in the first where a box stands on a dead cell.
        alignas(16) std::array<std::uint8_t, 16> most{};
        // Whether the look stopped once their number came to `enough`
        // (OthersOf): then AfterPush cannot be asked of them.
        bool partly = false;
    };
    bool SharesGroups() const { return extra_ == 0; }
    // The boxes of `position` but the one on `leftOut`, the player on
    // `player`; the look may stop once their number is `enough` or more.
    void OthersOf(const Position& position, int leftOut, int player, std::uint32_t enough, Others& others) const;
    std::uint32_t AfterPush(const Others& others, int to) const;
    // The number of the others' groups alone: at most AfterPush's for any cell.
    std::uint32_t Least(const Others& others) const { return FromLargest(others.most.data()); }

private:
    using Group = std::array<std::uint8_t, 3>; // the three, by their boxIndex_

    // The most groups a position has (Applies), with one box left off.
    static constexpr std::size_t MaxGroupsLooked = 4096;
    // So the most boxes with boxes left off (24 with one: 2,024 groups),
    // each a bit of a word.
    static constexpr int MaxBoxesLeftOff = 24;
    // The numbers of a position's groups as LookAtGroups kept them.
    template <std::size_t Stride>
    struct Looked {
        std::array<std::array<std::uint8_t, Stride>, MaxGroupsLooked> numbers;
        std::array<std::uint32_t, MaxGroupsLooked> members; // a bit for each of the three
        std::size_t count = 0;
    };
    template <std::size_t Stride>
    std::uint32_t LookAtGroups(const std::uint8_t* numbers, const int* boxes, int count, Looked<Stride>& values,
                               std::uint8_t& bestAll) const;
    std::uint32_t OneLeftOff(const std::uint8_t* numbers, const int* boxes, int count) const;
    std::uint32_t OneBeyondWithRegions(const Position& position) const;
    static LevelTables AsManyBoxesAsAims(const LevelTables& level);
    std::uint32_t TwoLeftOff(const std::uint8_t* numbers, const int* boxes, int count) const;
    // Fills the numbers of the table at `column` of a group's numbers: the
    // fewest moves to `needed` of the three on aims, or with `region` at
    // least 0, the fewest moves onto the cells of that region.
    bool Fill(const LevelTables& level, int needed, std::size_t column, int region, const std::atomic<bool>* cancel,
              std::chrono::steady_clock::time_point deadline);
    // The player's cells split into regions, seven ways (Splits, regionsOf_).
    void SplitIntoRegions();
    // With no box beyond the aims: the largest number over the groups, and
    // over each split into regions the sum of each region's largest.
    std::uint32_t NoneLeftOff(const std::uint8_t* numbers, const int* boxes, int count) const;
    // The number of the largest numbers of a position's groups (with
    // those for each region beside the first): the first, or with the
    // tables of regions the largest of it and each split's sum.
    std::uint32_t FromLargest(const std::uint8_t* most) const;
    // Whether a box of a group may stand on a cell: any cell that is no
    // wall, or with no box beyond the aims only a live one (a box on a dead
    // cell ends every search at once there).
    static bool BoxCell(const LevelTables& level, int cell);
    static std::size_t Count(const LevelTables& level, bool (*which)(const LevelTables&, int));
    static bool PlayerCell(const LevelTables& level, int cell) { return level.cells[std::size_t(cell)] != ceWall; }
    static std::size_t Groups(std::size_t n) { return n >= 3 ? n * (n - 1) * (n - 2) / 6 : 0; }
    // Groups numbered by the largest index first: a < b < c.
    std::uint32_t Rank(int a, int b, int c) const { return Above(b, c) + std::uint32_t(a); }
    std::uint32_t Above(int b, int c) const { return triplesBelow_[std::size_t(c)] + pairsBelow_[std::size_t(b)]; }

    // Each cell's index among the cells a box of a group may stand on, and
    // among those the player may stand on; -1 for others. And the cells.
    std::array<std::int8_t, CellCount> boxIndex_{}, playerIndex_{};
    std::vector<int> boxCellOf_, playerCellOf_;
    // For each index i, how many pairs and how many groups of three have
    // all their indices below i.
    static constexpr std::array<std::uint32_t, CellCount + 1> pairsBelow_ = [] {
        std::array<std::uint32_t, CellCount + 1> below{};
        for (std::uint32_t i = 1; i <= CellCount; ++i)
            below[i] = i * (i - 1) / 2;
        return below;
    }();
    static constexpr std::array<std::uint32_t, CellCount + 1> triplesBelow_ = [] {
        std::array<std::uint32_t, CellCount + 1> below{};
        for (std::uint32_t i = 2; i <= CellCount; ++i)
            below[i] = i * (i - 1) * (i - 2) / 6;
        return below;
    }();
    std::size_t count_ = 0;     // groups
    std::vector<Group> groups_; // by rank
    int extra_ = 0;             // boxes beyond the aims
    // For each number of the three that may stay off the aims (up to
    // extra_), the fewest moves: by the player's index, then the group's
    // rank, then that number, so that a group's numbers lie side by side.
    std::vector<std::uint8_t> table_;
    std::size_t stride_ = 1; // extra_ + 1, and the regions
    // The tables of regions. Each move of a solution is a move onto the
    // player's cell after it, so for any split of the cells into regions,
    // the moves of a solution are the sum of its moves onto each region;
    // and its moves onto a region are those of the smaller game of any
    // group, whose fewest moves onto the region a table holds. So for each
    // split, the sum over its regions of each region's largest number (each
    // from a group of its own) is a lower bound in moves too: it counts the
    // walking between groups, where the largest of one group alone counts
    // that group's. A move counts in one region of a split, so the sum
    // changes by at most one a move, as the largest does. Made where no box
    // is beyond the aims (with one, for the level with as many boxes as aims:
    // live_), for seven splits in halves (Splits): by columns,
    // by rows, by the sum of a cell's column and row and by their
    // difference, each at the middle of the player's cells, and by the
    // difference at a third and two thirds and the sum at a third of them;
    // a group's numbers for the fourteen regions lie beside its number.
    static constexpr int MaxRegions = 14;
    // A group's numbers with the regions' lie in this many bytes, read
    // sixteen at once (the table ends in a byte of padding for that).
    // In the tables for one box beyond the aims (live_), a byte of padding
    // beside each (WideRegionStride): no group lies across two lines of
    // the cache (with fifteen, one in four did), where each position reads
    // every group of its boxes: an open room of 14 boxes for 13 aims, 3 to
    // 10 % less time. Where no box is beyond the aims, the fifteen bytes took 4 %
    // less time than sixteen (the groups read are the others' of a box, once
    // for all its pushes).
    static constexpr std::size_t RegionStride = 1 + MaxRegions;
    static constexpr std::size_t WideRegionStride = 16;
    bool wide_ = false; // the regions in WideRegionStride
    // With one box beyond the aims, the tables of regions: those of the
    // level with as many boxes as aims (OneBeyondWithRegions).
    std::unique_ptr<GroupBound> live_;
    // Up to this many boxes, the bound with one beyond the aims is also
    // asked of the groups with the box left off (see Of).
    static constexpr int FewBoxes = 7;
    bool regions_ = false; // made
    // For each cell, a bit for each region it lies in: 2s and 2s + 1 the
    // halves of split s.
    std::array<std::uint16_t, CellCount> regionsOf_{};
};

} // namespace tamblox

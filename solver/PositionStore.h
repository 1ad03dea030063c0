// The store of the positions searched: each stored once as a node, numbered
// from 0, and found again by its boxes through a table of box placings.
#pragma once

#include "solver/Cost.h"
#include "solver/LevelTables.h"
#include "solver/Position.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace tamblox {

inline constexpr std::uint32_t NoNode = 0xFFFFFFFFu;

// The stored positions, numbered from 0, each with the push that reached
// it and its cost from the start, the pushes of which ride in the
// position's spare bits, and the next stored position with the same boxes
// (sameBoxes). Which stored position that push started from is not kept:
// it is one with the boxes before the push from which the cost adds up
// (see Search::ParentOf), found again only for the solution.
//
// Where at most 64 cells of the level can hold a box (the inside of a
// walled 10 by 10 board is 64), a position is kept in 16 bytes: its boxes
// by their place among those cells, then the player (7 bits), the
// direction of the push that reached it (2; it was made from the cell
// behind the player), the pushes (12), the moves (15) and sameBoxes (28).
// Otherwise in 24: the position as it is, sameBoxes and the moves. Held in
// blocks of a fixed size: the store grows a block at a time, never by
// moving what it holds, so its memory is what it holds and one block more
// at most.
class NodeStore {
public:
    // The most pushes on the way to a stored position.
    static constexpr std::uint32_t MaxPushes = std::uint32_t(packing::PushesMask >> packing::PushesShift);
    static constexpr std::size_t BlockNodes = std::size_t(1) << 16;

    // The cells of a level that can hold a box: those that are no wall.
    static CellSet BoxCells(const LevelTables& level)
    {
        CellSet cells;
        for (int cell = 0; cell < CellCount; ++cell)
            if (level.cells[std::size_t(cell)] != ceWall)
                cells.Set(cell);
        return cells;
    }
    // The most positions the layout for these cells holds.
    static std::size_t MostNodes(const CellSet& cells)
    {
        return std::popcount(cells.lo) + std::popcount(cells.hi) <= 64 ? (std::size_t(1) << 28) - 2
                                                                        : std::size_t(NoNode) - 1;
    }
    // The cells that can hold a box (BoxCells) decide the layout: before
    // anything is stored.
    void SetBoxCells(const CellSet& cells)
    {
        int count = 0;
        index_.fill(-1);
        for (int cell = 0; cell < CellCount; ++cell)
            if (HasBox(Position{cells.lo, cells.hi}, cell)) {
                if (count < 64)
                    cellOf_[std::size_t(count)] = std::uint8_t(cell);
                index_[std::size_t(cell)] = std::int8_t(count < 64 ? count : -1);
                ++count;
            }
        compact_ = count <= 64;
        stride_ = compact_ ? 16 : 24;
    }
    // The most moves on the way to a stored position.
    std::uint32_t MaxMoves() const { return compact_ ? (1u << 15) - 1 : 0xFFFFFFFFu; }

    std::size_t size() const { return size_; }
    Position PositionOf(std::uint32_t at) const
    {
        const Word* w = WordsAt(at);
        if (!compact_) {
            Position p{w[0], w[1]};
            p.hi &= ~packing::PushesMask;
            return p;
        }
        Position p;
        for (std::uint64_t m = w[0]; m; m &= m - 1)
            SetBox(p, cellOf_[std::size_t(std::countr_zero(m))], true);
        const int player = int(w[1] & packing::CellMask);
        const Direction d = Direction(w[1] >> 7 & 3);
        SetPlayer(p, player);
        const int stand = Step(player, Opposite(d));
        SetReachedBy(p, stand < 0 ? 0 : stand, d);
        return p;
    }
    int PlayerAt(std::uint32_t at) const
    {
        const Word* w = WordsAt(at);
        return compact_ ? int(w[1] & packing::CellMask) : tamblox::PlayerOf(Position{w[0], w[1]});
    }
    Cost CostAt(std::uint32_t at) const
    {
        const Word* w = WordsAt(at);
        if (compact_)
            return {std::uint32_t(w[1] >> 21 & 0x7FFF), std::uint32_t(w[1] >> 9 & 0xFFF)};
        return {std::uint32_t(w[2]), std::uint32_t(w[1] >> packing::PushesShift)};
    }
    std::uint32_t SameBoxes(std::uint32_t at) const
    {
        const Word* w = WordsAt(at);
        if (compact_) {
            const std::uint32_t next = std::uint32_t(w[1] >> 36);
            return next == CompactNone ? NoNode : next;
        }
        return std::uint32_t(w[2] >> 32);
    }
    void SetSameBoxes(std::uint32_t at, std::uint32_t next)
    {
        Word* w = WordsAt(at);
        if (compact_)
            w[1] = (w[1] & ((Word(1) << 36) - 1)) | Word(next == NoNode ? CompactNone : next) << 36;
        else
            w[2] = (w[2] & 0xFFFFFFFFu) | Word(next) << 32;
    }
    // The position and its cost at `at`, cost within the layout's most
    // (MaxPushes, MaxMoves); sameBoxes stays as it was.
    void Set(std::uint32_t at, const Position& position, Cost cost) { Write(WordsAt(at), position, cost, SameBoxes(at)); }
    void push_back(const Position& position, Cost cost)
    {
        // A block is taken uninitialised, so that its pages are touched
        // only as nodes fill them: a small search pays for what it stores.
        if (size_ == blocks_.size() * BlockNodes) {
            Word* block = static_cast<Word*>(std::malloc(BlockNodes * stride_));
            if (!block)
                throw std::bad_alloc();
            blocks_.emplace_back(block);
        }
        Write(WordsAt(std::uint32_t(size_++)), position, cost, NoNode);
    }
    // The boxes of a position as the placings compare and hash them.
    Position KeyOf(const Position& position) const
    {
        if (!compact_)
            return BoxesOf(position);
        Word code = 0;
        ForEachBox(position, [&](int cell) { code |= Word(1) << index_[std::size_t(cell)]; });
        return {code, 0};
    }
    Position KeyAt(std::uint32_t at) const
    {
        const Word* w = WordsAt(at);
        return compact_ ? Position{w[0], 0} : BoxesOf(Position{w[0], w[1]});
    }
    std::size_t Bytes() const { return blocks_.size() * (BlockNodes * stride_ + sizeof(void*)); }
    // What storing one more node adds at most.
    std::size_t GrowthBytes() const
    {
        return size_ < blocks_.size() * BlockNodes ? 0 : BlockNodes * stride_ + 2 * sizeof(void*) * blocks_.size();
    }

private:
    using Word = std::uint64_t;
    static constexpr std::uint32_t CompactNone = (1u << 28) - 1;
    Word* WordsAt(std::uint32_t at)
    {
        return blocks_[at / BlockNodes].get() + std::size_t(at % BlockNodes) * (stride_ / sizeof(Word));
    }
    const Word* WordsAt(std::uint32_t at) const
    {
        return blocks_[at / BlockNodes].get() + std::size_t(at % BlockNodes) * (stride_ / sizeof(Word));
    }
    void Write(Word* w, const Position& position, Cost cost, std::uint32_t sameBoxes) const
    {
        if (!compact_) {
            w[0] = position.lo;
            w[1] = (position.hi & ~packing::PushesMask) | Word(cost.pushes) << packing::PushesShift;
            w[2] = Word(cost.moves) | Word(sameBoxes) << 32;
            return;
        }
        w[0] = KeyOf(position).lo;
        w[1] = Word(tamblox::PlayerOf(position)) | Word(DirOf(position)) << 7 | Word(cost.pushes) << 9
               | Word(cost.moves) << 21 | Word(sameBoxes == NoNode ? CompactNone : sameBoxes) << 36;
    }
    struct Free {
        void operator()(Word* block) const { std::free(block); }
    };
    std::vector<std::unique_ptr<Word[], Free>> blocks_;
    std::size_t size_ = 0;
    bool compact_ = false;
    std::size_t stride_ = 24;
    std::array<std::int8_t, CellCount> index_{}; // each cell's place among those that hold boxes
    std::array<std::uint8_t, 64> cellOf_{};
};

// The box placings of the stored positions, each kept by the first node
// that has it; the others with the same boxes hang on it through sameBoxes.
// Open addressing over node indices; grows at three quarters load. Each
// slot keeps the upper half of its placing's hash beside the node's index,
// so that a probe looks at a node only when that half matches: the longer
// probes of a fuller table stay within the slots.
class PlacingTable {
public:
    PlacingTable() : slots_(1 << 12, Empty) {}
    std::size_t Bytes() const { return slots_.size() * sizeof(std::uint64_t); }
    // What the table takes on top of what it has while it takes one more
    // entry (the old slots live until all are placed anew).
    std::size_t GrowthBytes() const { return Full() ? Bytes() * 2 : 0; }

    // The index of the first node with the boxes of this position, or NoNode.
    std::uint32_t Find(const NodeStore& nodes, const Position& position) const
    {
        const Position k = nodes.KeyOf(position);
        const std::uint64_t hash = HashOf(k);
        const std::uint64_t tag = hash >> 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == Empty)
                return NoNode;
            if (slot >> 32 == tag) {
                const Position at = nodes.KeyAt(std::uint32_t(slot));
                if (at.lo == k.lo && at.hi == k.hi)
                    return std::uint32_t(slot);
            }
        }
    }
    void Insert(const NodeStore& nodes, std::uint32_t index)
    {
        if (Full())
            Grow(nodes);
        Place(HashOf(nodes.KeyAt(index)), index);
        ++count_;
    }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t(0);
    // Whether one more entry would take the table past three quarters.
    bool Full() const { return (count_ + 1) * 4 > slots_.size() * 3; }
    void Place(std::uint64_t hash, std::uint32_t index)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i] != Empty)
            i = (i + 1) & mask;
        slots_[i] = (hash >> 32) << 32 | index;
    }
    void Grow(const NodeStore& nodes)
    {
        std::vector<std::uint64_t> old(slots_.size() * 2, Empty);
        old.swap(slots_);
        for (std::uint64_t slot : old)
            if (slot != Empty)
                Place(HashOf(nodes.KeyAt(std::uint32_t(slot))), std::uint32_t(slot));
    }
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

} // namespace tamblox

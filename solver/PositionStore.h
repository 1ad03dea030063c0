// The store of the positions searched: each stored once as a node, numbered
// from 0, and found again by its boxes through a table of box placings.
#pragma once

#include "solver/Cost.h"
#include "solver/Position.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace tamblox {

inline constexpr std::uint32_t NoNode = 0xFFFFFFFFu;

// A stored position: the position with the push that reached it, and the
// cost from the start, the pushes of which ride in the position's spare
// bits. Which stored position that push started from is not kept: it is
// one with the boxes before the push from which the cost adds up (see
// Search::ParentOf), found again only for the solution.
class Node {
public:
    // The most pushes on the way to a stored position.
    static constexpr std::uint32_t MaxPushes = std::uint32_t(packing::PushesMask >> packing::PushesShift);

    Node(const Position& position, Cost cost) { Set(position, cost); }
    const Position& position() const { return position_; }
    Cost cost() const { return {moves_, std::uint32_t(position_.hi >> packing::PushesShift)}; }
    // The position and its cost, cost.pushes at most MaxPushes.
    void Set(const Position& position, Cost cost)
    {
        position_ = position;
        position_.hi = (position_.hi & ~packing::PushesMask) | std::uint64_t(cost.pushes) << packing::PushesShift;
        moves_ = cost.moves;
    }

private:
    Position position_;

public:
    std::uint32_t sameBoxes = NoNode; // the next node with the same boxes

private:
    std::uint32_t moves_ = 0;
};
static_assert(sizeof(Node) == 24);

// The stored positions, numbered from 0, in blocks of a fixed size: the
// store grows a block at a time, never by moving what it holds, so its
// memory is what it holds and one block more at most.
class NodeStore {
public:
    static constexpr std::size_t BlockNodes = std::size_t(1) << 16;
    std::size_t size() const { return size_; }
    Node& operator[](std::uint32_t index) { return blocks_[index / BlockNodes][index % BlockNodes]; }
    const Node& operator[](std::uint32_t index) const { return blocks_[index / BlockNodes][index % BlockNodes]; }
    void push_back(const Node& node)
    {
        // A block is taken uninitialised, so that its pages are touched
        // only as nodes fill them: a small search pays for what it stores.
        if (size_ == blocks_.size() * BlockNodes) {
            Node* block = static_cast<Node*>(std::malloc(BlockNodes * sizeof(Node)));
            if (!block)
                throw std::bad_alloc();
            blocks_.emplace_back(block);
        }
        new (&(*this)[std::uint32_t(size_++)]) Node(node);
    }
    std::size_t Bytes() const { return blocks_.size() * (BlockNodes * sizeof(Node) + sizeof(void*)); }
    // What storing one more node adds at most.
    std::size_t GrowthBytes() const
    {
        return size_ < blocks_.size() * BlockNodes ? 0 : BlockNodes * sizeof(Node) + 2 * sizeof(void*) * blocks_.size();
    }

private:
    struct Free {
        void operator()(Node* block) const { std::free(block); }
    };
    static_assert(std::is_trivially_destructible_v<Node>);
    std::vector<std::unique_ptr<Node[], Free>> blocks_;
    std::size_t size_ = 0;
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
        const Position k = BoxesOf(position);
        const std::uint64_t hash = HashOf(k);
        const std::uint64_t tag = hash >> 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == Empty)
                return NoNode;
            if (slot >> 32 == tag && SameBoxes(nodes[std::uint32_t(slot)].position(), k))
                return std::uint32_t(slot);
        }
    }
    void Insert(const NodeStore& nodes, std::uint32_t index)
    {
        if (Full())
            Grow(nodes);
        Place(HashOf(BoxesOf(nodes[index].position())), index);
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
                Place(HashOf(BoxesOf(nodes[std::uint32_t(slot)].position())), std::uint32_t(slot));
    }
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

} // namespace tamblox

// The queue of positions waiting to be searched, cheapest first by their
// cost so far plus the bound on what is left.
#pragma once

#include "solver/Cost.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tamblox {

// A position waiting in the queue, not stored yet: the push that leads to
// it from a stored position, its cost so far and the bound on what is left.
struct QueueEntry {
    Cost total;                 // the cost so far plus the bound on what is left
    std::uint32_t movesSoFar;
    std::uint32_t parent;       // the stored position the push starts from; NoNode: the last push, Start: the start
    std::uint32_t stand;        // where the player stands for the push
    std::uint32_t dir;          // and its direction
    std::uint32_t pushEstimate; // the bound on pushes left, counted in total.pushes
};

// The open positions, cheapest first by the estimated total (moves, then
// pushes): a bucket for each pair of totals, each a stack, so that among
// equals the latest comes first (a child before its siblings' children:
// the search goes deep within a total). Pushing and taking an entry cost
// no comparisons; the totals hardly ever fall while the search goes on
// (an entry cheaper than the last one taken moves the walk back to it), so
// the cheapest bucket is found by walking on from the last.
class OpenQueue {
public:
    bool empty() const { return size_ == 0; }
    std::size_t Bytes() const { return bytes_; }
    // What pushing `e` adds at most: a chunk of its bucket's stack, and
    // the tables of buckets growing.
    std::size_t GrowthBytes(const QueueEntry& e) const
    {
        std::size_t more = (std::size_t(64) << 10) + 64 * sizeof(void*);
        if (e.total.moves >= buckets_.size())
            more += (std::size_t(e.total.moves) + 1) * 2 * sizeof(Row);
        if (e.total.moves >= buckets_.size() || e.total.pushes >= buckets_[e.total.moves].size())
            more += (std::size_t(e.total.pushes) + 1) * 2 * sizeof(std::unique_ptr<Stack>) + sizeof(Stack);
        return more;
    }
    // Leaves out every entry whose total is no less than `cost`.
    void DropNoCheaperThan(Cost cost)
    {
        const std::uint32_t moves = cost.moves, pushes = cost.pushes;
        for (std::size_t m = moves; m < buckets_.size(); ++m)
            for (std::size_t p = m == moves ? pushes : 0; p < buckets_[m].size(); ++p) {
                if (!buckets_[m][p])
                    continue;
                size_ -= buckets_[m][p]->size();
                bytes_ -= sizeof(Stack) + buckets_[m][p]->Bytes();
                buckets_[m][p].reset();
            }
    }
    void push(const QueueEntry& e)
    {
        if (e.total.moves >= buckets_.size()) {
            bytes_ -= buckets_.capacity() * sizeof(Row);
            buckets_.resize(std::size_t(e.total.moves) + 1);
            bytes_ += buckets_.capacity() * sizeof(Row);
        }
        Row& row = buckets_[e.total.moves];
        if (e.total.pushes >= row.size()) {
            bytes_ -= row.capacity() * sizeof(Row::value_type);
            row.resize(std::size_t(e.total.pushes) + 1);
            bytes_ += row.capacity() * sizeof(Row::value_type);
        }
        if (!row[e.total.pushes]) {
            row[e.total.pushes] = std::make_unique<Stack>();
            bytes_ += sizeof(Stack);
        }
        Stack& stack = *row[e.total.pushes];
        bytes_ -= stack.Bytes();
        stack.push_back({e.movesSoFar, e.parent, e.stand | e.dir << 7 | e.pushEstimate << 9});
        bytes_ += stack.Bytes();
        ++size_;
        if (e.total < Cost{moves_, pushes_}) {
            moves_ = e.total.moves;
            pushes_ = e.total.pushes;
        }
    }
    QueueEntry pop()
    {
        for (;;) {
            if (moves_ < buckets_.size() && pushes_ < buckets_[moves_].size()) {
                std::unique_ptr<Stack>& bucket = buckets_[moves_][pushes_];
                if (bucket && bucket->empty()) { // done with: given back
                    bytes_ -= sizeof(Stack) + bucket->Bytes();
                    bucket.reset();
                }
                if (bucket) {
                    Stack& stack = *bucket;
                    const Item item = stack.back();
                    bytes_ -= stack.Bytes();
                    stack.pop_back();
                    bytes_ += stack.Bytes();
                    --size_;
                    return {{moves_, pushes_}, item.movesSoFar, item.parent, item.push & 0x7F, (item.push >> 7) & 3,
                            item.push >> 9};
                }
                ++pushes_;
            } else {
                ++moves_;
                pushes_ = 0;
            }
        }
    }

private:
    // The moves so far, the parent, and the push with the estimate (stand
    // 7 bits, direction 2, estimate the rest).
    struct Item {
        std::uint32_t movesSoFar;
        std::uint32_t parent;
        std::uint32_t push;
    };
    static_assert(sizeof(Item) == 12);
    // A stack in chunks of about 512 bytes, then twice as large each up to
    // 64 KiB: it never moves what it holds, a small one stays small, and a
    // large one is made of few large blocks. A chunk leaves room below its
    // power of two for the allocator's own header, so that it does not
    // take a block twice its size. An emptied chunk is kept while the
    // one below it is in use, so that a stack going up and down across a
    // chunk's edge does not allocate every time.
    class Stack {
    public:
        bool empty() const { return size_ == 0; }
        std::size_t size() const { return size_; }
        std::size_t Bytes() const { return bytes_; }
        void push_back(const Item& item)
        {
            if (chunks_.empty() || offset_ == Capacity(top_)) {
                if (!chunks_.empty())
                    ++top_;
                if (top_ == chunks_.size()) {
                    chunks_.push_back(std::make_unique<Item[]>(Capacity(top_)));
                    bytes_ += Capacity(top_) * sizeof(Item);
                }
                offset_ = 0;
            }
            chunks_[top_][offset_++] = item;
            ++size_;
        }
        const Item& back() const { return chunks_[top_][offset_ - 1]; }
        void pop_back()
        {
            --size_;
            if (--offset_ == 0 && top_ > 0) {
                if (top_ + 1 < chunks_.size()) { // the spare above is given back
                    bytes_ -= Capacity(top_ + 1) * sizeof(Item);
                    chunks_.pop_back();
                }
                --top_;
                offset_ = Capacity(top_);
            }
        }

    private:
        static std::size_t Capacity(std::size_t chunk)
        {
            return ((std::size_t(512) << std::min<std::size_t>(chunk, 7)) - 64) / sizeof(Item);
        }
        std::vector<std::unique_ptr<Item[]>> chunks_;
        std::size_t top_ = 0, offset_ = 0; // the chunk in use, and the entries in it
        std::size_t size_ = 0;
        std::size_t bytes_ = 0;
    };
    using Row = std::vector<std::unique_ptr<Stack>>; // a stack made when first used
    std::vector<Row> buckets_; // by total moves, then total pushes
    std::size_t size_ = 0;
    std::size_t bytes_ = 0;
    std::uint32_t moves_ = 0, pushes_ = 0; // no entry is cheaper than these totals
};

} // namespace tamblox

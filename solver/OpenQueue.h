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
// it from a stored position, and its rank, which is its cost so far plus
// the bound on what is left. The bound is kept in two parts (the pushes
// left, and what the moves need beyond them), so that the cost so far is
// the rank less the bound.
struct QueueEntry {
    // The largest parts of the bound an entry can hold. A larger bound is
    // kept as this: a smaller bound is still a bound.
    static constexpr std::uint32_t MaxPushEstimate = (1u << 13) - 1;
    static constexpr std::uint32_t MaxExtra = (1u << 9) - 1;
    // The stand of an entry that expands the stored position `parent` again
    // (no cell has it): its pushEstimate says how far below its rank the
    // pushes not queued yet begin, its extra which cost it was made for.
    static constexpr std::uint32_t ExpandAgain = 0x7F;

    Rank rank;                  // the cost so far plus the bound on what is left, in the order searched
    std::uint32_t parent;       // the stored position the push starts from; NoNode: the last push, Start: the start
    std::uint32_t stand;        // where the player stands for the push (0..99)
    std::uint32_t dir;          // and its direction (0..3)
    std::uint32_t pushEstimate; // the bound on pushes left
    std::uint32_t extra;        // what the bound on moves adds to the pushes left
    // Whether the rank counts the bound of groups where the search has one:
    // it is asked only of an entry that comes out of the queue, which then
    // goes back in if the bound raises its rank.
    bool grouped = true;
};

// The open positions, cheapest first by their rank (the estimated total
// cost, moves then pushes or pushes then moves): a bucket for each rank, each a stack, so that among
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
        if (e.rank.first >= buckets_.size())
            more += (std::size_t(e.rank.first) + 1) * 2 * sizeof(Row);
        if (e.rank.first >= buckets_.size() || e.rank.second >= buckets_[e.rank.first].size())
            more += (std::size_t(e.rank.second) + 1) * 2 * sizeof(std::unique_ptr<Stack>) + sizeof(Stack);
        return more;
    }
    // Every entry as not counting the bound of groups (QueueEntry::grouped),
    // so that each is asked it again as it comes out: for a bound grown
    // stronger while they waited.
    void ForgetGrouped()
    {
        for (Row& row : buckets_)
            for (std::unique_ptr<Stack>& stack : row)
                if (stack)
                    stack->ForEach([](Item& item) { item &= ~(Item(1) << GroupedShift); });
    }
    // Leaves out every entry whose rank is no less than `rank`.
    void DropNoCheaperThan(Rank rank)
    {
        for (std::size_t m = rank.first; m < buckets_.size(); ++m)
            for (std::size_t p = m == rank.first ? rank.second : 0; p < buckets_[m].size(); ++p) {
                if (!buckets_[m][p])
                    continue;
                size_ -= buckets_[m][p]->size();
                bytes_ -= sizeof(Stack) + buckets_[m][p]->Bytes();
                buckets_[m][p].reset();
            }
    }
    void push(const QueueEntry& e)
    {
        if (e.rank.first >= buckets_.size()) {
            bytes_ -= buckets_.capacity() * sizeof(Row);
            buckets_.resize(std::size_t(e.rank.first) + 1);
            bytes_ += buckets_.capacity() * sizeof(Row);
        }
        Row& row = buckets_[e.rank.first];
        if (e.rank.second >= row.size()) {
            bytes_ -= row.capacity() * sizeof(Row::value_type);
            row.resize(std::size_t(e.rank.second) + 1);
            bytes_ += row.capacity() * sizeof(Row::value_type);
        }
        if (!row[e.rank.second]) {
            row[e.rank.second] = std::make_unique<Stack>();
            bytes_ += sizeof(Stack);
        }
        Stack& stack = *row[e.rank.second];
        bytes_ -= stack.Bytes();
        stack.push_back(Pack(e));
        bytes_ += stack.Bytes();
        ++size_;
        if (e.rank < Rank{first_, second_}) {
            first_ = e.rank.first;
            second_ = e.rank.second;
        }
    }
    QueueEntry pop()
    {
        for (;;) {
            if (first_ < buckets_.size() && second_ < buckets_[first_].size()) {
                std::unique_ptr<Stack>& bucket = buckets_[first_][second_];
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
                    return Unpack(item, {first_, second_});
                }
                ++second_;
            } else {
                ++first_;
                second_ = 0;
            }
        }
    }

private:
    // An entry without its rank (the bucket's): the parent in bits 0..31,
    // then the stand (7 bits), the direction (2), grouped (1), the push
    // estimate (13) and the extra (9).
    using Item = std::uint64_t;
    static constexpr int GroupedShift = 41;
    static Item Pack(const QueueEntry& e)
    {
        return Item(e.parent) | Item(e.stand) << 32 | Item(e.dir) << 39 | Item(e.grouped) << GroupedShift
               | Item(e.pushEstimate) << 42 | Item(e.extra) << 55; // the caller keeps both within their largest
    }
    static QueueEntry Unpack(Item item, Rank rank)
    {
        return {rank,
                std::uint32_t(item),
                std::uint32_t(item >> 32) & 0x7F,
                std::uint32_t(item >> 39) & 3,
                std::uint32_t(item >> 42) & QueueEntry::MaxPushEstimate,
                std::uint32_t(item >> 55) & QueueEntry::MaxExtra,
                ((item >> GroupedShift) & 1) != 0};
    }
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
        template <typename Change>
        void ForEach(Change change)
        {
            for (std::size_t c = 0; c < chunks_.size() && c <= top_; ++c)
                for (std::size_t i = 0, n = c < top_ ? Capacity(c) : offset_; i < n; ++i)
                    change(chunks_[c][i]);
        }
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
    std::vector<Row> buckets_; // by the rank's first part, then its second
    std::size_t size_ = 0;
    std::size_t bytes_ = 0;
    std::uint32_t first_ = 0, second_ = 0; // no entry ranks below these
};

} // namespace tamblox

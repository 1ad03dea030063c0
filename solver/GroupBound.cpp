// The tables of groups of three boxes, made by pulls backwards from every end.
#include "solver/GroupBound.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamblox {

bool GroupBound::Applies(const LevelTables& level)
{
    const std::size_t boxes = std::size_t(level.boxCount);
    const int extra = level.boxCount - level.aimCount;
    if (level.aimCount == 0 || boxes < 3 || extra > 2)
        return false;
    // OneLeftOff looks at each group twice; TwoLeftOff once, and then
    // (in what it kept) at most once for each two with a box of the best
    // group.
    if (extra == 2)
        return Groups(boxes) * (3 * boxes + 1) <= 12'288;
    return Groups(boxes) * (extra == 0 ? 1 : 2) <= 4096;
}

std::size_t GroupBound::BytesToBuild(const LevelTables& level)
{
    const std::size_t boxCells = Count(level, BoxCell), playerCells = Count(level, PlayerCell);
    const std::size_t states = Groups(boxCells) * playerCells;
    const std::size_t tables = std::size_t(level.boxCount - level.aimCount) + 1;
    return states * (tables * sizeof(std::uint8_t) + sizeof(std::uint32_t)) + Groups(boxCells) * sizeof(Group);
}

bool GroupBound::BoxCell(const LevelTables& level, int cell)
{
    return level.cells[std::size_t(cell)] != ceWall
           && (level.boxCount > level.aimCount || level.toAim[std::size_t(cell)] != Unreachable);
}

std::size_t GroupBound::Count(const LevelTables& level, bool (*which)(const LevelTables&, int))
{
    std::size_t count = 0;
    for (int cell = 0; cell < CellCount; ++cell)
        count += which(level, cell);
    return count;
}

std::size_t GroupBound::Bytes() const
{
    return groups_.size() * sizeof(Group) + table_.size() + (live_ ? live_->Bytes() : 0);
}

bool GroupBound::Build(const LevelTables& level, const std::atomic<bool>* cancel,
                       std::chrono::steady_clock::time_point deadline)
{
    boxIndex_.fill(-1);
    playerIndex_.fill(-1);
    for (int cell = 0; cell < CellCount; ++cell) {
        if (BoxCell(level, cell)) {
            boxIndex_[std::size_t(cell)] = std::int8_t(boxCellOf_.size());
            boxCellOf_.push_back(cell);
        }
        if (PlayerCell(level, cell)) {
            playerIndex_[std::size_t(cell)] = std::int8_t(playerCellOf_.size());
            playerCellOf_.push_back(cell);
        }
    }
    const int n = int(boxCellOf_.size());
    count_ = Groups(std::size_t(n));
    groups_.resize(count_);
    for (int c = 2; c < n; ++c)
        for (int b = 1; b < c; ++b)
            for (int a = 0; a < b; ++a)
                groups_[Rank(a, b, c)] = {std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)};
    extra_ = level.boxCount - level.aimCount;
    stride_ = std::size_t(extra_) + 1;
    table_.assign(count_ * playerCellOf_.size() * stride_, Never);
    for (int off = 0; off <= extra_; ++off)
        if (!Fill(level, 3 - off, std::size_t(off), -1, cancel, deadline))
            return false;
    return true;
}

bool GroupBound::RegionsApply(const LevelTables& level)
{
    return level.boxCount - level.aimCount <= 1 && Applies(level);
}

std::size_t GroupBound::BytesToAddRegions(const LevelTables& level)
{
    if (level.boxCount > level.aimCount) {
        const LevelTables alike = AsManyBoxesAsAims(level);
        return BytesToBuild(alike) + BytesToAddRegions(alike);
    }
    const std::size_t states = Groups(Count(level, BoxCell)) * Count(level, PlayerCell);
    // the tables, and a layer and the next, each up to twice what it holds
    return states * (WideRegionStride + 4 * sizeof(std::uint32_t));
}

bool GroupBound::AddRegions(const LevelTables& level, const std::atomic<bool>* cancel,
                            std::chrono::steady_clock::time_point deadline)
{
    if (extra_ > 1 || regions_)
        return false;
    if (extra_ == 1) {
        // The tables of groups and regions of the level with as many boxes
        // as aims, whose box cells are the live ones (see OneBeyondWithRegions).
        const LevelTables alike = AsManyBoxesAsAims(level);
        auto live = std::make_unique<GroupBound>();
        live->wide_ = true;
        if (!live->Build(alike, cancel, deadline) || !live->AddRegions(alike, cancel, deadline))
            return false;
        live_ = std::move(live);
        regions_ = true;
        return true;
    }
    const std::size_t states = count_ * playerCellOf_.size();
    const std::size_t stride = wide_ ? WideRegionStride : RegionStride;
    std::vector<std::uint8_t> numbers(states * stride + (16 - stride), Never);
    for (std::size_t state = 0; state < states; ++state)
        numbers[state * stride] = table_[state];
    table_.swap(numbers);
    stride_ = stride;
    SplitIntoRegions();
    for (int region = 0; region < MaxRegions; ++region)
        if (!Fill(level, 3, std::size_t(1 + region), region, cancel, deadline)) {
            table_.swap(numbers); // as it was
            stride_ = 1;
            return false;
        }
    regions_ = true;
    return true;
}

LevelTables GroupBound::AsManyBoxesAsAims(const LevelTables& level)
{
    LevelTables alike = level;
    alike.boxCount = alike.aimCount;
    return alike;
}

namespace {

// The splits of the tables of regions: each in two halves, the cells whose
// measure is below its value at `share` of the player's cells, and the
// others. Measured on the paths of the optimal solutions of 13 open rooms
// (262 positions after a push), the sum of the bounds: 4,178 with the
// halves by columns, by rows and by the sum and the difference, and the
// quarters; 4,254 with these; the quarters alone add nothing to the
// others, the halves by the difference at a third and two thirds most (61
// to 65 of the 76).
struct Split {
    int (*measure)(int column, int row);
    int share; // in sixths
};
constexpr Split Splits[] = {
    {[](int x, int) { return x; }, 3},         {[](int, int y) { return y; }, 3},
    {[](int x, int y) { return x + y; }, 3},   {[](int x, int y) { return x - y; }, 3},
    {[](int x, int y) { return x - y; }, 2},   {[](int x, int y) { return x - y; }, 4},
    {[](int x, int y) { return x + y; }, 2},
};
static_assert(2 * std::size(Splits) == 14);

} // namespace

void GroupBound::SplitIntoRegions()
{
    regionsOf_.fill(0);
    for (std::size_t s = 0; s < std::size(Splits); ++s) {
        std::vector<int> measures;
        for (int cell : playerCellOf_)
            measures.push_back(Splits[s].measure(cell % BoardColumns, cell / BoardColumns));
        std::sort(measures.begin(), measures.end());
        const int at = measures[measures.size() * std::size_t(Splits[s].share) / 6];
        for (int cell : playerCellOf_) {
            const bool beyond = Splits[s].measure(cell % BoardColumns, cell / BoardColumns) >= at;
            regionsOf_[std::size_t(cell)] |= std::uint16_t(1u << (2 * s + beyond));
        }
    }
}

std::uint32_t GroupBound::Of(const Position& position) const
{
    std::array<int, CellCount> boxes;
    int count = 0;
    bool anyOff = false; // a box on a dead cell, with no box beyond the aims
    ForEachBox(position, [&](int cell) {
        boxes[std::size_t(count++)] = boxIndex_[std::size_t(cell)];
        anyOff = anyOff || boxIndex_[std::size_t(cell)] < 0;
    });
    if (anyOff)
        return Never;
    // The numbers of the player's cell, by group, each with those for the
    // choices left off beside it.
    const std::uint8_t* numbers = table_.data() + std::size_t(playerIndex_[std::size_t(PlayerOf(position))]) * count_ * stride_;
    if (extra_ == 0)
        return NoneLeftOff(numbers, boxes.data(), count);
    if (extra_ == 1) {
        if (!regions_)
            return OneLeftOff(numbers, boxes.data(), count);
        // With few boxes, the groups with the box left off (two of three
        // on aims) weigh against the few without it: both bounds asked.
        const std::uint32_t regions = live_->OneBeyondWithRegions(position);
        return count <= FewBoxes ? std::max(regions, OneLeftOff(numbers, boxes.data(), count)) : regions;
    }
    return TwoLeftOff(numbers, boxes.data(), count);
}

namespace {

template <std::size_t Stride>
struct StrideOf {
    static constexpr std::size_t stride = Stride;
};

// The largest of a group's numbers kept number by number: the first alone
// (Stride 1), or with those for each region beside it, read 16 bytes at
// once where the processor can (the table ends in padding for that).
template <std::size_t Stride>
struct Largest {
    alignas(16) std::array<std::uint8_t, 16> most{};
#if defined(__SSE2__)
    __m128i largest = _mm_setzero_si128();
#endif
    void Raise(const std::uint8_t* group)
    {
        if constexpr (Stride == 1) {
            most[0] = std::max(most[0], *group);
        } else {
#if defined(__SSE2__)
            largest = _mm_max_epu8(largest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(group)));
#else
            for (std::size_t r = 0; r < Stride; ++r)
                most[r] = std::max(most[r], group[r]);
#endif
        }
    }
    void RaiseAll(const std::array<std::uint8_t, 16>& numbers)
    {
        if constexpr (Stride == 1) {
            most[0] = std::max(most[0], numbers[0]);
        } else {
#if defined(__SSE2__)
            largest = _mm_max_epu8(largest, _mm_load_si128(reinterpret_cast<const __m128i*>(numbers.data())));
#else
            for (std::size_t r = 0; r < Stride; ++r)
                most[r] = std::max(most[r], numbers[r]);
#endif
        }
    }
    const std::array<std::uint8_t, 16>& Done()
    {
#if defined(__SSE2__)
        if constexpr (Stride != 1)
            _mm_store_si128(reinterpret_cast<__m128i*>(most.data()), largest);
#endif
        return most;
    }
};

} // namespace

std::uint32_t GroupBound::FromLargest(const std::uint8_t* most) const
{
    if (!regions_ || most[0] == Never)
        return most[0];
    std::uint32_t largest = most[0];
    for (std::size_t r = 1; r < 1 + MaxRegions; r += 2)
        largest = std::max(largest, std::uint32_t(most[r]) + most[r + 1]);
    // A sum is kept below Never, which says no solution at all.
    return std::min(largest, std::uint32_t(Never) - 1);
}

std::uint32_t GroupBound::NoneLeftOff(const std::uint8_t* numbers, const int* boxes, int count) const
{
    auto look = [&](auto largest) {
        constexpr std::size_t Stride = decltype(largest)::stride;
        Largest<Stride> most;
        for (int k = 2; k < count; ++k)
            for (int j = 1; j < k; ++j) {
                const std::uint8_t* row = numbers + Stride * std::size_t(Above(boxes[j], boxes[k]));
                for (int i = 0; i < j; ++i)
                    most.Raise(row + Stride * std::size_t(boxes[i]));
            }
        return FromLargest(most.Done().data());
    };
    if (!regions_)
        return look(StrideOf<1>{});
    return wide_ ? look(StrideOf<WideRegionStride>{}) : look(StrideOf<RegionStride>{});
}

void GroupBound::OthersOf(const Position& position, int leftOut, int player, std::uint32_t enough,
                          Others& others) const
{
    assert(extra_ == 0 && !wide_);
    others.count = 0;
    others.partly = false;
    bool anyOff = false;
    ForEachBox(position, [&](int cell) {
        if (cell == leftOut)
            return;
        others.boxes[std::size_t(others.count++)] = boxIndex_[std::size_t(cell)];
        anyOff = anyOff || boxIndex_[std::size_t(cell)] < 0;
    });
    others.numbers = table_.data() + std::size_t(playerIndex_[std::size_t(player)]) * count_ * stride_;
    others.most.fill(0);
    if (anyOff) {
        others.most[0] = Never;
        return;
    }
    const int count = others.count;
    const int* boxes = others.boxes.data();
    auto look = [&](auto largest) {
        constexpr std::size_t Stride = decltype(largest)::stride;
        Largest<Stride> most;
        for (int k = 2; k < count; ++k) {
            for (int j = 1; j < k; ++j) {
                const std::uint8_t* row = others.numbers + Stride * std::size_t(Above(boxes[j], boxes[k]));
                for (int i = 0; i < j; ++i)
                    most.Raise(row + Stride * std::size_t(boxes[i]));
            }
            if (k + 1 < count && FromLargest(most.Done().data()) >= enough) {
                others.partly = true;
                break;
            }
        }
        others.most = most.Done();
    };
    regions_ ? look(StrideOf<RegionStride>{}) : look(StrideOf<1>{});
}

std::uint32_t GroupBound::AfterPush(const Others& others, int to) const
{
    assert(!others.partly);
    const int moved = boxIndex_[std::size_t(to)];
    if (others.most[0] == Never || moved < 0)
        return Never;
    const int count = others.count;
    const int* boxes = others.boxes.data();
    // The others below the moved box's index, then those above it: a
    // group of two others and the moved box is numbered by its three
    // indices in order.
    const int below = int(std::lower_bound(boxes, boxes + count, moved) - boxes);
    auto look = [&](auto largest) {
        constexpr std::size_t Stride = decltype(largest)::stride;
        Largest<Stride> most;
        most.RaiseAll(others.most);
        const std::uint8_t* numbers = others.numbers;
        for (int k = 1; k < count; ++k) {
            const int c = boxes[k];
            for (int j = 0; j < k; ++j) {
                const int b = boxes[j];
                std::uint32_t rank;
                if (k < below) // both below
                    rank = Rank(b, c, moved);
                else if (j < below) // one below, one above
                    rank = Rank(b, moved, c);
                else // both above
                    rank = Rank(moved, b, c);
                most.Raise(numbers + Stride * std::size_t(rank));
            }
        }
        return FromLargest(most.Done().data());
    };
    return regions_ ? look(StrideOf<RegionStride>{}) : look(StrideOf<1>{});
}

// One look at the numbers of every group of a position's boxes, with
// `Stride` numbers each (none, one or two of the three left off): kept in
// `values`, with the group's boxes as the bits of a word in `members`. A
// pair's groups lie side by side in the table: each pair's numbers are
// asked of memory first, all at once (a player's numbers take far more
// than the nearest cache), then read. Returns the boxes of the group with
// the largest number with all three on aims (the best group), and sets
// `bestAll` to that number.
template <std::size_t Stride>
std::uint32_t GroupBound::LookAtGroups(const std::uint8_t* numbers, const int* boxes, int count,
                                       Looked<Stride>& values, std::uint8_t& bestAll) const
{
    assert(count <= MaxBoxesLeftOff);
    std::array<const std::uint8_t*, MaxBoxesLeftOff * (MaxBoxesLeftOff - 1) / 2> pairs;
    std::size_t p = 0;
    for (int k = 2; k < count; ++k)
        for (int j = 1; j < k; ++j) {
            const std::uint8_t* pair = numbers + Stride * std::size_t(Above(boxes[j], boxes[k]));
            __builtin_prefetch(pair + Stride * std::size_t(boxes[0]));
            __builtin_prefetch(pair + Stride * std::size_t(boxes[j - 1]) + Stride - 1);
            pairs[p++] = pair;
        }
    bestAll = 0;
    std::uint32_t bestBits = 0b111; // the first group, where none is larger
    std::size_t n = 0;
    p = 0;
    for (int k = 2; k < count; ++k)
        for (int j = 1; j < k; ++j) {
            const std::uint8_t* pair = pairs[p++];
            for (int i = 0; i < j; ++i, ++n) {
                const std::uint8_t* group = pair + Stride * std::size_t(boxes[i]);
                std::copy(group, group + Stride, values.numbers[n].begin());
                values.members[n] = 1u << i | 1u << j | 1u << k;
                if (group[0] > bestAll) {
                    bestAll = group[0];
                    bestBits = values.members[n];
                }
            }
        }
    values.count = n;
    return bestBits;
}

// With one box left off: for each box, the largest number over the groups
// with it (two of the three on aims) and over those without it (all three);
// the least over the boxes. A group's number with two of the three needed
// is no larger than with all three, so for a box outside the best group,
// the groups with it give no more than the best group's number and those
// without it give that number: every such box gives it. Only the best
// group's three need the second look, over the numbers the first one kept.
std::uint32_t GroupBound::OneLeftOff(const std::uint8_t* numbers, const int* boxes, int count) const
{
    Looked<2> looked;
    std::uint8_t bestAll = 0;
    const std::uint32_t best = LookAtGroups(numbers, boxes, count, looked, bestAll);
    std::uint8_t least = count > 3 ? bestAll : Never;
    for (std::uint32_t bits = best; bits != 0; bits &= bits - 1) {
        const std::uint32_t box = bits & (~bits + 1);
        std::uint8_t with = 0, without = 0;
        for (std::size_t g = 0; g < looked.count; ++g) {
            const bool in = (looked.members[g] & box) != 0;
            with = std::max(with, in ? looked.numbers[g][1] : std::uint8_t(0));
            without = std::max(without, in ? std::uint8_t(0) : looked.numbers[g][0]);
        }
        least = std::min(least, std::max(with, without));
    }
    return least;
}

// With one box beyond the aims and the tables of regions, asked of the
// tables of the level with as many boxes as aims (whose box cells are the
// live ones): one box (x) stays off the aims at the end, so every group of
// the other boxes ends with all three on aims, and the bound with none left
// off over the other boxes holds; the least over the boxes. (The groups
// with x, with two of three on aims, added nothing to it: on 3,275
// positions of four open rooms, the same bound but on 0.4 % of them, a
// move more.) A box on a dead cell is x; two mean no solution. (Looking
// only at the boxes in every group with some region's largest number, as
// the others give the number with none left off, took as long.)
std::uint32_t GroupBound::OneBeyondWithRegions(const Position& position) const
{
    assert(extra_ == 0 && regions_ && wide_);
    constexpr std::size_t Stride = WideRegionStride;
    [[maybe_unused]] constexpr std::size_t Read = 1 + MaxRegions; // the bytes of a group that count
    std::array<int, CellCount> boxes;
    int count = 0, dead = -1;
    ForEachBox(position, [&](int cell) {
        if (boxIndex_[std::size_t(cell)] < 0)
            dead = dead < 0 ? cell : CellCount; // CellCount: two
        else
            boxes[std::size_t(count++)] = boxIndex_[std::size_t(cell)];
    });
    if (dead == CellCount)
        return Never;
    const std::uint8_t* numbers =
        table_.data() + std::size_t(playerIndex_[std::size_t(PlayerOf(position))]) * count_ * stride_;
    if (dead >= 0)
        return NoneLeftOff(numbers, boxes.data(), count);
    using Numbers = std::array<std::uint8_t, 16>;
    constexpr std::size_t MostGroups = std::size_t(MaxBoxesLeftOff) * (MaxBoxesLeftOff - 1) * (MaxBoxesLeftOff - 2) / 6;
    assert(count <= MaxBoxesLeftOff);
    // The groups are in the order of their boxes (i < j < k), numbered as
    // the table numbers its groups: those of the pair j, k lie from
    // Above(j, k) on, one for each i below j. Each
    // such row's largest from its start to each group (before) and from
    // each to its end (after) are kept, so that for a box x below j the
    // groups of the row without it are the row's before x and after x, and
    // for a box above j the whole row.
    static thread_local std::array<Numbers, MostGroups> groups, before, after;
    for (int k = 2; k < count; ++k)
        for (int j = 1; j < k; ++j) {
            const std::uint8_t* row = numbers + Stride * std::size_t(Above(boxes[std::size_t(j)], boxes[std::size_t(k)]));
            for (int i = 0; i < j; ++i)
                __builtin_prefetch(row + Stride * std::size_t(boxes[std::size_t(i)]));
        }
#if defined(__SSE2__)
    auto load = [](const Numbers& numbers) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(numbers.data())); };
    auto store = [](Numbers& numbers, __m128i value) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(numbers.data()), value);
    };
#endif
    for (int k = 2; k < count; ++k)
        for (int j = 1; j < k; ++j) {
            const std::uint8_t* numbersOf = numbers + Stride * std::size_t(Above(boxes[std::size_t(j)], boxes[std::size_t(k)]));
            const std::size_t row = Above(j, k);
#if defined(__SSE2__)
            __m128i up = _mm_setzero_si128(), down = _mm_setzero_si128();
            for (int i = 0; i < j; ++i) {
                const __m128i group =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(numbersOf + Stride * std::size_t(boxes[std::size_t(i)])));
                store(groups[row + std::size_t(i)], group);
                up = _mm_max_epu8(up, group);
                store(before[row + std::size_t(i)], up);
            }
            for (int i = j - 1; i >= 0; --i) {
                down = _mm_max_epu8(down, load(groups[row + std::size_t(i)]));
                store(after[row + std::size_t(i)], down);
            }
#else
            Numbers up{}, down{};
            for (int i = 0; i < j; ++i) {
                std::memcpy(groups[row + std::size_t(i)].data(), numbersOf + Stride * std::size_t(boxes[std::size_t(i)]), Stride);
                for (std::size_t r = 0; r < Read; ++r)
                    up[r] = std::max(up[r], groups[row + std::size_t(i)][r]);
                before[row + std::size_t(i)] = up;
            }
            for (int i = j - 1; i >= 0; --i) {
                for (std::size_t r = 0; r < Read; ++r)
                    down[r] = std::max(down[r], groups[row + std::size_t(i)][r]);
                after[row + std::size_t(i)] = down;
            }
#endif
        }
    std::uint32_t least = Never;
    for (int x = 0; x < count; ++x) {
        alignas(16) Numbers without{};
#if defined(__SSE2__)
        __m128i larger = _mm_setzero_si128(), also = _mm_setzero_si128();
        auto raise = [&](const Numbers& numbers) { larger = _mm_max_epu8(larger, load(numbers)); };
        auto raiseAlso = [&](const Numbers& numbers) { also = _mm_max_epu8(also, load(numbers)); };
#else
        auto raise = [&](const Numbers& numbers) {
            for (std::size_t r = 0; r < Read; ++r)
                without[r] = std::max(without[r], numbers[r]);
        };
        auto raiseAlso = raise;
#endif
        for (int k = 2; k < count; ++k) {
            if (k == x)
                continue;
            for (int j = 1; j < k; ++j) {
                const std::size_t row = Above(j, k);
                if (x > j) {
                    raise(before[row + std::size_t(j - 1)]);
                } else if (x < j) {
                    if (x > 0)
                        raise(before[row + std::size_t(x - 1)]);
                    if (x + 1 < j)
                        raiseAlso(after[row + std::size_t(x + 1)]);
                }
            }
        }
#if defined(__SSE2__)
        _mm_store_si128(reinterpret_cast<__m128i*>(without.data()), _mm_max_epu8(larger, also));
#endif
        least = std::min(least, FromLargest(without.data()));
    }
    return least;
}

// With two boxes left off: for each two, the largest number over the
// groups, each with none, one or both of the two among its three; the
// least over the twos. As with one left off, any two outside the best
// group give its number, so only the twos with a box of the best group
// are looked at, each until it comes to the least so far.
std::uint32_t GroupBound::TwoLeftOff(const std::uint8_t* numbers, const int* boxes, int count) const
{
    Looked<3> looked;
    std::uint8_t bestAll = 0;
    const std::uint32_t best = LookAtGroups(numbers, boxes, count, looked, bestAll);
    std::uint8_t least = count >= 5 ? bestAll : Never;
    for (int a = 0; a < count; ++a) {
        if (!(best >> a & 1))
            continue;
        for (int b = 0; b < count; ++b) {
            if (b == a || ((best >> b & 1) && b < a))
                continue; // each two once
            const std::uint32_t two = 1u << a | 1u << b;
            std::uint8_t most = 0;
            for (std::size_t g = 0; g < looked.count && most < least; ++g)
                most = std::max(most, looked.numbers[g][std::size_t(__builtin_popcount(looked.members[g] & two))]);
            least = std::min(least, most);
        }
    }
    return least;
}

// One table: the fewest moves to `needed` of the three on aims; with a
// region, only the moves onto its cells count: a move costs one where the
// player's cell after it lies in the region, nothing elsewhere, so the
// states are taken in layers of their number, those a move costing
// nothing reaches within the layer they came from.
bool GroupBound::Fill(const LevelTables& level, int needed, std::size_t column, int region,
                      const std::atomic<bool>* cancel, std::chrono::steady_clock::time_point deadline)
{
    const int players = int(playerCellOf_.size());
    // The table's number for a state (the player's index times count_,
    // plus the group's rank).
    auto number = [&](std::size_t state) -> std::uint8_t& { return table_[state * stride_ + column]; };
    // Every move costs one without a region: one queue then, in the order
    // of the numbers. With one, `queue` holds a layer and `later` the next.
    std::vector<std::uint32_t> queue, later;
    if (region < 0)
        queue.reserve(count_ * std::size_t(players));
    auto isAim = [&](int i) { return level.cells[std::size_t(boxCellOf_[std::size_t(i)])] == ceAim ? 1 : 0; };
    for (std::uint32_t rank = 0; rank < count_; ++rank) {
        const Group& g = groups_[rank];
        if (isAim(g[0]) + isAim(g[1]) + isAim(g[2]) < needed)
            continue;
        for (int p = 0; p < players; ++p) {
            const int i = boxIndex_[std::size_t(playerCellOf_[std::size_t(p)])];
            if (i != g[0] && i != g[1] && i != g[2]) {
                number(std::size_t(p) * count_ + rank) = 0;
                queue.push_back(std::uint32_t(std::size_t(p) * count_ + rank));
            }
        }
    }
    std::size_t taken = 0;
    for (int layer = 0; !queue.empty(); ++layer) {
        for (std::size_t next = 0; next < queue.size(); ++next, ++taken) {
            if ((taken & 0xFFFF) == 0
                && ((cancel && cancel->load(std::memory_order_relaxed)) || std::chrono::steady_clock::now() > deadline))
                return false;
            const std::uint32_t state = queue[next];
            if (region >= 0 && number(state) != std::min(layer, Never - 1))
                continue; // reached again in an earlier layer
            const int p = int(state / count_);
            const std::uint32_t rank = state % count_;
            const Group g = groups_[rank];
            const int cell = playerCellOf_[std::size_t(p)];
            const bool costs = region < 0 || (regionsOf_[std::size_t(cell)] >> region & 1) != 0;
            const std::uint8_t further = std::uint8_t(std::min(number(state) + int(costs), Never - 1));
            std::vector<std::uint32_t>& to = costs && region >= 0 ? later : queue;
            // Whether a cell holds a box of the group.
            auto inGroup = [&](int c) {
                const int i = boxIndex_[std::size_t(c)];
                return i >= 0 && (i == g[0] || i == g[1] || i == g[2]);
            };
            auto reach = [&](int player, std::uint32_t r) {
                std::uint8_t& m = number(std::size_t(player) * count_ + r);
                if (further < m) {
                    m = further;
                    to.push_back(std::uint32_t(std::size_t(player) * count_ + r));
                }
            };
            for (int dv = 0; dv < 4; ++dv) {
                // A step onto this cell.
                const int from = level.stepInto[std::size_t(cell)][std::size_t(dv)];
                if (from >= 0 && playerIndex_[std::size_t(from)] >= 0 && !inGroup(from))
                    reach(playerIndex_[std::size_t(from)], rank);
                // A push that left the player here: the box went on in that
                // direction, the player came from behind.
                const int boxCell = Step(cell, Direction(dv)), stand = Step(cell, Opposite(Direction(dv)));
                if (boxCell < 0 || stand < 0 || !inGroup(boxCell) || playerIndex_[std::size_t(stand)] < 0
                    || inGroup(stand) || boxIndex_[std::size_t(cell)] < 0
                    || !level.canEverPush[std::size_t(cell)][std::size_t(dv)])
                    continue;
                std::array<int, 3> was{g[0], g[1], g[2]};
                std::replace(was.begin(), was.end(), int(boxIndex_[std::size_t(boxCell)]),
                             int(boxIndex_[std::size_t(cell)]));
                std::sort(was.begin(), was.end());
                reach(playerIndex_[std::size_t(stand)], Rank(was[0], was[1], was[2]));
            }
        }
        queue.swap(later);
        later.clear();
    }
    return true;
}

} // namespace tamblox

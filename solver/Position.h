// A position of the search packed in two words: the box cells as a 100-bit
// set and the player's cell, with room for how the position was reached.
#pragma once

#include "levelfile/CellCode.h"

#include <bit>
#include <cstdint>

namespace tamblox {

// The bit layout: box cells 0..63 in lo, box cells 64..99 in bits 0..35 of
// hi, the player's cell in bits 36..42 of hi. A stored position keeps in
// bits 43..51 of hi the push that led to it: where the player stood (7
// bits) and its direction (2 bits), and in bits 52..63 the pushes made on
// the way to it (see Node). Positions are told apart by their boxes and
// player only.
struct Position {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
};

namespace packing {
constexpr int LowBoxCells = 64;              // box cells 0..63 in lo
constexpr int HighBoxCells = CellCount - 64; // box cells 64..99 in bits 0..35 of hi
constexpr int PlayerShift = 36;
constexpr std::uint64_t CellMask = 0x7F; // 7 bits: cells 0..99
constexpr std::uint64_t HighBoxMask = (std::uint64_t(1) << HighBoxCells) - 1;
constexpr int StandShift = 43;
constexpr int DirShift = 50;
constexpr std::uint64_t ReachedByMask = std::uint64_t(0x1FF) << StandShift;
constexpr int PushesShift = 52;
constexpr std::uint64_t PushesMask = std::uint64_t(0xFFF) << PushesShift;
} // namespace packing

inline bool HasBox(const Position& p, int cell)
{
    using namespace packing;
    return cell < LowBoxCells ? (p.lo >> cell) & 1 : (p.hi >> (cell - LowBoxCells)) & 1;
}

inline void SetBox(Position& p, int cell, bool on)
{
    using namespace packing;
    std::uint64_t& word = cell < LowBoxCells ? p.lo : p.hi;
    const std::uint64_t bit = std::uint64_t(1) << (cell < LowBoxCells ? cell : cell - LowBoxCells);
    word = on ? (word | bit) : (word & ~bit);
}

inline int PlayerOf(const Position& p) { return int((p.hi >> packing::PlayerShift) & packing::CellMask); }

inline void SetPlayer(Position& p, int cell)
{
    using namespace packing;
    p.hi = (p.hi & ~(CellMask << PlayerShift)) | (std::uint64_t(cell) << PlayerShift);
}

// The push that led to a stored position: where the player stood, and its
// direction.
inline int StandOf(const Position& p) { return int((p.hi >> packing::StandShift) & packing::CellMask); }
inline Direction DirOf(const Position& p) { return Direction((p.hi >> packing::DirShift) & 3); }
inline void SetReachedBy(Position& p, int stand, Direction d)
{
    using namespace packing;
    p.hi = (p.hi & ~ReachedByMask) | std::uint64_t(stand) << StandShift | std::uint64_t(d) << DirShift;
}

// The position after the box on `box` is pushed to `to`: the player
// stands where the box was.
inline Position Pushed(Position p, int box, int to)
{
    SetBox(p, box, false);
    SetBox(p, to, true);
    SetPlayer(p, box);
    return p;
}

// The boxes of a position without its player.
inline Position BoxesOf(const Position& p) { return {p.lo, p.hi & packing::HighBoxMask}; }

// Whether two positions have their boxes on the same cells.
inline bool SameBoxes(const Position& a, const Position& b)
{
    return a.lo == b.lo && ((a.hi ^ b.hi) & packing::HighBoxMask) == 0;
}

// A set of cells, laid out as the boxes of a position.
struct CellSet {
    std::uint64_t lo = 0, hi = 0;
    void Set(int cell)
    {
        using namespace packing;
        (cell < LowBoxCells ? lo : hi) |= std::uint64_t(1) << (cell < LowBoxCells ? cell : cell - LowBoxCells);
    }
    bool Empty() const { return (lo | hi) == 0; }
};

// How many boxes of the position stand on cells of the set.
inline int CountBoxes(const Position& p, const CellSet& cells)
{
    return std::popcount(p.lo & cells.lo) + std::popcount(p.hi & cells.hi & packing::HighBoxMask);
}

inline std::uint64_t HashOf(const Position& p)
{
    std::uint64_t h = p.lo * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) ^ (p.hi * 0xBF58476D1CE4E5B9ull);
    h ^= h >> 31;
    return h * 0x94D049BB133111EBull;
}

// visit(cell) for each box, in the order of the cells.
template <typename Visit>
void ForEachBox(const Position& p, Visit visit)
{
    for (std::uint64_t m = p.lo; m; m &= m - 1)
        visit(std::countr_zero(m));
    for (std::uint64_t m = p.hi & packing::HighBoxMask; m; m &= m - 1)
        visit(packing::LowBoxCells + std::countr_zero(m));
}

} // namespace tamblox

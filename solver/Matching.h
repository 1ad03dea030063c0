// The cheapest way to give every aim a box of its own by push distances,
// the level checker's estimate: the Hungarian method, with an update for a
// position one push away. No Qt.
#pragma once

#include "levelfile/CellCode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace tamblox {

// For each aim, the fewest pushes from every cell (Matching::Unreachable
// where no box can get there).
using AimDistances = std::vector<std::array<std::int16_t, CellCount>>;

// The cheapest way to give every aim a box of its own, by push distances
// (rows: aims, columns: boxes, rows <= columns), with the potentials that
// prove it cheapest: the Hungarian method, kept so that a position one push
// away can start from it.
class Matching {
public:
    static constexpr std::int16_t Unreachable = 0x3FFF;
    static constexpr std::uint32_t Hopeless = 0xFFFFFFFFu; // no way at all
    static constexpr int MaxRows = 16;                      // aims

    // From nothing, O(rows^2 * columns). The cost, or Hopeless when no way
    // exists.
    std::uint32_t Solve(const AimDistances& toEachAim, const int* boxes, int count)
    {
        rows_ = int(toEachAim.size());
        columns_ = count;
        for (int j = 0; j < count; ++j)
            boxes_[std::size_t(j)] = boxes[j];
        std::fill(v_.begin(), v_.begin() + columns_ + 1, 0);
        std::fill(owner_.begin(), owner_.begin() + columns_ + 1, 0);
        // Each aim's potential its nearest box, and that box its own where
        // no aim took it before: tight and feasible, so only the aims left
        // need a path.
        std::array<bool, MaxRows + 1> matched{};
        for (int row = 1; row <= rows_; ++row) {
            int nearest = std::numeric_limits<int>::max(), at = 0;
            for (int j = 1; j <= columns_; ++j) {
                const int c = CostAt(toEachAim, row, j);
                if (c < nearest || (c == nearest && owner_[std::size_t(at)] != 0 && owner_[std::size_t(j)] == 0)) {
                    nearest = c;
                    at = j;
                }
            }
            u_[std::size_t(row)] = nearest;
            if (owner_[std::size_t(at)] == 0) {
                owner_[std::size_t(at)] = row;
                matched[std::size_t(row)] = true;
            }
        }
        for (int row = 1; row <= rows_; ++row)
            if (!matched[std::size_t(row)])
                Augment(toEachAim, row);
        return Cost(toEachAim);
    }

    // The same with the box of `column` (from 0) moved to `to`, from this
    // solved matching (left as it is), in `scratch`. The potentials stay
    // feasible once that column's is set to its smallest reduced cost (at
    // most 0 with more boxes than aims); if the column's row is no longer
    // tight, that row alone is matched again, O(rows * columns). The
    // result is the cheapest when the potentials prove it (Proven);
    // otherwise it is solved from nothing.
    std::uint32_t Moved(const AimDistances& toEachAim, int column, int to, Matching& scratch) const
    {
        scratch.rows_ = rows_;
        scratch.columns_ = columns_;
        const std::size_t n = std::size_t(rows_) + 1, m = std::size_t(columns_) + 1;
        std::copy(u_.begin(), u_.begin() + n, scratch.u_.begin());
        std::copy(v_.begin(), v_.begin() + m, scratch.v_.begin());
        std::copy(owner_.begin(), owner_.begin() + m, scratch.owner_.begin());
        std::copy(boxes_.begin(), boxes_.begin() + columns_, scratch.boxes_.begin());
        scratch.boxes_[std::size_t(column)] = to;
        const int j = column + 1;
        int lowest = std::numeric_limits<int>::max();
        for (int row = 1; row <= rows_; ++row)
            lowest = std::min(lowest, scratch.CostAt(toEachAim, row, j) - scratch.u_[std::size_t(row)]);
        if (columns_ > rows_)
            lowest = std::min(lowest, 0);
        scratch.v_[std::size_t(j)] = lowest;
        const int row = scratch.owner_[std::size_t(j)];
        if (row != 0 && scratch.CostAt(toEachAim, row, j) - scratch.u_[std::size_t(row)] - lowest != 0) {
            scratch.owner_[std::size_t(j)] = 0;
            scratch.Augment(toEachAim, row);
        }
        if (!scratch.Proven())
            return scratch.Solve(toEachAim, scratch.boxes_.data(), columns_);
        return scratch.Cost(toEachAim);
    }

private:
    static constexpr int Big = 1 << 20;
    // With every reduced cost at least 0 and every matched pair tight (kept
    // by Augment and Moved), the matching is the cheapest when, with more
    // boxes than aims, no column's potential is above 0 and every box left
    // over has 0: the conditions of the linear program's dual.
    bool Proven() const
    {
        if (columns_ == rows_)
            return true;
        for (int j = 1; j <= columns_; ++j)
            if (v_[std::size_t(j)] > 0 || (owner_[std::size_t(j)] == 0 && v_[std::size_t(j)] != 0))
                return false;
        return true;
    }
    int CostAt(const AimDistances& toEachAim, int row, int column) const
    {
        const std::int16_t d = toEachAim[std::size_t(row - 1)][std::size_t(boxes_[std::size_t(column - 1)])];
        return d == Unreachable ? Big : d;
    }
    // Gives `row` a column by a cheapest augmenting path, keeping the
    // potentials feasible and every matched pair tight: a walk cheapest
    // first over the columns by reduced cost, from the row, until it comes
    // to a column no row has. Each column's distance is kept as it was
    // first found, and the potentials of the columns passed are moved once
    // at the end by what the walk went on beyond them (the same as moving
    // all of them at every step by that step's length).
    void Augment(const AimDistances& toEachAim, int row)
    {
        const int m = columns_;
        std::array<int, CellCount + 1> way, distance, passed;
        std::array<bool, CellCount + 1> used;
        int passedCount = 0;
        owner_[0] = row;
        int column = 0;
        std::fill(distance.begin() + 1, distance.begin() + m + 1, std::numeric_limits<int>::max());
        std::fill(used.begin(), used.begin() + m + 1, false);
        distance[0] = 0;
        do {
            used[std::size_t(column)] = true;
            passed[std::size_t(passedCount++)] = column;
            const int r = owner_[std::size_t(column)];
            const int from = distance[std::size_t(column)] - u_[std::size_t(r)];
            int nearest = std::numeric_limits<int>::max(), next = 0;
            for (int j = 1; j <= m; ++j) {
                if (used[std::size_t(j)])
                    continue;
                const int d = from + CostAt(toEachAim, r, j) - v_[std::size_t(j)];
                if (d < distance[std::size_t(j)]) {
                    distance[std::size_t(j)] = d;
                    way[std::size_t(j)] = column;
                }
                if (distance[std::size_t(j)] < nearest) {
                    nearest = distance[std::size_t(j)];
                    next = j;
                }
            }
            column = next;
        } while (owner_[std::size_t(column)] != 0);
        const int reached = distance[std::size_t(column)];
        for (int k = 0; k < passedCount; ++k) {
            const int j = passed[std::size_t(k)];
            const int beyond = reached - distance[std::size_t(j)];
            u_[std::size_t(owner_[std::size_t(j)])] += beyond;
            v_[std::size_t(j)] -= beyond;
        }
        do {
            const int previous = way[std::size_t(column)];
            owner_[std::size_t(column)] = owner_[std::size_t(previous)];
            column = previous;
        } while (column != 0);
    }
    std::uint32_t Cost(const AimDistances& toEachAim) const
    {
        std::uint32_t total = 0;
        for (int j = 1; j <= columns_; ++j)
            if (owner_[std::size_t(j)] != 0) {
                const int cost = CostAt(toEachAim, owner_[std::size_t(j)], j);
                if (cost == Big)
                    return Hopeless;
                total += std::uint32_t(cost);
            }
        return total;
    }

    int rows_ = 0, columns_ = 0;
    std::array<int, MaxRows + 1> u_;
    std::array<int, CellCount + 1> v_, owner_;
    std::array<int, CellCount> boxes_;
};

} // namespace tamblox

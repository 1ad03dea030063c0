// The packs of levels shipped with the game, each made by the puzzle
// generator from a seed (levelgen --pack NAME), so that they can be made
// again exactly: what each pack asks of its levels, and how its levels are
// chosen from the many made and put in order of difficulty.
#pragma once

#include "solver/PuzzleGenerator.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamblox {

struct PackPlan {
    std::string name;  // the folder: "first-steps"
    std::string title; // each level's title: "First Steps 3"
    int levels = 0;
    int candidates = 0;     // levels made to choose from
    double easiestShare = 0; // the pack starts at this share of the candidates ordered by difficulty
    std::uint32_t seed = 1;  // the seed levelgen uses when none is given
    // The settings of candidate `index` (from 0) from a seed.
    std::function<PuzzleSettings(int index, std::uint32_t seed)> settingsOf;
};

const std::vector<PackPlan>& ShippedPacks();
const PackPlan* FindPack(const std::string& name);

// The pack's levels in order of difficulty, rising from level to level:
// candidates made seed after seed from `seed` (two with the same room and
// aims count once), then chosen evenly from the easiestShare on to the
// hardest. `made` is told of each candidate; nothing when `cancel` is set.
std::vector<Puzzle> MakePack(const PackPlan& plan, std::uint32_t seed, const std::function<void(int made)>& made = {},
                             const std::atomic<bool>* cancel = nullptr);

} // namespace tamblox

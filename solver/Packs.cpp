#include "solver/Packs.h"

#include <algorithm>
#include <set>

namespace tamblox {

namespace {

// Rooms up to `side` by `side` (one row less for odd seeds), the whole
// search back within four million positions.
PuzzleSettings Settings(int boxes, int oneWay, int side, std::uint32_t seed)
{
    PuzzleSettings settings;
    settings.boxes = boxes;
    settings.oneWayTiles = oneWay;
    settings.width = side;
    settings.height = side - int(seed % 2);
    settings.leastFloor = 8 + 3 * boxes;
    settings.mostFloor = 64;
    settings.maxPositions = 4'000'000;
    settings.wholeSearch = true;
    settings.seed = seed;
    return settings;
}

} // namespace

const std::vector<PackPlan>& ShippedPacks()
{
    static const std::vector<PackPlan> packs = {
        {"first-steps", "First Steps", 20, 200, 0.1, 1,
         [](int index, std::uint32_t seed) { return Settings(2 + index % 2, 0, 6 + int(seed % 2), seed); }},
        {"rooms", "Rooms", 30, 300, 0.4, 1,
         [](int index, std::uint32_t seed) { return Settings(4 + index % 3, 0, 7 + int(seed % 2), seed); }},
        {"one-way", "One Way", 25, 300, 0.4, 1,
         [](int index, std::uint32_t seed) { return Settings(4 + index % 2, 2 + int(seed % 2), 7 + int(seed % 2), seed); }},
        // 7 and 8 boxes in the whole 8 by 8, searched whole within sixteen
        // million positions: the longest solutions come from large rooms
        // walled up to the floor their farthest start uses.
        {"masters", "Masters", 30, 100, 0.4, 30000, [](int, std::uint32_t seed) {
             PuzzleSettings settings = Settings(7 + int(seed % 2), int(seed % 3 == 0), 8, seed);
             settings.height = 8;
             settings.mostFloor = 50;
             settings.maxPositions = 16'000'000;
             return settings;
         }},
    };
    return packs;
}

const PackPlan* FindPack(const std::string& name)
{
    for (const PackPlan& plan : ShippedPacks())
        if (plan.name == name)
            return &plan;
    return nullptr;
}

std::vector<Puzzle> MakePack(const PackPlan& plan, std::uint32_t seed, const std::function<void(int made)>& made,
                             const std::atomic<bool>* cancel)
{
    std::vector<Puzzle> candidates;
    std::set<BoardCells> rooms;
    for (std::uint32_t at = seed; int(candidates.size()) < plan.candidates; ++at) {
        if (cancel && *cancel)
            return {};
        std::optional<Puzzle> puzzle = GeneratePuzzle(plan.settingsOf(int(candidates.size()), at), cancel);
        if (!puzzle)
            continue;
        BoardCells room = puzzle->cells;
        for (CellCode& c : room)
            c = GroundUnder(c);
        if (!rooms.insert(room).second)
            continue;
        candidates.push_back(std::move(*puzzle));
        if (made)
            made(int(candidates.size()));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Puzzle& a, const Puzzle& b) { return a.measure.difficulty < b.measure.difficulty; });
    // Evenly from the first chosen to the hardest; a level no harder than
    // the one before it gives way to the next harder candidate.
    std::vector<Puzzle> pack;
    const int first = int(plan.easiestShare * double(candidates.size() - 1));
    const int last = int(candidates.size()) - 1;
    int next = first;
    for (int i = 0; i < plan.levels; ++i) {
        const int wanted = first + int((long long)(last - first) * i / std::max(1, plan.levels - 1));
        next = std::max(next, wanted);
        while (next <= last && !pack.empty() && candidates[std::size_t(next)].measure.difficulty <= pack.back().measure.difficulty)
            ++next;
        if (next > last)
            break;
        pack.push_back(candidates[std::size_t(next++)]);
    }
    return pack;
}

} // namespace tamblox

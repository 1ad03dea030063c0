/*
 * Turns a seed and settings into a finished level. One random stream shapes a room of walls and
 * floor, then places one-way tiles and aims. A search back from the solved position ranks possible
 * starts, and the best that passes the tests is kept. Cells its solution leaves unused become wall
 * and the search runs again, so control loops between searching and trimming until nothing changes
 * or the rounds run out. A seed that fails at any step yields nothing, and the outermost function
 * moves on to the next seed until a level has the wanted grade.
 */
#include "solver/PuzzleGenerator.h"

#include "rules/Moves.h"
#include "solver/LevelTables.h"
#include "solver/PullSearch.h"

#include <algorithm>
#include <array>
#include <random>
#include <tuple>

namespace tamblox {

namespace {

// The pieces a room is built of, three by three, row by row: '#' wall, '.'
// floor. Each is laid turned and mirrored at random.
constexpr std::array<const char*, 14> Pieces = {
    ".........", "#........", "##.#.....", "#.#...#.#", "....#....", "###...###", "##....##.",
    "#..#..###", "...##.#..", ".##...##.", "#...#...#", "##.##....", "#########", "#.##.##..",
};

// Maps a cell of the laid piece back to the cell of its pattern: the mirror first, then one
// quarter turn per step. With turn 1 and no mirror, (0, 0) reads (0, 2), which is character 6 of
// the string.
bool PieceWall(int piece, int turn, bool mirror, int x, int y)
{
    if (mirror)
        x = 2 - x;
    // make_tuple copies both values before tie assigns them, so the new y is worked out from the
    // old x.
    for (int i = 0; i < turn; ++i)
        std::tie(x, y) = std::make_tuple(y, 2 - x);
    return Pieces[std::size_t(piece)][y * 3 + x] == '#';
}

struct Random {
    std::mt19937 engine;
    // n must be above zero. The plain remainder, unlike the standard distributions, gives the same
    // number with every standard library, so a seed keeps its level.
    int Pick(int n) { return int(engine() % std::uint32_t(n)); }
};

// Aims and one-way tiles count as floor too, so the answers stay the same while Furnish places
// them. A negative cell counts as wall.
bool IsFloor(const BoardCells& ground, int cell) { return cell >= 0 && ground[std::size_t(cell)] != ceWall; }

// The room: walls everywhere but the area, which is tiled with pieces from a
// random offset; of its floor only the largest connected part stays.
BoardCells BuildRoom(const PuzzleSettings& settings, Random& random)
{
    BoardCells ground;
    ground.fill(ceWall);
    // The area is centred and leaves at least one cell of wall on each side of the board.
    const int width = std::clamp(settings.width, 3, BoardColumns - 2), height = std::clamp(settings.height, 3, BoardRows - 2);
    const int left = 1 + (BoardColumns - 2 - width) / 2, top = 1 + (BoardRows - 2 - height) / 2;
    const int shiftX = random.Pick(3), shiftY = random.Pick(3);
    struct Laid {
        int piece, turn;
        bool mirror;
    };
    // Four pieces each way cover the widest area with the largest offset: at width 8 and offset 2
    // the last column is 7 + 2 = 9, which lies in piece 3.
    std::array<std::array<Laid, 4>, 4> laid{};
    // Every piece is drawn, even one that ends up outside the area, so the number of draws does
    // not depend on the room's size. Values in braces are evaluated left to right, which fixes the
    // order of the draws.
    for (auto& row : laid)
        for (Laid& l : row)
            l = {random.Pick(int(Pieces.size())), random.Pick(4), random.Pick(2) == 1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = x + shiftX, py = y + shiftY;
            const Laid& l = laid[std::size_t(py / 3)][std::size_t(px / 3)];
            if (!PieceWall(l.piece, l.turn, l.mirror, px % 3, py % 3))
                ground[std::size_t(CellIndex(left + x, top + y))] = ceFloor;
        }
    // The largest connected floor.
    std::array<int, CellCount> part{};
    part.fill(-1);
    int parts = 0, largest = -1;
    std::size_t largestSize = 0;
    for (int cell = 0; cell < CellCount; ++cell) {
        if (!IsFloor(ground, cell) || part[std::size_t(cell)] >= 0)
            continue;
        std::vector<int> open{cell};
        // Marked when put on the list rather than when taken off, so that no cell enters twice and
        // size counts each once.
        part[std::size_t(cell)] = parts;
        std::size_t size = 0;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            ++size;
            for (int d = 0; d < 4; ++d)
                if (const int n = Step(at, Direction(d)); IsFloor(ground, n) && part[std::size_t(n)] < 0) {
                    part[std::size_t(n)] = parts;
                    open.push_back(n);
                }
        }
        // Of parts equally large, the first in cell order stays.
        if (size > largestSize) {
            largestSize = size;
            largest = parts;
        }
        ++parts;
    }
    // With no floor at all, largest is still -1, as is the part of every wall cell, and the room
    // simply stays all wall.
    for (int cell = 0; cell < CellCount; ++cell)
        if (part[std::size_t(cell)] != largest)
            ground[std::size_t(cell)] = ceWall;
    return ground;
}

// Aims on floor from which a box can be pulled away; one-way tiles in
// corridors, along them. False where there are too few such cells.
bool Furnish(BoardCells& ground, const PuzzleSettings& settings, Random& random)
{
    std::vector<int> aimCells, corridorCells;
    for (int cell = 0; cell < CellCount; ++cell) {
        if (!IsFloor(ground, cell))
            continue;
        bool pullable = false;
        // A pull needs two floor cells in a line: the box moves onto the first while the player
        // backs onto the second. The second step is taken only where the first landed on floor.
        for (int d = 0; d < 4; ++d)
            pullable = pullable || (IsFloor(ground, Step(cell, Direction(d))) && IsFloor(ground, Step(Step(cell, Direction(d)), Direction(d))));
        if (pullable)
            aimCells.push_back(cell);
        const bool across = IsFloor(ground, Step(cell, dirLeft)) && IsFloor(ground, Step(cell, dirRight));
        const bool along = IsFloor(ground, Step(cell, dirUp)) && IsFloor(ground, Step(cell, dirDown));
        const bool wallsAcross = !IsFloor(ground, Step(cell, dirUp)) && !IsFloor(ground, Step(cell, dirDown));
        const bool wallsAlong = !IsFloor(ground, Step(cell, dirLeft)) && !IsFloor(ground, Step(cell, dirRight));
        if ((across && wallsAcross) || (along && wallsAlong))
            corridorCells.push_back(cell);
    }
    // Removes the cell it returns, so nothing is placed on it twice from the same list. The list
    // must not be empty, which both loops check first.
    const auto take = [&](std::vector<int>& from) {
        const std::size_t at = std::size_t(random.Pick(int(from.size())));
        const int cell = from[at];
        from.erase(from.begin() + std::ptrdiff_t(at));
        return cell;
    };
    for (int i = 0; i < settings.oneWayTiles; ++i) {
        if (corridorCells.empty())
            return false;
        const int cell = take(corridorCells);
        // A corridor cell with floor to its left must run sideways, as an upright one has walls on
        // both sides.
        const bool horizontal = IsFloor(ground, Step(cell, dirLeft));
        const Direction d = horizontal ? (random.Pick(2) ? dirRight : dirLeft) : (random.Pick(2) ? dirDown : dirUp);
        ground[std::size_t(cell)] = OneWayTile(d);
        // A corridor cell may be in both lists; left here, an aim could overwrite the tile.
        aimCells.erase(std::remove(aimCells.begin(), aimCells.end(), cell), aimCells.end());
    }
    for (int i = 0; i < settings.boxes; ++i) {
        if (aimCells.empty())
            return false;
        ground[std::size_t(take(aimCells))] = ceAim;
    }
    return true;
}

// The start farthest from the win among those that pass, with its solution.
struct Chosen {
    PullPosition start;
    PullSolution solution;
};
std::optional<Chosen> ChooseStart(const PullSearch& search, const PuzzleSettings& settings)
{
    // With a farthest distance of 20 this asks from 17 on; the lower bound of 1 keeps the solved
    // position itself out.
    std::vector<PullPosition> positions = search.PositionsFrom(std::max(1, search.Farthest() - 3));
    std::vector<std::pair<std::pair<int, int>, std::size_t>> ranked;
    ranked.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto distance = search.DistanceOf(positions[i]);
        ranked.push_back({{distance->moves, distance->pushes}, i});
    }
    const std::size_t tried = std::min<std::size_t>(ranked.size(), 200);
    // The index makes every entry distinct, so the order, and with it the level, is the same on
    // each run. Only the 200 farthest are sorted, as no others are tried.
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(tried), ranked.end(),
                      [](const auto& a, const auto& b) { return a > b; });
    // Zero in the settings stands for one change per box.
    const int leastChanges = settings.leastBoxChanges > 0 ? settings.leastBoxChanges : settings.boxes;
    std::optional<Chosen> best;
    std::tuple<int, int, int> bestRank{-1, -1, -1};
    for (std::size_t i = 0; i < tried; ++i) {
        const PullPosition& start = positions[ranked[i].second];
        // Entries with equal moves and pushes are still tried, since their box changes may be
        // higher. With a best of 40 moves and 12 pushes, another (40, 12) is looked at and (40,
        // 11) ends the loop.
        if (best && ranked[i].first < std::make_pair(std::get<0>(bestRank), std::get<1>(bestRank)))
            break; // nothing further ties with the best
        // GeneratePuzzle reads the level of the chosen start without asking again, so a start that
        // has none must be dropped here.
        if (!search.LevelOf(start))
            continue;
        std::optional<PullSolution> solution = search.SolutionFrom(start);
        if (!solution || !solution->everyBoxMoves || solution->boxChanges < leastChanges)
            continue;
        const std::tuple<int, int, int> rank{int(solution->moves.size()), solution->pushes, solution->boxChanges};
        if (rank > bestRank) {
            bestRank = rank;
            best = Chosen{start, std::move(*solution)};
        }
    }
    return best;
}

} // namespace

std::optional<Puzzle> GeneratePuzzle(const PuzzleSettings& settings, const std::atomic<bool>* cancel)
{
    // Room and furnishing draw from this one engine in turn; an added or reordered draw changes
    // the level of every seed.
    Random random{std::mt19937(settings.seed)};
    BoardCells ground = BuildRoom(settings, random);
    const int floor = int(std::count_if(ground.begin(), ground.end(), [](CellCode c) { return c != ceWall; }));
    // Floor is counted before anything is walled up, so the finished level may have less than
    // leastFloor.
    if (floor < settings.leastFloor || floor > settings.mostFloor || !Furnish(ground, settings, random))
        return std::nullopt;
    for (int round = 0; round < 4; ++round) {
        if (cancel && *cancel)
            return std::nullopt;
        PullSearch search(ground);
        if (!search.Ready())
            return std::nullopt;
        const bool whole = search.Run(settings.maxPositions, cancel);
        // A cancelled search may have stopped partway, so no start is chosen from it.
        if (cancel && *cancel)
            return std::nullopt;
        if (settings.wholeSearch && !whole)
            return std::nullopt;
        const std::optional<Chosen> chosen = ChooseStart(search, settings);
        if (!chosen)
            return std::nullopt;
        // Floor that the solution never uses is walled up, and the smaller
        // room searched again.
        bool walled = false;
        // Aims and one-way tiles are walled up like plain floor when unused.
        for (int cell = 0; cell < CellCount; ++cell) {
            const auto& used = chosen->solution.usedCells;
            if (ground[std::size_t(cell)] != ceWall && std::find(used.begin(), used.end(), cell) == used.end()) {
                ground[std::size_t(cell)] = ceWall;
                walled = true;
            }
        }
        // The solution was found in the larger room. Only a round that walls up nothing reaches
        // the end, so cells, solution and measure all come from the same search.
        if (walled)
            continue;
        // Trimming may have removed tiles; one that is left is enough.
        if (settings.oneWayTiles > 0 && std::none_of(ground.begin(), ground.end(), IsOneWayTile))
            return std::nullopt;
        Puzzle puzzle;
        puzzle.cells = *search.LevelOf(chosen->start);
        puzzle.measure.solution = chosen->solution.moves;
        puzzle.measure.parts = {int(chosen->solution.moves.size()), chosen->solution.pushes, chosen->solution.boxChanges,
                                search.StuckShare(chosen->start, chosen->solution.moves)};
        puzzle.measure.difficulty = DifficultyOf(puzzle.measure.parts);
        puzzle.measure.exact = whole;
        puzzle.measure.positions = search.Positions();
        return puzzle;
    }
    // The fourth round still walled something up, and that smaller room was never searched.
    return std::nullopt;
}

// Compares with GradeWord, so the words are spelled in one place. The match is exact: "Easy" gives
// nothing.
std::optional<Grade> GradeFromWord(const std::string& word)
{
    for (const Grade grade : {Grade::Easy, Grade::Medium, Grade::Hard})
        if (word == GradeWord(grade))
            return grade;
    return std::nullopt;
}

const char* GradeWord(Grade grade)
{
    return grade == Grade::Easy ? "easy" : grade == Grade::Medium ? "medium" : "hard";
}

PuzzleSettings RequestedPuzzle(int boxes, bool oneWayTiles, Grade grade, std::uint32_t seed)
{
    PuzzleSettings settings;
    settings.boxes = boxes;
    settings.oneWayTiles = oneWayTiles ? 2 : 0;
    // The seed's lowest two bits vary the size. For 3 boxes, seeds 0 to 3 give 6 by 6, 7 by 7, 6
    // by 5 and 7 by 6, with 16 to 36 floor cells allowed.
    const int side = std::min(8, 5 + boxes / 2 + int(seed % 2));
    settings.width = side;
    settings.height = std::min(8, side - int(seed / 2 % 2));
    settings.leastFloor = 10 + 2 * boxes;
    settings.mostFloor = 24 + 4 * boxes;
    settings.leastBoxChanges = grade == Grade::Easy ? 1 : boxes;
    settings.maxPositions = 2'000'000;
    settings.seed = seed;
    return settings;
}

bool IsOfGrade(const Puzzle& puzzle, Grade grade)
{
    // About the easiest and the hardest third of the levels these settings
    // make for that many boxes: 3 boxes below 6.5 and from 10, 8 boxes
    // below 24 and from 35.
    const int boxes = int(std::count_if(puzzle.cells.begin(), puzzle.cells.end(), HoldsBox));
    // The grades meet without a gap: with 3 boxes, exactly 6.5 is medium and exactly 10 is hard.
    const double d = puzzle.measure.difficulty, easyBelow = 3.5 * boxes - 4, hardFrom = 5.0 * boxes - 5;
    return grade == Grade::Easy ? d < easyBelow : grade == Grade::Medium ? d >= easyBelow && d < hardFrom : d >= hardFrom;
}

// An empty goOn sets no end, and a null cancel is never asked; with neither, the loop runs until a
// level fits. The flag also goes to GeneratePuzzle, so it can end a seed already under way,
// whereas goOn is asked only between seeds.
std::optional<RequestedLevel> FindRequestedPuzzle(int boxes, bool oneWayTiles, Grade grade, std::uint32_t first,
                                                  const std::atomic<bool>* cancel, const std::function<bool()>& goOn)
{
    for (std::uint32_t seed = first; (!goOn || goOn()) && !(cancel && *cancel); ++seed)
        if (std::optional<Puzzle> puzzle = GeneratePuzzle(RequestedPuzzle(boxes, oneWayTiles, grade, seed), cancel);
            puzzle && IsOfGrade(*puzzle, grade))
            return RequestedLevel{seed, std::move(*puzzle)};
    return std::nullopt;
}

} // namespace tamblox

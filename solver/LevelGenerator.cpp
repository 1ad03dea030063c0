#include "solver/LevelGenerator.h"

#include "levelfile/LevelFile.h"
#include "solver/LevelTables.h"
#include "rules/Moves.h"
#include "rules/Walking.h"

#include <algorithm>
#include <random>
#include <vector>

namespace tamblox {

namespace {

bool Inside(int x, int y) { return x >= 1 && x < BoardColumns - 1 && y >= 1 && y < BoardRows - 1; }

// The board the rules play on, from the static cells and the box cells.
BoardCells BoardFromBoxCells(const BoardCells& ground, const std::vector<int>& boxes)
{
    return BoardWithBoxes(ground, [&](const auto& put) {
        for (int cell : boxes)
            put(cell);
    });
}

} // namespace

GeneratorSettings DesignerSetLevel(int index, std::uint32_t seed)
{
    GeneratorSettings settings;
    settings.boxes = 5 + index % 4;
    settings.innerWalls = 6 + int(seed % 11);
    settings.oneWayTiles = index % 4 == 3 ? 2 : 0;
    settings.seed = seed;
    return settings;
}

GeneratorSettings SetLevel(RoomKind kind, int index, std::uint32_t seed)
{
    if (kind == RoomKind::Designer)
        return DesignerSetLevel(index, seed);
    GeneratorSettings settings;
    settings.boxes = kind == RoomKind::Walled ? 9 + index % 6 : 6 + index % 9;
    settings.innerWalls = kind == RoomKind::Walled ? 6 + int(seed % 11) : int(seed % 3);
    settings.oneWayTiles = index % 4 == 3 ? 2 : 0;
    settings.extraBoxes = index % 5 == 4 ? 1 : 0;
    settings.pulls = 4000;
    settings.pullsWanted = 5 * (settings.boxes + settings.extraBoxes);
    settings.seed = seed;
    return settings;
}

namespace {

// The room a level is made in: its static cells, and the random numbers its
// seed gives, taken in a fixed order.
struct Room {
    std::mt19937 random;
    BoardCells ground{};

    int Pick(int n) { return int(random() % std::uint32_t(n)); }
    // A floor cell inside the walls round the room, or -1 when none is found.
    int FreeCell()
    {
        for (int tries = 0; tries < 1000; ++tries) {
            const int x = 1 + Pick(BoardColumns - 2), y = 1 + Pick(BoardRows - 2);
            if (ground[std::size_t(CellIndex(x, y))] == ceFloor)
                return CellIndex(x, y);
        }
        return -1;
    }
};

bool Holds(const std::vector<int>& cells, int cell) { return std::find(cells.begin(), cells.end(), cell) != cells.end(); }

// The inner walls, one-way tiles and aims on free cells of the room, a box on
// each aim, the player on a free cell that is no aim, and the boxes beyond
// the aims on free cells of their own; false where they do not fit.
bool Furnish(Room& room, const GeneratorSettings& settings, std::vector<int>& boxes, int& player)
{
    for (int i = 0; i < settings.innerWalls; ++i)
        if (const int cell = room.FreeCell(); cell >= 0)
            room.ground[std::size_t(cell)] = ceWall;
    for (int i = 0; i < settings.oneWayTiles; ++i)
        if (const int cell = room.FreeCell(); cell >= 0)
            room.ground[std::size_t(cell)] = OneWayTile(Direction(room.Pick(4)));
    for (int i = 0; i < settings.boxes; ++i) {
        const int cell = room.FreeCell();
        if (cell < 0)
            return false;
        room.ground[std::size_t(cell)] = ceAim;
        boxes.push_back(cell);
    }
    player = -1;
    for (int tries = 0; tries < 1000 && player < 0; ++tries) {
        const int cell = room.FreeCell();
        if (cell >= 0 && !Holds(boxes, cell))
            player = cell;
    }
    if (player < 0)
        return false;
    for (int i = 0; i < settings.extraBoxes; ++i) {
        int cell = -1;
        for (int tries = 0; tries < 1000 && cell < 0; ++tries) {
            const int at = room.FreeCell();
            if (at >= 0 && at != player && !Holds(boxes, at))
                cell = at;
        }
        if (cell < 0)
            return false;
        boxes.push_back(cell);
    }
    return true;
}

// A pull of box b: the player stands next to it on side d, then steps away
// from it, the box following. Made only where the rules accept the push
// back; whether it was.
bool Pull(const BoardCells& ground, std::vector<int>& boxes, int& player, std::size_t b, Direction d)
{
    const int bx = boxes[b] % BoardColumns, by = boxes[b] / BoardColumns;
    const int sx = bx + DeltaX(d), sy = by + DeltaY(d); // where the player stands
    const int tx = sx + DeltaX(d), ty = sy + DeltaY(d); // where it steps to
    if (!Inside(sx, sy) || !Inside(tx, ty))
        return false;
    const BoardCells board = BoardFromBoxCells(ground, boxes);
    const int stand = CellIndex(sx, sy), to = CellIndex(tx, ty);
    const auto blocked = [&](int cell) {
        const CellCode c = board[std::size_t(cell)];
        return c == ceWall || HoldsBox(c);
    };
    if (blocked(stand) || blocked(to))
        return false;
    // Played forwards, the push back leaves the player where it stood for
    // the pull, and from there it must walk to where the push back of the
    // pull before starts: the walk the other way, which one-way tiles may
    // allow where this one is not (a level made with the walk checked this
    // way round could not be won).
    if (!WalkPath(board, sx, sy, player % BoardColumns, player / BoardColumns))
        return false;
    // The pull, then the push back by the rules: it must give back the
    // position before the pull.
    std::vector<int> pulled = boxes;
    pulled[b] = stand;
    PlayState state;
    state.board = BoardFromBoxCells(ground, pulled);
    state.playerX = tx;
    state.playerY = ty;
    if (!ApplyMove(state, Opposite(d)).stepped || state.board != board)
        return false;
    // The player must also be able to stand where the pull left it.
    if (!MayMoveInto(BoardFromBoxCells(ground, pulled)[std::size_t(to)], d))
        return false;
    boxes = pulled;
    player = to;
    return true;
}

} // namespace

std::optional<BoardCells> GenerateLevel(const GeneratorSettings& settings)
{
    // The room: walls round the edge, floor inside, then what Furnish places.
    Room room{std::mt19937(settings.seed)};
    room.ground.fill(ceFloor);
    RoundWithWalls(room.ground);
    std::vector<int> boxes;
    int player = -1;
    if (!Furnish(room, settings, boxes, player))
        return std::nullopt;
    for (int i = 0, made = 0; i < settings.pulls && (settings.pullsWanted == 0 || made < settings.pullsWanted); ++i) {
        const std::size_t b = std::size_t(room.Pick(int(boxes.size())));
        const Direction d = Direction(room.Pick(4));
        made += Pull(room.ground, boxes, player, b, d);
    }
    BoardCells cells = BoardFromBoxCells(room.ground, boxes);
    // A level file has no character for a box on a one-way tile.
    if (std::any_of(cells.begin(), cells.end(), IsBoxOnOneWay))
        return std::nullopt;
    cells[std::size_t(player)] = cePlayer;
    // Not won at the start: at least one box off its aim.
    if (std::count(cells.begin(), cells.end(), ceAim) == 0)
        return std::nullopt;
    return cells;
}

void ForEachGeneratedLevel(std::uint32_t first, const std::function<GeneratorSettings(int index, std::uint32_t seed)>& settingsOf,
                           const std::function<bool(const GeneratedLevel& level)>& visit,
                           const std::function<bool()>& goOn)
{
    GeneratedLevel level;
    for (std::uint32_t seed = first; !goOn || goOn(); ++seed) {
        level.settings = settingsOf(level.index, seed);
        const std::optional<BoardCells> cells = GenerateLevel(level.settings);
        if (!cells)
            continue;
        level.seed = seed;
        level.cells = *cells;
        if (!visit(level))
            return;
        ++level.index;
    }
}

} // namespace tamblox

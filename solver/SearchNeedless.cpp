// The search's test of a needless position: one whose boxes a stored
// position has too, with a player who walks here at no more cost.
#include "solver/Search.h"

namespace tamblox {

namespace {

// Whether the player, among the boxes of `position`, walks to `to` from
// some cell in at most the steps `slack` gives that cell (-1: none); `most`
// is the largest of them. A walk backwards from `to`, layer by layer, that
// stops at the first such cell.
bool ReachedWithin(const LevelTables& level, const Position& position, int to,
                   const std::array<std::int16_t, CellCount>& slack, int most)
{
    Layers walk(to);
    while (!walk.Done()) {
        const int cell = walk.Next();
        const int next = walk.distance[std::size_t(cell)] + 1;
        if (next > most)
            return false;
        for (int dv = 0; dv < 4; ++dv) {
            const int from = level.stepInto[std::size_t(cell)][std::size_t(dv)];
            if (from < 0 || walk.distance[std::size_t(from)] >= 0 || HasBox(position, from))
                continue;
            if (slack[std::size_t(from)] >= next)
                return true;
            walk.Reach(from, next);
        }
    }
    return false;
}

} // namespace

int Search::AllowedWalk(Cost stored, Cost here) const
{
    if (byPushes_) {
        // Fewer pushes are cheaper whatever the walk; the same pushes, if the
        // walk costs no more moves.
        if (stored.pushes > here.pushes || (stored.pushes == here.pushes && stored.moves > here.moves))
            return -1;
        return stored.pushes < here.pushes ? CellCount : int(here.moves - stored.moves);
    }
    if (stored.moves > here.moves)
        return -1;
    return int(here.moves - stored.moves) - (stored.pushes <= here.pushes ? 0 : 1);
}

// A position with the same boxes makes this one needless when its player
// walks here at no more cost (moves, then pushes): whatever follows here
// follows there after that walk, as cheaply, and every stored position is
// expanded, so no cheaper solution is lost.
Search::Seen Search::LookUp(const Position& position, Cost cost)
{
    Seen seen;
    seen.first = placings_.Find(nodes_, position);
    const int player = PlayerOf(position);
    int candidates = 0, most = -1;
    for (std::uint32_t other = seen.first; other != NoNode; other = nodes_.SameBoxes(other)) {
        const int from = nodes_.PlayerAt(other);
        if (from == player) {
            seen.found = other;
            break;
        }
        // The most steps its player may take to here and still be as
        // cheap; those the walk on the board without boxes already puts
        // too far are left out.
        const int allowed = AllowedWalk(nodes_.CostAt(other), cost);
        if (allowed < 0 || allowed < level_.walk[std::size_t(from)][std::size_t(player)])
            continue;
        slackCells_[std::size_t(candidates++)] = from;
        slack_[std::size_t(from)] = std::int16_t(allowed);
        most = std::max(most, allowed);
    }
    if (seen.found == NoNode)
        seen.needless = most >= 0 && ReachedWithin(level_, position, player, slack_, most);
    for (int c = 0; c < candidates; ++c)
        slack_[std::size_t(slackCells_[std::size_t(c)])] = -1;
    return seen;
}

} // namespace tamblox

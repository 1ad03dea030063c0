// The editor's steps taken back and made again.
#include "rules/EditHistory.h"

namespace tamblox {

const std::string& LevelEdit::Title() const
{
    // Static, so that the reference returned for a missing title outlives the call.
    static const std::string none;
    return title ? *title : none;
}

bool LevelEdit::operator==(const LevelEdit& other) const
{
    // Comparing the pointers first spares the text comparison for a shared title. A missing title
    // equals an empty one.
    return grid == other.grid && (title == other.title || Title() == other.Title()) && colours == other.colours
           && switches == other.switches;
}

void EditHistory::Bound(std::vector<LevelEdit>& steps)
{
    // A title counts once for a run of steps that share it.
    std::size_t bytes = 0;
    std::size_t keep = 0; // the newest steps that fit
    const std::string* below = nullptr;
    // Runs from the newest step back and stops at the first that does not fit: of 1001 small steps
    // the oldest goes. A newest step that is over MaxBytes by itself leaves the list empty.
    for (std::size_t i = steps.size(); i-- > 0;) {
        const std::string* title = steps[i].title.get();
        bytes += sizeof(LevelEdit) + (title && title != below ? title->size() : 0);
        below = title;
        if (keep == MaxSteps || bytes > MaxBytes)
            break;
        ++keep;
    }
    steps.erase(steps.begin(), steps.end() - std::ptrdiff_t(keep));
}

void EditHistory::Reset(const LevelEdit& now)
{
    undo_.clear();
    redo_.clear();
    recorded_ = now;
}

void EditHistory::Record(const LevelEdit& now)
{
    if (now == recorded_)
        return;
    // The step kept is the state before the change, not `now`.
    undo_.push_back(recorded_);
    Bound(undo_);
    redo_.clear();
    recorded_ = now;
}

std::optional<LevelEdit> EditHistory::Step(std::vector<LevelEdit>& from, std::vector<LevelEdit>& to,
                                           const LevelEdit& now)
{
    if (from.empty())
        return std::nullopt;
    to.push_back(now);
    Bound(to);
    // With A changed to B, Undo puts B on the redo list and returns A. recorded_ becomes A too, so
    // a Record of the unchanged level adds no step.
    recorded_ = from.back();
    from.pop_back();
    return recorded_;
}

} // namespace tamblox

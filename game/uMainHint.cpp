// The game window's hint: the checker asked about the position on the
// board in a thread of its own, and its answer taken.
#include "game/uMain.h"

#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

using namespace tamblox;

void TformMain::actionHintExecute()
{
    if (Mode != Game || Replaying || !arrowKeysBound_ || HintRunning())
        return;
    const PlayState asked = Play.state;
    const std::vector<PlayState> earlier = History.EarlierStates();
    const int generation = ++hintGeneration_;
    hintCancel_ = false;
    hintThread_ = std::thread([this, asked, earlier, generation, hasPlayer = levelHasPlayer_, limits = HintLimits] {
        const Hint hint = FindHint(asked, hasPlayer, earlier, limits, &hintCancel_);
        QMetaObject::invokeMethod(
            this, [this, hint, asked, generation] { RunHandler([&] { HintFound(hint, asked, generation); }); },
            Qt::QueuedConnection);
    });
}

void TformMain::HintFound(const Hint& hint, const PlayState& asked, int generation)
{
    if (generation != hintGeneration_)
        return; // stopped meanwhile; a newer run may be under way
    if (hintThread_.joinable())
        hintThread_.join();
    // An answer that comes while a box is open (the player asked to leave
    // the level, say) is dropped: no move behind the box, no box over it.
    if (hint.kind == HintKind::Cancelled || Mode != Game || Replaying || BoxOpen())
        return;
    // The player moved on meanwhile: the answer was for another position.
    const PlayState now = Play.state;
    if (now.board != asked.board || now.playerX != asked.playerX || now.playerY != asked.playerY)
        return;
    switch (hint.kind) {
    case HintKind::Move:
        ++HintsTaken;
        MoveInDirection(hint.move);
        break;
    case HintKind::Offer:
        if (Dialogs().Confirm(QString::fromStdString(hint.text), ConfirmButtons::YesNo) == ConfirmAnswer::Yes) {
            ++HintsTaken;
            MoveInDirection(hint.move);
        }
        break;
    case HintKind::TakeBack:
        if (Dialogs().Confirm(QString::fromStdString(hint.text), ConfirmButtons::YesNo) == ConfirmAnswer::Yes) {
            ++HintsTaken;
            for (int i = 0; i < hint.takeBack; ++i)
                actionUndoExecute();
        }
        break;
    default:
        Dialogs().Inform(QString::fromStdString(hint.text));
        break;
    }
}

void TformMain::StopHint()
{
    ++hintGeneration_;
    hintCancel_ = true;
    if (hintThread_.joinable())
        hintThread_.join();
}

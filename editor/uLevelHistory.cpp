// The level window's history of changes, taken back and made again, and
// what counts as an edit not saved.
#include "editor/uLevel.h"

#include "editor/uToolbar.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

using namespace tamblox;

LevelEdit TformLevel::CurrentState() const
{
    LevelEdit state;
    state.grid = Grid;
    std::string title = formToolbar->TitleBytes();
    const LevelEdit& recorded = History.Recorded();
    state.title = recorded.title && *recorded.title == title ? recorded.title
                                                             : std::make_shared<const std::string>(std::move(title));
    for (std::size_t i = 0; i < 3; ++i) {
        state.colours[i] = formToolbar->Color(i);
        state.switches[i] = formToolbar->Switch(i);
    }
    return state;
}

void TformLevel::RestoreState(const LevelEdit& state)
{
    // Nothing of this counts as a change of its own.
    ++changeDepth_;
    Grid = state.grid;
    formToolbar->SetTitleBytes(state.Title());
    // The switches first: switching one off sets its colour, which is set right after.
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetSwitch(i, state.switches[i]);
    for (std::size_t i = 0; i < 3; ++i)
        formToolbar->SetColor(i, state.colours[i]);
    --changeDepth_;
    pB->update();
}

void TformLevel::BeginChange() { ++changeDepth_; }

void TformLevel::RunAsChange(const std::function<void()>& handler)
{
    BeginChange();
    RunHandler(handler);
    EndChange();
}

void TformLevel::EndChange()
{
    if (--changeDepth_ == 0)
        RecordChange();
}

void TformLevel::RecordChange()
{
    if (changeDepth_ == 0)
        History.Record(CurrentState());
}

void TformLevel::ResetHistory()
{
    History.Reset(CurrentState());
    keptState_ = History.Recorded();
}

bool TformLevel::HasUnsavedEdits() const { return !(CurrentState() == keptState_); }

bool TformLevel::MayEndWithEdits()
{
    if (!HasUnsavedEdits())
        return true;
    switch (Dialogs().Confirm(QStringLiteral("The level has changes that are not saved. Save them?"),
                              ConfirmButtons::YesNoCancel)) {
    case ConfirmAnswer::Yes: {
        bool saved = false;
        RunHandler([&] { saved = SaveLevel(); });
        return saved;
    }
    case ConfirmAnswer::No:
        return true;
    default:
        return false;
    }
}

// A title typed and not yet left counts first.
void TformLevel::buttonUndoClick()
{
    RecordChange();
    if (const std::optional<LevelEdit> state = History.Undo(CurrentState()))
        RestoreState(*state);
}

void TformLevel::buttonRedoClick()
{
    RecordChange();
    if (const std::optional<LevelEdit> state = History.Redo(CurrentState()))
        RestoreState(*state);
}

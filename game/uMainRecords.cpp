// The game window's records: a win recorded by a worker of its own, with
// the checker's optimum of the level after it.
#include "game/uMain.h"

#include "platform/ErrorReport.h"
#include "platform/ProgramDir.h"

#include <cstdlib>

using namespace tamblox;

void TformMain::RecordWin()
{
    const auto [steps, seconds] = *winToRecord_;
    winToRecord_.reset();
    if (!levelKey_ || UserRecordsDirectory().empty())
        return;
    // The editor's test level: a draft whose file is deleted after the test.
    if (const char* test = std::getenv(TestLevelVariable); test && *test && LevelFile == test)
        return;
    if (!recordsWorker_)
        recordsWorker_ = std::make_unique<SerialWorker>();
    RecordBook::Win win{steps, seconds, MoveLog, 0, HintsTaken};
    recordsWorker_->Add([this, key = *levelKey_, file = LevelFile, win = std::move(win), cells = levelCells_,
                         book = Records, cancel = optimumCancel_]() mutable {
        // Records are a comfort: one that cannot be kept is not worth a word.
        try {
            if (book.RecordWin(key, file, win, &recordsCancel_).optimum > 0)
                return;
        } catch (const std::exception&) {
            return;
        }
        if (cancel->load())
            return; // its level was left while the record waited
        const SolveResult result = SolveLevel(cells, InteractiveLimits(), cancel.get());
        if (result.verdict != Verdict::Solved)
            return;
        try {
            book.RecordOptimum(key, int(result.moves.size()), &recordsCancel_);
        } catch (const std::exception&) {
            return;
        }
        QMetaObject::invokeMethod(
            this, [this] { RunHandler([&] {
                if (Mode == Menu)
                    ShowRecords();
            }); },
            Qt::QueuedConnection);
    });
}

// The optimum search of the level being left stops; the next level's has a
// flag of its own.
void TformMain::StopOptimum()
{
    optimumCancel_->store(true);
    optimumCancel_ = std::make_shared<std::atomic<bool>>(false);
}

void TformMain::StopRecords()
{
    recordsCancel_ = true;
    optimumCancel_->store(true);
    recordsWorker_.reset();
}

// The level window's checker commands: Check level with its solution shown
// or kept as a play log, and Generate a level.
#include "editor/uLevel.h"

#include "editor/uToolbar.h"
#include "levelfile/LevelFile.h"
#include "levelfile/Paths.h"
#include "platform/Dialogs.h"
#include "platform/FileText.h"
#include "platform/Wait.h"
#include "rules/Moves.h"
#include "rules/PlayLogLines.h"
#include "solver/PuzzleGenerator.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace tamblox;

namespace {

// Sets a flag when Escape is pressed anywhere in the program while it lives.
class EscapeStops : public QObject {
public:
    explicit EscapeStops(bool& stopped) : stopped_(stopped) { QCoreApplication::instance()->installEventFilter(this); }
    ~EscapeStops() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stopped_ = true;
            return true;
        }
        return false;
    }

private:
    bool& stopped_;
};

} // namespace

void TformLevel::buttonCheckClick()
{
    // The grid as it is now; editing goes on in the windows meanwhile, but
    // the modal progress box holds the user until the answer.
    const BoardCells cells = Grid;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<std::size_t> states{0};
    // The bounds of the fewest moves as the search moves them.
    SearchNews news;
    SolverLimits limits = CheckLimits;
    limits.news = &news;
    const auto started = std::chrono::steady_clock::now();
    SolveResult result, byPushes;
    std::thread worker([&] {
        result = SolveLevel(cells, limits, &cancel, [&](std::size_t n) { states.store(n); });
        // A solution with fewer pushes, which often costs little to find.
        if (result.verdict == Verdict::Solved) {
            SolverLimits pushes = CheckLimits;
            pushes.optimise = Optimise::Pushes;
            const std::size_t before = states.load();
            byPushes = SolveLevel(cells, pushes, &cancel, [&](std::size_t n) { states.store(before + n); });
        }
        done.store(true);
    });
    Dialogs().WaitWithProgress(
        QStringLiteral("Check level"),
        [&](QString& text) {
            // The program is ending: stop at once.
            if (EditorEnding())
                cancel.store(true);
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
            text = QString::fromStdString(
                ProgressText(states.load(), seconds.count(), news.atLeast.load(), news.atMost.load()));
            return done.load();
        },
        [&] { cancel.store(true); });
    worker.join();
    // Stopped without a solution (or by the program's end): nothing to say.
    if (result.verdict == Verdict::Cancelled && (result.moves.empty() || EditorEnding()))
        return;
    const QString answer = QString::fromStdString(VerdictText(result, byPushes));
    if (result.moves.empty()) {
        Dialogs().Inform(answer);
        return;
    }
    // The solution (the best found where the search stopped short of a
    // proof) can be watched on the canvas, or kept as a play log.
    switch (Dialogs().AskChoice(answer, {QStringLiteral("Show the solution"),
                                         QStringLiteral("Save it as a play log"), QStringLiteral("OK")})) {
    case 0:
        ShowSolution(result.moves);
        break;
    case 1:
        SaveSolution(result.moves);
        break;
    default:
        break;
    }
}

void TformLevel::buttonGenerateClick()
{
    const QString caption = QStringLiteral("Generate a level");
    QStringList counts;
    for (int n = 3; n <= 8; ++n)
        counts << QStringLiteral("%1 boxes").arg(n);
    const std::optional<int> count = Dialogs().ChooseItem(caption, QStringLiteral("How many boxes?"), counts);
    if (!count)
        return;
    const int boxes = 3 + *count;
    const int oneWay = Dialogs().AskChoice(QStringLiteral("One-way tiles in the level?"),
                                           {QStringLiteral("With one-way tiles"), QStringLiteral("Without")});
    if (oneWay < 0)
        return;
    const std::optional<int> gradeIndex = Dialogs().ChooseItem(caption, QStringLiteral("How hard should it be?"),
                                                               {QStringLiteral("Easy"), QStringLiteral("Medium"),
                                                                QStringLiteral("Hard")});
    if (!gradeIndex)
        return;
    const Grade grade = Grade(*gradeIndex);
    const QString gradeWord = QString::fromLatin1(GradeWord(grade));

    // The search beside the windows: seeds one after another from a random one.
    std::atomic<bool> cancel{false}, done{false};
    std::atomic<int> tried{0};
    std::optional<RequestedLevel> found;
    const std::uint32_t first = std::random_device()();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(GenerateSeconds);
    std::thread worker([&] {
        found = FindRequestedPuzzle(boxes, oneWay == 0, grade, first, &cancel, [&] {
            ++tried;
            return std::chrono::steady_clock::now() < deadline;
        });
        done = true;
    });
    Dialogs().WaitWithProgress(
        caption,
        [&](QString& text) {
            if (EditorEnding())
                cancel = true;
            text = QStringLiteral("Looking for a %1 level of %2 boxes: %3 tried").arg(gradeWord).arg(boxes).arg(tried.load());
            return done.load();
        },
        [&] { cancel = true; });
    worker.join();
    if (cancel)
        return;
    if (!found) {
        Dialogs().Inform(QStringLiteral("No %1 level of %2 boxes was found in %3 seconds; try again, or another "
                                        "difficulty.")
                             .arg(gradeWord)
                             .arg(boxes)
                             .arg(GenerateSeconds));
        return;
    }
    Grid = found->puzzle.cells;
    formToolbar->SetTitleBytes("Generated: " + std::to_string(boxes) + " boxes, " + (oneWay == 0 ? "one-way tiles, " : "")
                               + GradeWord(grade) + ", seed " + std::to_string(found->seed));
    SetDefaultColors();
    pB->update();
}

void TformLevel::ShowSolution(const std::vector<Direction>& moves)
{
    // Played by the rules on a copy, shown on the canvas at the replay's
    // pace; the level itself is not touched. Escape stops it; the windows
    // take no input meanwhile.
    PlayState state = StartOf(GameBoardOf(Grid));
    auto show = [&] {
        BoardCells cells = state.board;
        for (CellCode& c : cells)
            if (IsBoxOnOneWay(c))
                c = ceBox; // the palette has no picture of a box on a tile
        cells[std::size_t(CellIndex(state.playerX, state.playerY))] = cePlayer;
        Showing = cells;
        pB->update();
    };
    bool stopped = false;
    EscapeStops stop(stopped);
    setEnabled(false);
    formToolbar->setEnabled(false);
    show();
    for (Direction d : moves) {
        WaitPumping(SolutionPause);
        if (stopped || EditorEnding())
            break;
        ApplyMove(state, d);
        show();
    }
    if (!stopped && !EditorEnding())
        WaitPumping(SolutionPause);
    Showing.reset();
    setEnabled(true);
    formToolbar->setEnabled(true);
    pB->update();
}

void TformLevel::SaveSolution(const std::vector<Direction>& moves)
{
    // A play log names its level by file name, beside it: a level not saved
    // as it is now is saved first.
    if (LevelPath.empty() || HasUnsavedEdits()) {
        if (Dialogs().Confirm(QStringLiteral("A play log names the level file it belongs to, and this level is not "
                                             "saved as it is now. Save the level first?"),
                              ConfirmButtons::YesNo)
                != ConfirmAnswer::Yes
            || !SaveLevel())
            return;
    }
    const std::optional<std::string> path = AskPlayLogPath({}, FromLocalPath(WithExtension(LevelPath, PlayLogFileExtension)));
    if (!path)
        return;
    const TextLines words = MoveWords(moves);
    // Never through a link, never over the level itself.
    WriteOwnTextFile(*path, BuildPlayLogLines(LevelPath, words), OnExisting::ReplaceFile, LevelPath);
}

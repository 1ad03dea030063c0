// The level window's test play: the level in the game, from a temporary
// file, while the editor waits.
#include "editor/uLevel.h"

#include "editor/uToolbar.h"
#include "levelfile/Errors.h"
#include "levelfile/Paths.h"
#include "platform/ProgramDir.h"
#include "platform/Windows.h"
#include "platform/uShellExecute.h"

#include <QByteArray>

#include <cerrno>
#include <random>

#include <unistd.h>

using namespace tamblox;

namespace {

const char* const GameProgramName = "quorvane_tamblox";
constexpr int TemporaryNameAttempts = 100;

} // namespace

std::string TformLevel::GameProgram() const { return ProgramDir + GameProgramName; }

void TformLevel::buttonTestClick()
{
    const std::string game = GameProgram();
    if (!IsExistingFile(game))
        return;
    const TextLines lines = LevelLines();
    // Named by the tick count; made anew, never through anything already
    // there (a file or a link of that name makes another number be tried).
    // A write error ends the command before anything is disabled.
    std::string temporary;
    std::mt19937 numbers{std::random_device()()};
    for (int attempt = 0;; ++attempt) {
        const std::uint32_t number = attempt == 0 ? GetTickCount() : std::uint32_t(numbers());
        temporary = AppDir + std::to_string(number) + ".tmp" + LevelFileExtension;
        if (WriteNewTextFile(temporary, lines))
            break;
        if (attempt == TemporaryNameAttempts)
            throw PlatformError(FileCreateErrorText(temporary, EEXIST));
    }

    setEnabled(false);
    formToolbar->setEnabled(false);
    MinimiseApplication();

    // The game is told which level is the test's: a win there is no
    // player's record (its file is gone after the test).
    const QByteArray before = qgetenv(TestLevelVariable);
    const bool hadBefore = qEnvironmentVariableIsSet(TestLevelVariable);
    qputenv(TestLevelVariable, QByteArray::fromStdString(temporary));
    ShellExecuteAndWait("open", game, {temporary}, AppDir, SW_SHOW, true);
    if (hadBefore)
        qputenv(TestLevelVariable, before);
    else
        qunsetenv(TestLevelVariable);

    setEnabled(true);
    formToolbar->setEnabled(true);
    // A menu window closed during the wait ends the program: nothing to restore.
    if (!EditorEnding())
        RestoreApplication();
    ::unlink(temporary.c_str());
}

/*
 * Answers the program's questions from queues instead of opening boxes. A call first adds its
 * entry to shown and then takes the front answer of the queue for its kind, so boxes opened from
 * inside an answer are listed after the one that was open. Saving, opening and choosing a folder
 * share one queue, which must be filled in the order the dialogs come. An empty queue fails the
 * test but still returns a harmless answer, as ADD_FAILURE does not stop the code that asked;
 * AskChoice alone takes it as normal.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tamblox {

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::Kind(const QString& kind) const
{
    std::vector<Shown> out;
    for (const Shown& s : shown)
        if (s.kind == kind)
            out.push_back(s);
    return out;
}

QStringList ScriptedDialogs::Texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

ConfirmAnswer ScriptedDialogs::Confirm(const QString& text, ConfirmButtons buttons)
{
    const OpenBox open;
    shown.push_back({QStringLiteral("confirm"), CaptionConfirm, text, buttons, {}, {}});
    if (confirmAnswers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return ConfirmAnswer::No;
    }
    // Taken off the queue before it runs: the answer may itself lead to another question, which
    // must find the next answer at the front.
    auto answer = std::move(confirmAnswers.front());
    confirmAnswers.pop_front();
    return answer();
}

void ScriptedDialogs::Inform(const QString& text)
{
    const OpenBox open;
    shown.push_back({QStringLiteral("inform"), CaptionInformation, text, {}, {}, {}});
    // Stays set after the call, so it runs again for the next information or error box until the
    // test clears it.
    if (whileInformOpen)
        whileInformOpen();
}

void ScriptedDialogs::ShowError(const QString& caption, const QString& text)
{
    const OpenBox open;
    shown.push_back({QStringLiteral("error"), caption, text, {}, {}, {}});
    if (whileInformOpen)
        whileInformOpen();
}

std::optional<QString> ScriptedDialogs::NextFileAnswer(const QString& kind, const FileDialogRequest& request)
{
    // The suggested file name is kept as the text, so Texts() lists it among the messages.
    shown.push_back({kind, {}, request.fileName, {}, request, {}});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unexpected " << kind.toStdString() << " dialog";
        return std::nullopt;
    }
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::SaveFileName(const FileDialogRequest& request)
{
    return NextFileAnswer(QStringLiteral("save"), request);
}

std::optional<QString> ScriptedDialogs::OpenFileName(const FileDialogRequest& request)
{
    return NextFileAnswer(QStringLiteral("open"), request);
}

std::optional<QString> ScriptedDialogs::ChooseFolder(const QString& directory)
{
    FileDialogRequest request;
    request.directory = directory;
    return NextFileAnswer(QStringLiteral("folder"), request);
}

std::optional<QColor> ScriptedDialogs::ChooseColor(const QColor& initial)
{
    shown.push_back({QStringLiteral("colour"), {}, {}, {}, {}, initial});
    if (colourAnswers.empty()) {
        ADD_FAILURE() << "unexpected colour chooser";
        return std::nullopt;
    }
    auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

void ScriptedDialogs::WaitWithProgress(const QString& caption, const std::function<bool(QString& text)>& poll,
                                       const std::function<void()>& cancel)
{
    shown.push_back({QStringLiteral("progress"), caption, {}, {}, {}, {}});
    // Cancelling only asks for the end. The polling below still goes on until poll says that the
    // work is done.
    if (cancelProgress)
        cancel();
    QString text;
    while (!poll(text))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The last text poll gave is entered afterwards; back() is this box's entry only if neither
    // cancel nor poll has recorded another one.
    shown.back().text = text;
}

int ScriptedDialogs::AskChoice(const QString& text, const QStringList& buttons)
{
    const OpenBox open;
    shown.push_back({QStringLiteral("choice"), CaptionInformation, text, {}, {}, {}});
    choices.push_back(buttons);
    // No failure here, unlike the other questions: three buttons give 2, an empty list gives -1.
    if (choiceAnswers.empty())
        return int(buttons.size()) - 1; // as Escape would
    auto answer = std::move(choiceAnswers.front());
    choiceAnswers.pop_front();
    return answer();
}

std::optional<int> ScriptedDialogs::ChooseItem(const QString& caption, const QString& text, const QStringList& items)
{
    const OpenBox open;
    shown.push_back({QStringLiteral("choose"), caption, text, {}, {}, {}});
    choices.push_back(items);
    if (itemAnswers.empty()) {
        ADD_FAILURE() << "unexpected list to choose from: " << text.toStdString();
        return std::nullopt;
    }
    const std::optional<int> answer = itemAnswers.front();
    itemAnswers.pop_front();
    return answer;
}

} // namespace tamblox

// A dialog service for tests: answers from a script and records every box.
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

// Readable Qt strings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace tamblox {

class ScriptedDialogs : public DialogService {
public:
    struct Shown {
        QString kind; // "confirm", "inform", "error", "save", "open", "folder", "colour"
        QString caption;
        QString text;
        ConfirmButtons buttons = ConfirmButtons::YesNo;
        FileDialogRequest request;
        QColor colour; // the colour a colour chooser was preset with
    };

    ScriptedDialogs() { SetDialogService(this); }
    ~ScriptedDialogs() override { SetDialogService(nullptr); }

    // Answers, used in order. A confirmation answer may run code first, as
    // if it happened while the box was open.
    std::deque<std::function<ConfirmAnswer()>> confirmAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QColor>> colourAnswers;
    // Answers to boxes with buttons of their own (an index, -1 closed) and
    // to lists to choose from; run code first as if while the box is open.
    std::deque<std::function<int()>> choiceAnswers;
    std::deque<std::optional<int>> itemAnswers;
    // Runs while an information or error box is open.
    std::function<void()> whileInformOpen;

    void Answer(ConfirmAnswer answer) { confirmAnswers.push_back([answer] { return answer; }); }
    void AnswerFile(std::optional<QString> name) { fileAnswers.push_back(std::move(name)); }
    void AnswerColour(std::optional<QColor> colour) { colourAnswers.push_back(std::move(colour)); }

    std::vector<Shown> shown;
    std::vector<Shown> Kind(const QString& kind) const;
    QStringList Texts() const;

    ConfirmAnswer Confirm(const QString& text, ConfirmButtons buttons) override;
    void Inform(const QString& text) override;
    void ShowError(const QString& caption, const QString& text) override;
    std::optional<QString> SaveFileName(const FileDialogRequest& request) override;
    std::optional<QString> OpenFileName(const FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(const QString& directory) override; // a file answer
    std::optional<QColor> ChooseColor(const QColor& initial) override;
    // Polls until the work is done; presses Cancel first when cancelProgress is set.
    void WaitWithProgress(const QString& caption, const std::function<bool(QString& text)>& poll,
                          const std::function<void()>& cancel) override;
    bool cancelProgress = false;
    int AskChoice(const QString& text, const QStringList& buttons) override;
    std::optional<int> ChooseItem(const QString& caption, const QString& text, const QStringList& items) override;
    // The buttons, or the items, of the boxes shown so, in order.
    std::vector<QStringList> choices;

private:
    // Records a file dialog and gives the next scripted file answer.
    std::optional<QString> NextFileAnswer(const QString& kind, const FileDialogRequest& request);
};

} // namespace tamblox

// Every modal box and file dialog of both programs goes through one service,
// so that tests can answer them from a script. The real service shows Qt boxes
// with the captions and buttons of the German toolkit edition the programs
// were made with.
#pragma once

#include "levelfile/Paths.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tamblox {

enum class ConfirmButtons { YesNo, YesNoRetry, YesNoCancel };

// Closed: the box was closed by its close button; callers treat it like No,
// or like Cancel where the box has that button.
enum class ConfirmAnswer { Yes, No, Retry, Cancel, Closed };

struct FileDialogRequest {
    QString directory;     // where the dialog starts
    QString fileName;      // preset name (may be a full path)
    QString filter;        // "Description|*.ext" or "A|*.a|B|*.b"
    int filterIndex = 1;   // the entry of the filter shown first, counting from 1
    QString defaultSuffix; // without the dot
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // Question icon; Yes, No (and Retry or Cancel) in that order; Yes
    // default; Escape answers No, or Cancel where the box has it.
    virtual ConfirmAnswer Confirm(const QString& text, ConfirmButtons buttons) = 0;
    // Information icon and one OK button, which Escape also presses.
    virtual void Inform(const QString& text) = 0;
    // Error icon, the caption given, one OK button.
    virtual void ShowError(const QString& caption, const QString& text) = 0;
    // Save dialog; nothing when cancelled. It does not ask before
    // overwriting: the caller asks with MayReplace about the file it writes.
    virtual std::optional<QString> SaveFileName(const FileDialogRequest& request) = 0;
    // Open dialog that accepts names of files that do not exist; nothing when cancelled.
    virtual std::optional<QString> OpenFileName(const FileDialogRequest& request) = 0;
    // A folder chooser starting at `directory`; nothing when cancelled.
    virtual std::optional<QString> ChooseFolder(const QString& directory) = 0;
    // Colour dialog; nothing when cancelled.
    virtual std::optional<QColor> ChooseColor(const QColor& initial) = 0;
    // A modal progress box with a Cancel button while work runs elsewhere (a
    // worker thread): poll is called every 100 ms on this thread, sets the
    // box's text and says whether the work is done; Cancel calls cancel once
    // and the box stays until poll says done.
    virtual void WaitWithProgress(const QString& caption, const std::function<bool(QString& text)>& poll,
                                  const std::function<void()>& cancel) = 0;
    // An information box with buttons of the program's own (the first is
    // the default, the last is pressed by Escape): the index of the button
    // pressed, -1 when the box was closed.
    virtual int AskChoice(const QString& text, const QStringList& buttons) = 0;
    // A list to choose one item from, with OK and Cancel: its index, or
    // nothing when cancelled.
    virtual std::optional<int> ChooseItem(const QString& caption, const QString& text, const QStringList& items) = 0;
};

// The service in use: the Qt one unless a test installed its own.
DialogService& Dialogs();

// Whether a box or dialog of the service is open now (its own event loop
// runs handlers meanwhile). Every service counts its boxes with OpenBox.
bool BoxOpen();
class OpenBox {
public:
    OpenBox();
    ~OpenBox();
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};
// Installs a service (not owned); nullptr goes back to the Qt one.
void SetDialogService(DialogService* service);

inline const QString CaptionConfirm = QStringLiteral("Bestätigung");
inline const QString CaptionInformation = QStringLiteral("Informationen");
inline const QString LabelYes = QStringLiteral("&Ja");
inline const QString LabelNo = QStringLiteral("&Nein");
inline const QString LabelRetry = QStringLiteral("&Wiederholen");
inline const QString LabelCancel = QStringLiteral("Abbrechen");
inline const QString LabelOk = QStringLiteral("OK");

// The play log files' entry of the file dialogs, and their extension.
inline const QString PlayLogExtension = QString::fromStdString(PlayLogFileExtension.substr(1)); // without the dot
inline const QString PlayLogFilter = QStringLiteral("Quorvane - Log|*.") + PlayLogExtension;

// Where to save a play log: the save dialog with the play logs' filter,
// starting at `directory` with `fileName`; the name chosen with its
// extension forced to ".qulog", and asked before another file is
// replaced. Nothing when the user backs out.
std::optional<std::string> AskPlayLogPath(const QString& directory, const QString& fileName);

// Whether a file about to be written may be replaced: yes when there is
// none (or a directory, which no write replaces); otherwise the confirmation box asks "PATH already exists.\nDo you
// want to replace it?".
bool MayReplace(const std::string& path);

class QtDialogService : public DialogService {
public:
    ConfirmAnswer Confirm(const QString& text, ConfirmButtons buttons) override;
    void Inform(const QString& text) override;
    void ShowError(const QString& caption, const QString& text) override;
    std::optional<QString> SaveFileName(const FileDialogRequest& request) override;
    std::optional<QString> OpenFileName(const FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(const QString& directory) override;
    std::optional<QColor> ChooseColor(const QColor& initial) override;
    void WaitWithProgress(const QString& caption, const std::function<bool(QString& text)>& poll,
                          const std::function<void()>& cancel) override;
    int AskChoice(const QString& text, const QStringList& buttons) override;
    std::optional<int> ChooseItem(const QString& caption, const QString& text, const QStringList& items) override;
};

} // namespace tamblox

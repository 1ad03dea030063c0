/*
 * Asks the user questions through modal boxes, behind a service that can be exchanged. Dialogs()
 * gives the installed service or else the Qt one, and MayReplace and AskPlayLogPath ask through
 * it, so an installed service answers for them too. The methods of QtDialogService hold an OpenBox
 * while their box is up and run it with ExecCentred, except WaitWithProgress, which turns an event
 * loop of its own. The box count and the service pointer are plain globals without a lock, so they
 * belong to the user-interface thread.
 */
#include "platform/Dialogs.h"

#include "levelfile/Paths.h"
#include "platform/FileText.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace tamblox {

namespace {

QtDialogService& RealService()
{
    // Made at the first call and kept until the program ends.
    static QtDialogService service;
    return service;
}

// Not owned: whoever installs a service keeps it alive until another, or null, is set. Null brings
// the Qt service back.
DialogService* installedService = nullptr;

// "Description|*.ext|..." to Qt's entries "Description (*.ext)".
QStringList QtFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs: "Logs|*.log|All|*" has four and gives "Logs (*.log)" and "All
    // (*)". A last description without a pattern is left out, and an empty filter gives no
    // entries.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters;
}

// The box takes the keyboard when it shows, and gives it back to the window
// that had it when it closes: without a window manager nobody else does.
int ExecCentred(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    CentreWhenShown(&dialog);
    // The pointer turns null if that window is deleted while the box is open, so the check after
    // exec does not touch a dead window.
    const QPointer<QWidget> before = QApplication::activeWindow();
    // Runs only once exec turns the event loop, when the dialog is already shown; activating it
    // before that would have no effect.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.activateWindow(); });
    const int result = dialog.exec();
    if (before && before->isVisible())
        before->activateWindow();
    return result;
}

// Both accept names of files that do not exist yet. The save dialog's own
// overwrite question is off: the caller asks in the programs' own box.
std::optional<QString> RunFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    const OpenBox open;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtFilters(request.filter);
    dialog.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters[1]. Anything outside the list leaves the
    // dialog's own choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The system's own dialog would have no Qt views inside, and the search for tree views below
    // would find nothing to adjust.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    // Comes after the directory, so that a bare name is taken to lie in it.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // The detail view's columns as wide as their texts (the dates).
    for (QTreeView* view : dialog.findChildren<QTreeView*>())
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (ExecCentred(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The confirmation box: Yes, No (and Retry); tells closing from No.
class ConfirmBox : public QMessageBox {
public:
    ConfirmBox(const QString& text, ConfirmButtons buttons);
    ConfirmAnswer Ask();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAbstractButton* yesButton = nullptr;
    QAbstractButton* noButton = nullptr;
    // This and cancelButton stay null unless the box was asked for them. The box owns all its
    // buttons.
    QAbstractButton* retryButton = nullptr;
    QAbstractButton* cancelButton = nullptr;
    bool closedByWindow_ = false;
};

ConfirmBox::ConfirmBox(const QString& text, ConfirmButtons buttons)
{
    setWindowTitle(CaptionConfirm);
    setIcon(QMessageBox::Question);
    setText(text);
    // Action roles keep the order Yes, No, Retry on every desktop.
    yesButton = addButton(LabelYes, QMessageBox::ActionRole);
    noButton = addButton(LabelNo, QMessageBox::ActionRole);
    if (buttons == ConfirmButtons::YesNoRetry)
        retryButton = addButton(LabelRetry, QMessageBox::ActionRole);
    if (buttons == ConfirmButtons::YesNoCancel)
        cancelButton = addButton(LabelCancel, QMessageBox::ActionRole);
    setDefaultButton(static_cast<QPushButton*>(yesButton));
    // Among several buttons of the action role Qt finds no escape button by itself, and then
    // neither Escape nor closing the window would end the box.
    setEscapeButton(cancelButton ? cancelButton : noButton);
}

void ConfirmBox::closeEvent(QCloseEvent* event)
{
    // Qt treats closing the window as a press of the escape button, so clickedButton would name No
    // or Cancel. This flag is what tells the two apart; the Escape key does not set it and counts
    // as that button.
    closedByWindow_ = true;
    QMessageBox::closeEvent(event);
}

ConfirmAnswer ConfirmBox::Ask()
{
    ExecCentred(*this);
    QAbstractButton* clicked = clickedButton();
    // Has to come first because of that. Below it `clicked` is not null, so a Retry or Cancel
    // button that was never made cannot match.
    if (closedByWindow_ || !clicked)
        return ConfirmAnswer::Closed;
    if (clicked == yesButton)
        return ConfirmAnswer::Yes;
    if (clicked == retryButton)
        return ConfirmAnswer::Retry;
    if (clicked == cancelButton)
        return ConfirmAnswer::Cancel;
    return ConfirmAnswer::No;
}

// One OK button, which Return and Escape both press.
std::unique_ptr<QMessageBox> MakeOkBox(const QString& caption, QMessageBox::Icon icon, const QString& text)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(caption);
    box->setIcon(icon);
    box->setText(text);
    QAbstractButton* ok = box->addButton(LabelOk, QMessageBox::AcceptRole);
    box->setDefaultButton(static_cast<QPushButton*>(ok));
    box->setEscapeButton(ok);
    return box;
}

std::unique_ptr<QMessageBox> MakeInformationBox(const QString& text)
{
    return MakeOkBox(CaptionInformation, QMessageBox::Information, text);
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& caption, const QString& text)
{
    return MakeOkBox(caption, QMessageBox::Critical, text);
}

} // namespace

namespace {
int openBoxes = 0; // boxes open now, on the user-interface thread
} // namespace

bool BoxOpen() { return openBoxes > 0; }
// A count rather than a flag, so that closing a box opened over another still leaves BoxOpen true.
OpenBox::OpenBox() { ++openBoxes; }
OpenBox::~OpenBox() { --openBoxes; }

DialogService& Dialogs() { return installedService ? *installedService : RealService(); }

void SetDialogService(DialogService* service) { installedService = service; }

bool MayReplace(const std::string& path)
{
    // A directory is not replaced: writing there fails with its own error.
    if (!PathExists(path) || QFileInfo(FromLocalPath(path)).isDir())
        return true;
    const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(FromLocalPath(path));
    // Only Yes allows it; closing the box counts as a refusal, like No.
    return Dialogs().Confirm(question, ConfirmButtons::YesNo) == ConfirmAnswer::Yes;
}

std::optional<std::string> AskPlayLogPath(const QString& directory, const QString& fileName)
{
    FileDialogRequest request;
    request.directory = directory;
    request.fileName = fileName;
    request.filter = PlayLogFilter;
    request.defaultSuffix = PlayLogExtension;
    const std::optional<QString> chosen = Dialogs().SaveFileName(request);
    if (!chosen)
        return std::nullopt;
    // The extension is settled before MayReplace asks, so the question is about the very path that
    // is returned.
    const std::string path = WithExtension(ToLocalPath(*chosen), PlayLogFileExtension);
    // A refusal ends the whole request like a cancelled dialog; the file dialog does not come up
    // again.
    if (!MayReplace(path))
        return std::nullopt;
    return path;
}

ConfirmAnswer QtDialogService::Confirm(const QString& text, ConfirmButtons buttons)
{
    const OpenBox open;
    ConfirmBox box(text, buttons);
    return box.Ask();
}

void QtDialogService::Inform(const QString& text)
{
    const OpenBox open;
    auto box = MakeInformationBox(text);
    ExecCentred(*box);
}

void QtDialogService::ShowError(const QString& caption, const QString& text)
{
    const OpenBox open;
    auto box = MakeErrorBox(caption, text);
    ExecCentred(*box);
}

std::optional<QString> QtDialogService::SaveFileName(const FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

std::optional<QString> QtDialogService::OpenFileName(const FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogService::ChooseFolder(const QString& directory)
{
    const OpenBox open;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!directory.isEmpty())
        dialog.setDirectory(directory);
    if (ExecCentred(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> QtDialogService::ChooseColor(const QColor& initial)
{
    const OpenBox open;
    QColorDialog dialog(initial, QApplication::activeWindow());
    if (ExecCentred(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void QtDialogService::WaitWithProgress(const QString& caption, const std::function<bool(QString& text)>& poll,
                                       const std::function<void()>& cancel)
{
    QString text;
    // Work that is already done returns here without a box. Otherwise this first poll supplies the
    // text the box starts with.
    if (poll(text))
        return;
    const OpenBox open;
    // A range from 0 to 0 gives a bar that shows activity without a known total.
    QProgressDialog box(text, QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setWindowModality(Qt::ApplicationModal);
    // With these two on, the box could reset or hide itself by its value; here the work alone
    // decides when it goes.
    box.setAutoReset(false);
    box.setAutoClose(false);
    box.setMinimumDuration(300); // a quick piece of work shows no box at all
    box.setMinimumWidth(320);
    QEventLoop loop;
    bool cancelled = false;
    // The Cancel button, Escape and the window's close button all cancel.
    auto onCancel = [&] {
        // Both signals below lead here, and the user may press again while the work winds down;
        // the flag keeps cancel() to one call.
        if (!cancelled) {
            cancelled = true;
            cancel();
            box.setLabelText(QStringLiteral("Stopping\u2026"));
        }
        box.show(); // cancelling hides it; it stays until the work has stopped
    };
    QObject::connect(&box, &QProgressDialog::canceled, onCancel);
    QObject::connect(&box, &QDialog::rejected, onCancel);
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The only way out of the loop, after a cancel as well, so the caller gets control back
        // only when poll says the work has ended. Until then the locals that these lambdas refer
        // to stay alive.
        if (poll(text)) {
            loop.quit();
            return;
        }
        // After a cancel the text from poll is no longer shown, so the note about stopping stays.
        if (!cancelled)
            box.setLabelText(text);
        box.setValue(0); // lets the box appear once its minimum duration is over
    });
    timer.start();
    loop.exec();
}

int QtDialogService::AskChoice(const QString& text, const QStringList& buttons)
{
    const OpenBox open;
    auto box = MakeInformationBox(text);
    for (QAbstractButton* button : box->buttons()) { // the box's own OK goes
        // removeButton takes the button out but does not delete it. The loop goes over a list
        // returned by value, so removing does not disturb it.
        box->removeButton(button);
        delete button;
    }
    std::vector<QAbstractButton*> pressed;
    for (int i = 0; i < buttons.size(); ++i) {
        // The last button is the way out: it has the reject role and is the escape button, so with
        // three buttons Escape or closing the window gives 2. The first one answers Return.
        QPushButton* button =
            box->addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        if (i == 0)
            box->setDefaultButton(button);
        pressed.push_back(button);
    }
    if (!buttons.isEmpty())
        box->setEscapeButton(pressed.back());
    ExecCentred(*box);
    const auto at = std::find(pressed.begin(), pressed.end(), box->clickedButton());
    // The answer is the place in `buttons`, from 0, and -1 when none of them was pressed.
    return at == pressed.end() ? -1 : int(at - pressed.begin());
}

std::optional<int> QtDialogService::ChooseItem(const QString& caption, const QString& text, const QStringList& items)
{
    const OpenBox open;
    // The layout and the widgets made below are children of this dialog and are deleted with it.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    auto* list = new QListWidget(&dialog);
    list->addItems(items);
    // The first item is chosen from the start, so OK works at once. An empty list has no current
    // row, and OK then gives nothing, like Cancel.
    list->setCurrentRow(0);
    label->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(360, 420);
    if (ExecCentred(dialog) != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

} // namespace tamblox

// The toolkit layer: message boxes, the error report, bitmaps and the wait.
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "levelfile/Errors.h"
#include "platform/Picture.h"
#include "platform/ProgramDir.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedDialogs.h"
#include "platform/Wait.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QFileDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

using namespace tamblox;

namespace {

// Has to be called before the box is opened, since the call that opens it returns only when the
// box is answered. The action therefore has to answer or close the box itself.
void WhenBoxShows(std::function<void(QMessageBox*)> act) { WhenDialogShows<QMessageBox>(std::move(act)); }

QStringList ButtonTexts(QMessageBox* box)
{
    QStringList texts;
    // The order the user sees: left to right.
    QList<QAbstractButton*> buttons = box->buttons();
    // buttons() promises no order on the screen, so the buttons are sorted by their global x
    // position.
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    for (QAbstractButton* b : buttons)
        texts << b->text();
    return texts;
}

// Holds copies of what a box showed, taken while it was open, so that a test can check them after
// the call that opened it has returned.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

SeenBox Look(QMessageBox* box)
{
    SeenBox seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = ButtonTexts(box);
    // A box need not have a default button; an empty text then stands for none.
    seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    return seen;
}

// Turns the outcome of an action into a text to compare. Only a PlatformError is caught, so an
// exception of another type goes through and fails the test.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PlatformError& error) {
        return error.what();
    }
    return "(no error)";
}

QString SuiteDir(const char* group)
{
    return QStringLiteral(TAMBLOX_TEST_DATA_DIR "/bmpsuite/") + QLatin1String(group);
}

} // namespace

// ---- boxes ------------------------------------------------------------------

TEST(ConfirmBox, YesNoRetryInOrderWithYesDefaultAndEscapeForNo)
{
    QtDialogService real;
    SeenBox seen;
    // Looks first and presses the key afterwards, as the key ends the box.
    WhenBoxShows([&](QMessageBox* box) {
        seen = Look(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(real.Confirm(QStringLiteral("Restart?"), ConfirmButtons::YesNoRetry), ConfirmAnswer::No);
    EXPECT_EQ(seen.caption, QStringLiteral("Bestätigung"));
    EXPECT_EQ(seen.text, QStringLiteral("Restart?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // The ampersand marks the letter that serves as the button's shortcut and is part of the text
    // compared.
    EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("&Wiederholen")}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("&Ja"));
}

TEST(ConfirmBox, AnswersByKeyButtonAndClose)
{
    QtDialogService real;
    // Return presses the default button, which is Yes.
    WhenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(real.Confirm(QStringLiteral("q"), ConfirmButtons::YesNo), ConfirmAnswer::Yes);

    WhenBoxShows([](QMessageBox* box) {
        EXPECT_EQ(ButtonTexts(box), (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
        // The button is looked up by its text, so the click does not depend on the order in which
        // the box keeps its buttons.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Nein"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(real.Confirm(QStringLiteral("q"), ConfirmButtons::YesNo), ConfirmAnswer::No);

    WhenBoxShows([](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Wiederholen"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(real.Confirm(QStringLiteral("q"), ConfirmButtons::YesNoRetry), ConfirmAnswer::Retry);

    // Closing the window is an answer of its own: Escape gives No, but close gives Closed, so a
    // caller can tell the two apart.
    WhenBoxShows([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(real.Confirm(QStringLiteral("q"), ConfirmButtons::YesNoRetry), ConfirmAnswer::Closed);
}

TEST(InformationBox, OneOkButtonThatEscapePresses)
{
    QtDialogService real;
    SeenBox seen;
    // Inform returns no answer, so this flag is the proof that a box was shown at all.
    bool answered = false;
    WhenBoxShows([&](QMessageBox* box) {
        seen = Look(box);
        answered = true;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    real.Inform(QStringLiteral("Level-File does not exist!"));
    EXPECT_TRUE(answered);
    EXPECT_EQ(seen.caption, QStringLiteral("Informationen"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(seen.text, QStringLiteral("Level-File does not exist!"));
}

TEST(ErrorReport, BoxCaptionedWithTheApplicationTitle)
{
    QtDialogService real;
    // RunHandler is given no service of its own to report through, so the real one has to be set
    // beforehand.
    SetDialogService(&real);
    SeenBox seen;
    WhenBoxShows([&](QMessageBox* box) {
        seen = Look(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    RunHandler([] { throw PlatformError(InvalidBitmapErrorText()); });
    // The service is a local object, so the pointer to it is taken back before the test ends and
    // the object goes away.
    SetDialogService(nullptr);
    EXPECT_EQ(seen.caption, QStringLiteral("Quorvane - Tamblox"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(seen.text, QStringLiteral("Bitmap ist ungültig."));
}

TEST(ErrorReport, AddsAFullStopUnlessTheLastCharacterSortsAtOrBeforeIt)
{
    // Pairs of the text given and the text shown. In character order come space, ")", "-", "." and
    // "/", then the digits and letters: up to the full stop nothing is added, after it one is. An
    // empty text has no last character and stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Bitmap ist ungültig", "Bitmap ist ungültig."},
        {"Done.", "Done."},
        {"Maximum (3)", "Maximum (3)"}, // ")" sorts before "."
        {"a-", "a-"},
        {"a ", "a "},
        {"ends in /", "ends in /."},
        {"ends in 0", "ends in 0."},
        {"", ""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(ErrorReportText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    // Records the boxes instead of showing them, so the second half of the test needs nobody to
    // answer.
    ScriptedDialogs dialogs;
    RunHandler([] { throw PlatformError("Listenindex überschreitet das Maximum (0)"); });
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Quorvane - Tamblox"));
    // The text ends in ")" and so reaches the box unchanged, which shows that RunHandler follows
    // the same rule as ErrorReportText.
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Listenindex überschreitet das Maximum (0)"));
}

TEST(FileDialogs, OpenWithTheRequestedFilterEntryAndPresetName)
{
    QTemporaryDir dir;
    QtDialogService real;
    FileDialogRequest request;
    request.directory = dir.path();
    request.fileName = dir.filePath(QStringLiteral("last.qulev"));
    // Names and patterns alternate between the bars, so this is two entries. The dialog shows each
    // as the name with its pattern in brackets.
    request.filter = QStringLiteral("Quorvane - Level|*.qulev|All files|*.*");
    request.defaultSuffix = QStringLiteral("qulev");
    // The filter index counts from 1: entry 1 is the level files, entry 2 all files.
    for (int entry : {1, 2}) {
        request.filterIndex = entry;
        QString filter, name;
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            filter = dialog->selectedNameFilter();
            // value(0) gives an empty text when nothing is selected, where indexing an empty list
            // would be out of range.
            name = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        // A rejected dialog gives no file name.
        EXPECT_FALSE(real.OpenFileName(request));
        EXPECT_EQ(filter, entry == 1 ? QStringLiteral("Quorvane - Level (*.qulev)") : QStringLiteral("All files (*.*)"));
        EXPECT_EQ(name, request.fileName);
    }
    // the save dialog adds the default extension to a typed name and leaves
    // the question about an existing file to the caller (MayReplace); the
    // dialog is asked, not driven, as its directory loads in the background
    QString suffix;
    // The starting values here and in the next line are the opposite of what is expected, so the
    // checks fail if the action never runs.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    bool asksItself = true;
    WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
        suffix = dialog->defaultSuffix();
        mode = dialog->acceptMode();
        asksItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->reject();
    });
    EXPECT_FALSE(real.SaveFileName(request));
    EXPECT_EQ(suffix, QStringLiteral("qulev"));
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_FALSE(asksItself);
}

TEST(ColourDialog, StartsAtTheGivenColourAndCancelGivesNothing)
{
    QtDialogService real;
    QColor shown;
    WhenDialogShows<QColorDialog>([&](QColorDialog* dialog) {
        // Read before the colour is changed, so it is the one the dialog opened with.
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    // The colour comes from the dialog and not from the argument: 153, 153, 153 goes in and 1, 2,
    // 3 comes out.
    EXPECT_EQ(real.ChooseColor(QColor(153, 153, 153)), QColor(1, 2, 3));
    EXPECT_EQ(shown, QColor(153, 153, 153));
    WhenDialogShows<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(real.ChooseColor(Qt::white));
}

// ---- bitmaps -------------------------------------------------------------------

namespace {

// The format is chosen apart from the file name, so a test can put PNG data into a file called
// .bmp. A failed save is reported by EXPECT, as ASSERT cannot be used in a function that returns a
// value.
std::string WriteImage(const QTemporaryDir& dir, const QString& name, const QImage& image, const char* format = "BMP")
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path.toStdString();
}

} // namespace

TEST(Picture, KeyColourIsTheBottomLeftPixelAndOnlyItIsLeftOut)
{
    QTemporaryDir dir;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    // y counts downwards, so in a picture three rows high the bottom left pixel is (0, 2).
    image.setPixel(0, 2, qRgb(255, 0, 255)); // key
    image.setPixel(3, 0, qRgb(255, 0, 255)); // same colour elsewhere: also left out
    image.setPixel(1, 1, qRgb(255, 0, 254)); // one step off: drawn
    Picture picture;
    picture.LoadFromFile(WriteImage(dir, QStringLiteral("k.bmp"), image));
    EXPECT_EQ(picture.KeyColor(), qRgb(255, 0, 255));
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 3);

    QImage target(6, 5, QImage::Format_RGB32);
    target.fill(qRgb(1, 2, 3));
    {
        // The block ends the painter before the pixels are read and before a second painter starts
        // on the same image, which may have only one at a time.
        QPainter painter(&target);
        picture.transparent = true;
        picture.Draw(painter, 1, 1);
    }
    // The picture is drawn at (1, 1), so its pixel (x, y) lands on (x + 1, y + 1). This is the key
    // pixel (0, 2), where the target's own colour has to show through.
    EXPECT_EQ(target.pixel(1, 3), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(4, 1), qRgb(1, 2, 3));
    // The picture's pixel (1, 1): a colour that differs from the key by a single step of blue is
    // still drawn.
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 254));
    EXPECT_EQ(target.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(0, 0), qRgb(1, 2, 3));
    {
        QPainter painter(&target);
        // The flag can be changed after loading and takes effect at the next Draw, which now
        // paints the key colour as well.
        picture.transparent = false;
        picture.Draw(painter, 1, 1);
    }
    EXPECT_EQ(target.pixel(1, 3), qRgb(255, 0, 255));
}

TEST(Picture, TwoColourPicturesUseWhiteAsKey)
{
    QTemporaryDir dir;
    QImage mono(8, 8, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // With a black pixel at the bottom left, the rule for other pictures would give black as the
    // key, so a white key can only come from the rule for two colours.
    mono.fill(0);                  // black everywhere, also bottom-left
    mono.setPixel(3, 3, 1);        // one white pixel
    Picture picture;
    picture.LoadFromFile(WriteImage(dir, QStringLiteral("m.bmp"), mono));
    EXPECT_EQ(picture.KeyColor(), qRgb(255, 255, 255));
}

TEST(Picture, RejectsWhatIsNoBitmapAndKeepsThePreviousPicture)
{
    QTemporaryDir dir;
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(9, 9, 9));
    Picture picture;
    picture.LoadFromFile(WriteImage(dir, QStringLiteral("good.bmp"), image));

    // The content decides and not the name: this is a whole and valid picture, but in PNG format.
    const std::string png = WriteImage(dir, QStringLiteral("png.bmp"), image, "PNG");
    EXPECT_EQ(ErrorOf([&] { picture.LoadFromFile(png); }), "Bitmap ist ungültig");
    QFile truncated(dir.filePath(QStringLiteral("short.bmp")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write("BM\x10\x00");
    // Closed before loading, so that the bytes are in the file and not still in a buffer.
    truncated.close();
    EXPECT_EQ(ErrorOf([&] { picture.LoadFromFile(dir.filePath(QStringLiteral("short.bmp")).toStdString()); }),
              "Bitmap ist ungültig");
    const std::string missing = dir.filePath(QStringLiteral("missing.bmp")).toStdString();
    // A file that cannot be opened has a message of its own, with the path and the system's
    // reason, so it is not mistaken for a damaged picture.
    EXPECT_EQ(ErrorOf([&] { picture.LoadFromFile(missing); }),
              "Datei " + missing + " kann nicht geöffnet werden. " + SystemReason(ENOENT));
    // Three loads have failed by now, and size and pixels are still those of good.bmp.
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Image().pixel(0, 0), qRgb(9, 9, 9));
}

TEST(Picture, HeadersThatPromiseMoreThanTheFileHoldsAreNoBitmap)
{
    // A 24-bit picture of w by h, whole.
    auto bitmap = [](std::int32_t w, std::int32_t h) {
        QImage image(std::abs(w), std::abs(h), QImage::Format_RGB888);
        image.fill(qRgb(1, 2, 3));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    };
    // Overwrites the sides in the header and leaves the pixels alone. A BMP keeps the width at
    // byte 18 and the height at byte 22, lowest byte first: 5700 is 0x1644 and is stored as 44 16
    // 00 00. The array is passed by value, so the caller's picture stays whole.
    auto setSize = [](QByteArray bytes, std::int32_t w, std::int32_t h) {
        for (int i = 0; i < 4; ++i) {
            // The cast to unsigned makes shifting a negative side well defined: -30 becomes E2 FF
            // FF FF.
            bytes[18 + i] = char((std::uint32_t(w) >> (8 * i)) & 0xFF);
            bytes[22 + i] = char((std::uint32_t(h) >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    // A row of 30 pixels takes 90 bytes and is padded to 92, a multiple of four. Cutting 92 bytes
    // off this picture therefore removes exactly one row.
    const QByteArray good = bitmap(30, 30);
    EXPECT_TRUE(BitmapHeaderIsSound(good));
    QRgb key = 0;
    EXPECT_EQ(DecodeBitmap(good, key).size(), QSize(30, 30));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each case breaks one promise of the header. The first claims 5,700 rows of 17,100 bytes,
    // about 97 million, in a file of 70 bytes, so a decoder that trusted it would reserve that
    // memory for nothing.
    const Case bad[] = {
        // 70 bytes declaring 5,700 by 5,700 pixels
        {"giant header, no pixels", setSize(bitmap(4, 4), 5700, 5700).left(70)},
        {"pixel data cut short", good.left(good.size() - 1)},
        {"one row missing", good.left(good.size() - 92)},
        {"absurd sides", setSize(good, 100000, 1)},
        {"too many pixels", setSize(good, 16384, 16384)},
        {"no width", setSize(good, 0, 30)},
        {"negative width", setSize(good, -30, 30)},
        {"headers only", good.left(30)},
    };
    for (const Case& c : bad) {
        // Both ways in are checked, as DecodeBitmap has to refuse by itself whatever the header
        // check refuses.
        EXPECT_FALSE(BitmapHeaderIsSound(c.bytes)) << c.name;
        EXPECT_EQ(ErrorOf([&] { DecodeBitmap(c.bytes, key); }), "Bitmap ist ungültig") << c.name;
    }
    // stored from the top (negative height) is fine when whole
    QByteArray topDown = setSize(good, 30, -30);
    EXPECT_TRUE(BitmapHeaderIsSound(topDown));
}

TEST(Picture, ConformanceSuiteGoodFilesLoadOthersNeverCrash)
{
    int good = 0;
    for (const QFileInfo& file : QDir(SuiteDir("g")).entryInfoList({QStringLiteral("*.bmp")})) {
        Picture picture;
        EXPECT_NO_THROW(picture.LoadFromFile(file.filePath().toStdString())) << file.fileName().toStdString();
        ++good;
    }
    // Without a lower bound, a missing or empty directory would pass, as the loop would then check
    // nothing.
    EXPECT_GE(good, 20);
    // Files of these two groups may load or be refused, but a refusal has to be the one known
    // message. Any other exception passes through ErrorOf and fails the test.
    for (const char* group : {"q", "b"})
        for (const QFileInfo& file : QDir(SuiteDir(group)).entryInfoList({QStringLiteral("*.bmp")})) {
            Picture picture;
            const std::string error = ErrorOf([&] { picture.LoadFromFile(file.filePath().toStdString()); });
            EXPECT_TRUE(error == "(no error)" || error == "Bitmap ist ungültig") << file.fileName().toStdString() << ": " << error;
        }
}

// ---- waiting -----------------------------------------------------------------------

TEST(WaitPumping, HandlesEventsWhileWaitingAndZeroHandlesNone)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    QElapsedTimer clock;
    clock.start();
    WaitPumping(120);
    // One millisecond of slack, as the clock counts in whole milliseconds.
    EXPECT_GE(clock.elapsed(), 119);
    // About 24 ticks fit into 120 ms at one every 5 ms. Asking only for more than 3 leaves room
    // for a slow machine.
    EXPECT_GT(ticks, 3);

    bool delivered = false;
    // Due at once, so it stays undelivered only as long as no events are handled. Waits of 0 and
    // -5 must leave it pending until ProcessMessages runs.
    QTimer::singleShot(0, [&] { delivered = true; });
    WaitPumping(0);
    WaitPumping(-5);
    EXPECT_FALSE(delivered);
    ProcessMessages();
    EXPECT_TRUE(delivered);
}

TEST(WaitPumping, ModalBoxHoldsTheWaitWhichEndsAtOnceWhenItsTimeIsUsedUp)
{
    QtDialogService real;
    QElapsedTimer clock;
    clock.start();
    qint64 closedAt = 0;
    // The box opens about 10 ms into a wait of 100 and is answered some 200 ms after it shows. The
    // wait's time runs out while the box is open, yet it cannot return before Inform has.
    QTimer::singleShot(10, [&] {
        WhenBoxShows([&](QMessageBox* box) {
            // The box is captured by value, as the parameter is gone when the timer fires. It is
            // also the timer's context, so the timer would not fire on a box already destroyed.
            QTimer::singleShot(200, box, [&, box] {
                closedAt = clock.elapsed();
                QTest::keyClick(box, Qt::Key_Escape);
            });
        });
        real.Inform(QStringLiteral("held"));
    });
    WaitPumping(100);
    const qint64 returnedAt = clock.elapsed();
    EXPECT_GE(closedAt, 200);
    // The wait returns only after the box was closed, although its 100 ms were over long before.
    EXPECT_GE(returnedAt, closedAt);
}

TEST(DisplayPlatform, XWaylandWhereAWaylandSessionHasAnXServerUnlessTheUserChose)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::string platform;
    };
    // The last column is the platform to ask for, and an empty text leaves the choice to Qt.
    // Either WAYLAND_DISPLAY or the session type is enough to recognise Wayland, but xcb also
    // needs a DISPLAY that is not empty, and a platform set by the user comes first.
    const Case cases[] = {
        {"X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, ""},
        {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {"Wayland session type only", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb"},
        {"Wayland without an X server", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}, ""},
        {"empty DISPLAY", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, ""},
        {"user chose Wayland", {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, ""},
        {"user chose offscreen", {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}, ""},
        {"empty choice is none", {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}, "xcb"},
        {"nothing at all", {}, ""},
    };
    for (const Case& c : cases) {
        // Stands in for getenv and keeps its distinction between a variable that is not set (null)
        // and one that is empty. The pointer stays valid during the call, as the table outlives
        // it.
        const auto environment = [&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(PlatformForPlacedWindows(environment), c.platform) << c.name;
    }
}

// ---- the data directory --------------------------------------------------------------

TEST(DataDirectory, TheUsersCopyWhereTheStartScriptNamesItElseTheProgramsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Written without a slash at the end; DataDirectory has to add it, as the later check with the
    // record shows.
    const std::string copy = dir.path().toStdString() + "/copy";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(copy)));
    const std::string own = ProgramDirectory();
    ASSERT_FALSE(own.empty());
    // The slash at the end lets callers append a file name directly.
    EXPECT_EQ(own.back(), '/');
    ::unsetenv("QUORVANE_TAMBLOX_DATA");
    EXPECT_EQ(DataDirectory(), own);
    // named, but not a copy the start script made (no record of it)
    ::setenv("QUORVANE_TAMBLOX_DATA", copy.c_str(), 1);
    EXPECT_EQ(DataDirectory(), own);
    // An empty file is enough: it is the record's presence that turns the directory into an
    // accepted copy.
    std::FILE* record = std::fopen((copy + "/.shipped").c_str(), "w");
    ASSERT_TRUE(record);
    std::fclose(record);
    EXPECT_EQ(DataDirectory(), copy + "/");
    // a relative path is never taken
    ::setenv("QUORVANE_TAMBLOX_DATA", "copy", 1);
    EXPECT_EQ(DataDirectory(), own);
    ::unsetenv("QUORVANE_TAMBLOX_DATA");
}

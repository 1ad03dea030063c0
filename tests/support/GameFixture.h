// A game window on a directory of its own: the shipped pictures copied into
// a temporary program directory, levels written as text, boxes scripted.
#pragma once

#include "support/ScriptedDialogs.h"
#include "game/uMain.h"
#include "game/WinPntBx2.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include "game/LevelListBox.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace tamblox {

class GameFixture : public testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    int paints = 0;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : TformMain::SkinFileNames)
            CopyPicture(name, name);
    }

    std::string AppDir() const { return dir.path().toStdString() + "/"; }
    std::string Path(const std::string& name) const { return AppDir() + name; }

    void CopyPicture(const char* shipped, const std::string& target) const
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(Path(target))).path());
        QFile::remove(QString::fromStdString(Path(target)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAMBLOX_DATA_DIR "/") + QLatin1String(shipped),
                                QString::fromStdString(Path(target))));
    }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(Path(name))).path());
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // A level file: title, colours and up to ten rows of ten cells drawn as
    // they are written in the file (without the frame characters).
    void WriteLevel(const std::string& name, const std::string& title, std::vector<std::string> rows,
                    const std::string& colours = "clWhite\r\nclGray\r\nclSilver") const
    {
        std::string text = title + "\r\n" + colours + "\r\n\r\nx0123456789x\r\n";
        rows.resize(10, std::string(10, ' '));
        for (std::size_t r = 0; r < rows.size(); ++r)
            text += std::to_string(r) + rows[r] + "x\r\n";
        text += "xxxxxxxxxxxx\r\n";
        WriteFile(name, text);
    }

    // The window, shown and active, so that its shortcuts work.
    std::unique_ptr<TformMain> Start(std::vector<std::string> arguments = {})
    {
        auto form = std::make_unique<TformMain>(std::move(arguments), AppDir());
        form->ReplayPause = 20;
        TformMain* raw = form.get();
        raw->pB->OnPaint = [this, raw](TWinPaintBox* sender) {
            ++paints;
            raw->pBPaint(sender);
        };
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // A key press as the user makes it: to the widget that has the focus.
    static void Press(QWidget* window, Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, key);
    }

    // Lets pending paints and other events happen.
    static void Settle() { QTest::qWait(20); }
};

} // namespace tamblox

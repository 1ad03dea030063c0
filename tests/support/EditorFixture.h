// The three editor windows over a temporary program directory holding the
// shipped palette pictures, with every box and dialog scripted.
#pragma once

#include "editor/PaletteControls.h"
#include "editor/uLevel.h"
#include "editor/uMenu.h"
#include "editor/uToolbar.h"
#include "levelfile/LevelFile.h"
#include "platform/ErrorReport.h"
#include "support/BoardText.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>

namespace tamblox {

class EditorFixture : public testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TformMenu> menu;
    TformLevel* level = nullptr;
    TformToolbar* toolbar = nullptr;
    int paints = 0;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The program's directory has blanks and quotes in its name: nothing
        // may split or unquote a path of it.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromStdString(ProgramDirName)));
        SetApplicationTitle(QStringLiteral("Quorvane - Tamblox - Editor"));
        for (const PaletteObject& object : PaletteObjects)
            CopyShipped(object.fileName);
    }

    void TearDown() override
    {
        menu.reset();
        SetApplicationTitle(QStringLiteral("Quorvane - Tamblox"));
    }

    static inline const std::string ProgramDirName = "program dir 'with' \"quotes\"";
    std::string AppDir() const { return dir.path().toStdString() + "/" + ProgramDirName + "/"; }
    std::string Path(const std::string& name) const { return AppDir() + name; }
    QString QPath(const std::string& name) const { return QString::fromStdString(Path(name)); }

    void CopyShipped(const char* name) const
    {
        QFile::remove(QPath(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAMBLOX_DATA_DIR "/") + QLatin1String(name), QPath(name)));
    }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Creates the windows in the program's order; shown = as the program
    // starts them (the menu window shows the other two).
    void Start(bool shown = true)
    {
        menu = std::make_unique<TformMenu>();
        level = new TformLevel(AppDir(), menu.get());
        toolbar = new TformToolbar(menu.get());
        // Counts every paint of the canvas before the window paints it.
        level->pB->installEventFilter(&paintCounter_);
        paintCounter_.paints = &paints;
        if (shown) {
            menu->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(level));
            EXPECT_TRUE(QTest::qWaitForWindowExposed(toolbar));
            Settle();
        }
    }

    // Lets pending paints and other events happen.
    static void Settle() { QTest::qWait(30); }

    // Press on the canvas at a pixel, as the mouse does it.
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        level->pBMouseDown(level->pB, button, Qt::NoModifier, x, y);
    }

    CellCode Cell(int column, int row) const { return level->Grid[CellIndex(column, row)]; }

    // The palette's pictures and radio buttons in palette order.
    std::array<PaletteImage*, 9> Images() const
    {
        return {toolbar->imageA, toolbar->imageB, toolbar->imageG, toolbar->imageP, toolbar->imageW,
                toolbar->imageODR, toolbar->imageODL, toolbar->imageODU, toolbar->imageODD};
    }
    std::array<QRadioButton*, 9> RadioButtons() const
    {
        return {toolbar->radioButtonA, toolbar->radioButtonB, toolbar->radioButtonG, toolbar->radioButtonP,
                toolbar->radioButtonW, toolbar->radioButtonODR, toolbar->radioButtonODL, toolbar->radioButtonODU,
                toolbar->radioButtonODD};
    }

    // The grid drawn as rows of level-file characters ('p' player, ' ' floor).
    std::vector<std::string> GridRows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < BoardRows; ++row) {
            std::string line;
            for (int column = 0; column < BoardColumns; ++column) {
                char c = CharFromCell(Cell(column, row));
                line += c ? c : '?';
            }
            rows.push_back(line);
        }
        return rows;
    }

private:
    struct PaintCounter : QObject {
        int* paints = nullptr;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && paints)
                ++*paints;
            return false;
        }
    } paintCounter_;
};

} // namespace tamblox

// The game window's board: the skins of a level and the frame composed
// from them, step by step.
#include "game/uMain.h"

#include "game/WinPntBx2.h"
#include "levelfile/Paths.h"
#include "levelfile/PictureFiles.h"
#include "platform/BoardPainting.h"

#include <QPainter>

using namespace tamblox;

// Each picture is looked up on its own, first in the folder named after the level file without its
// extension and then in AppDir, so a level's folder may hold just a few pictures of its own.
void TformMain::LoadSkins(const std::string& levelPath)
{
    const std::string skinDir = WithTrailingSlash(AppDir + NameWithoutExtension(levelPath));

    const std::string skinBackground = skinDir + SkinFileNames[picBackground];
    // A level's own background is opaque, while the shared one is transparent and lets the fill of
    // PaintBackgroundColor show through. Both branches set the flag because Pictures outlives the
    // level.
    if (IsExistingFile(skinBackground)) {
        Pictures[picBackground].transparent = false;
        Pictures[picBackground].LoadFromFile(skinBackground);
    } else {
        Pictures[picBackground].transparent = true;
        Pictures[picBackground].LoadFromFile(AppDir + SkinFileNames[picBackground]);
    }
    for (int i = picBackground + 1; i < SkinPictureCount; ++i) {
        const std::string skinFile = skinDir + SkinFileNames[i];
        Pictures[i].LoadFromFile(IsExistingFile(skinFile) ? skinFile : AppDir + SkinFileNames[i]);
    }
}

void TformMain::pBPaint(TWinPaintBox* sender)
{
    ComposeFrame();
    sender->Canvas()->drawImage(0, 0, BackBuffer);
}

// Layers go from back to front, the player last so that no cell picture covers it. The painter
// ends with this method, before pBPaint draws BackBuffer.
void TformMain::ComposeFrame()
{
    QPainter canvas(&BackBuffer);
    PaintBackgroundColor(canvas);
    PaintBackground(canvas);
    for (int column = 0; column < BoardColumns; ++column)
        for (int row = 0; row < BoardRows; ++row)
            PaintCell(canvas, column, row);
    PaintPlayer(canvas, PlayerX, PlayerY);
}

void TformMain::PaintBackgroundColor(QPainter& canvas)
{
    if (ColorBackground != clNone)
        PaintBoardFill(canvas, ToQColor(ColorBackground));
}

void TformMain::PaintBackground(QPainter& canvas)
{
    for (int x = 0; x <= 10; ++x)
        for (int y = 0; y <= 10; ++y)
            Pictures[picBackground].Draw(canvas, x * CellPixels, y * CellPixels);
    // A switched-off line colour is left out.
    auto brush = [](ColorValue colour) {
        return colour == clNone ? std::nullopt : std::optional<QBrush>(ToQColor(colour));
    };
    // The lines come after the tiles, which would otherwise cover them.
    PaintGridLines(canvas, brush(ColorLineB), brush(ColorLineA));
}

void TformMain::PaintCell(QPainter& canvas, int column, int row)
{
    // The skin picture of each cell code: the one loaded from the file that
    // shows that code (-1: none).
    static constexpr std::array<int, CellCodeCount> cellPicture = [] {
        // The table is built at compile time by comparing file names, so the order of SkinPicture
        // need not follow the cell codes.
        std::array<int, CellCodeCount> table{};
        for (int code = 0; code < CellCodeCount; ++code) {
            const char* file = picture_files::CellPictureFile(CellCode(code));
            table[std::size_t(code)] = -1;
            for (int picture = 0; file && picture < SkinPictureCount; ++picture)
                if (std::string_view(SkinFileNames[std::size_t(picture)]) == file)
                    table[std::size_t(code)] = picture;
        }
        return table;
    }();
    const CellCode code = Board[CellIndex(column, row)];
    // The range check must come first, as the code is the index into the table.
    if (code < CellCodeCount && cellPicture[code] >= 0)
        PaintCellPicture(canvas, Pictures[std::size_t(cellPicture[code])], column, row);
}

void TformMain::PaintPlayer(QPainter& canvas, int column, int row)
{
    // Facing is the offset from picPlayerRight: 2 gives picPlayerUp. This needs the four player
    // pictures to stay adjacent and in the order of Direction.
    if (Facing < 4)
        PaintCellPicture(canvas, Pictures[int(picPlayerRight) + int(Facing)], column, row);
}

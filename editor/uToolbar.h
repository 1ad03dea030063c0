// The palette window: the level's title, the object to place and the three
// colours with their switches. The controls themselves hold this state.
#pragma once

#include "editor/PaletteControls.h"
#include "levelfile/CellCode.h"
#include "levelfile/PictureFiles.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The nine palette objects, in the order their pictures are loaded and their
// radio buttons are tested when an object is placed.
struct PaletteObject {
    const char* fileName;
    tamblox::CellCode code;
    const char* name; // what a screen reader says
};
namespace palette_files = tamblox::picture_files;
inline constexpr std::array<PaletteObject, 9> PaletteObjects = {{
    {palette_files::PaletteFile(tamblox::ceAim), tamblox::ceAim, "Aim"},
    {palette_files::PaletteFile(tamblox::ceBox), tamblox::ceBox, "Box"},
    {palette_files::PaletteFile(tamblox::ceGoal), tamblox::ceGoal, "Box on aim"},
    {palette_files::PaletteFile(tamblox::cePlayer), tamblox::cePlayer, "Player"},
    {palette_files::PaletteFile(tamblox::ceWall), tamblox::ceWall, "Wall"},
    {palette_files::PaletteFile(tamblox::ceOneDirRight), tamblox::ceOneDirRight, "One-way right"},
    {palette_files::PaletteFile(tamblox::ceOneDirLeft), tamblox::ceOneDirLeft, "One-way left"},
    {palette_files::PaletteFile(tamblox::ceOneDirUp), tamblox::ceOneDirUp, "One-way up"},
    {palette_files::PaletteFile(tamblox::ceOneDirDown), tamblox::ceOneDirDown, "One-way down"},
}};


class TformToolbar : public QWidget {
    Q_OBJECT
public:
    explicit TformToolbar(QWidget* owner = nullptr);
    ~TformToolbar() override;

    QWidget* panelMenu = nullptr;
    QLabel* labelTitle = nullptr;
    QLineEdit* editTitle = nullptr;
    QLabel* labelObjects = nullptr;
    PaletteImage* imageA = nullptr;
    QRadioButton* radioButtonA = nullptr;
    PaletteImage* imageB = nullptr;
    QRadioButton* radioButtonB = nullptr;
    PaletteImage* imageG = nullptr;
    QRadioButton* radioButtonG = nullptr;
    PaletteImage* imageP = nullptr;
    QRadioButton* radioButtonP = nullptr;
    PaletteImage* imageW = nullptr;
    QRadioButton* radioButtonW = nullptr;
    PaletteImage* imageODR = nullptr;
    QRadioButton* radioButtonODR = nullptr;
    PaletteImage* imageODL = nullptr;
    QRadioButton* radioButtonODL = nullptr;
    PaletteImage* imageODU = nullptr;
    QRadioButton* radioButtonODU = nullptr;
    PaletteImage* imageODD = nullptr;
    QRadioButton* radioButtonODD = nullptr;
    QLabel* Label1 = nullptr;
    ColorSwatch* panelGColor = nullptr;
    QCheckBox* checkBoxGColor = nullptr;
    ColorSwatch* panelLColorA = nullptr;
    QCheckBox* checkBoxLColorA = nullptr;
    ColorSwatch* panelLColorB = nullptr;
    QCheckBox* checkBoxLColorB = nullptr;

    // What the level window reads and sets of the palette. Colours and
    // switches are numbered in the order of a level file: 0 background,
    // 1 line colour A, 2 line colour B.
    //
    // The object the first checked radio button in palette order gives, or
    // floor when none is checked.
    tamblox::CellCode ChosenObject() const;
    tamblox::ColorValue Color(std::size_t i) const;
    void SetColor(std::size_t i, tamblox::ColorValue colour);
    bool Switch(std::size_t i) const;
    // Switching off sets the colour to clNone (as a click on the box does).
    void SetSwitch(std::size_t i, bool on);
    // The palette's picture of a cell code, or nothing for a code without one.
    const tamblox::Picture* PictureOf(tamblox::CellCode code) const;
    // The title as the field shows it, as UTF-8.
    std::string TitleAsShown() const;

    void FormCreate();
    void imageAClick();
    void imageBClick();
    void imageGClick();
    void imagePClick();
    void imageWClick();
    void imageODRClick();
    void imageODLClick();
    void imageODUClick();
    void imageODDClick();
    void ColorClick(ColorSwatch* sender);
    void checkBoxGColorClick();
    void checkBoxLColorAClick();
    void checkBoxLColorBClick();

    // The title as the bytes a level file holds. A title set from a file is
    // shown by the display rule of file text; as long as the field still
    // shows it unchanged, the file's own bytes are given back.
    std::string TitleBytes() const;
    void SetTitleBytes(const std::string& bytes);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The images and radio buttons in the order of PaletteObjects; the
    // swatches and their switches in the order of a level file.
    std::array<PaletteImage*, 9> images_{};
    std::array<QRadioButton*, 9> radioButtons_{};
    std::array<ColorSwatch*, 3> swatches_{};
    std::array<QCheckBox*, 3> switches_{};

    void CreateControls();
    void CreateObjects();
    void CreateColours();
    // Runs a handler as one change of the level being edited (undo); its
    // error is reported.
    void ChangeOfLevel(const std::function<void()>& handler);
    void SwitchColor(QCheckBox* box, ColorSwatch* swatch);

    std::string titleBytes_;
    QString titleShown_; // how the field shows titleBytes_
};

// The palette window of the running editor; set while it exists.
extern TformToolbar* formToolbar;

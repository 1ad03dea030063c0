// The palette window: the level's title, the object to place and the three
// colours with their switches. The controls themselves hold this state.
#pragma once

#include "editor/PaletteControls.h"
#include "levelfile/CellCode.h"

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
inline constexpr std::array<PaletteObject, 9> PaletteObjects = {{
    {"aim.bmp", tamblox::ceAim, "Aim"},
    {"box.bmp", tamblox::ceBox, "Box"},
    {"goal.bmp", tamblox::ceGoal, "Box on aim"},
    {"player.bmp", tamblox::cePlayer, "Player"},
    {"wall.bmp", tamblox::ceWall, "Wall"},
    {"onedir_right.bmp", tamblox::ceOneDirRight, "One-way right"},
    {"onedir_left.bmp", tamblox::ceOneDirLeft, "One-way left"},
    {"onedir_up.bmp", tamblox::ceOneDirUp, "One-way up"},
    {"onedir_down.bmp", tamblox::ceOneDirDown, "One-way down"},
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

    // The images and radio buttons in the order of PaletteObjects.
    std::array<PaletteImage*, 9> Images{};
    std::array<QRadioButton*, 9> RadioButtons{};
    // The swatches and their switches in the order of a level file:
    // background, line colour A, line colour B.
    std::array<ColorSwatch*, 3> Swatches{};
    std::array<QCheckBox*, 3> Switches{};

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
    void CreateControls();
    // Runs a handler as one change of the level being edited (undo); its
    // error is reported.
    void ChangeOfLevel(const std::function<void()>& handler);
    void SwitchColor(QCheckBox* box, ColorSwatch* swatch);

    std::string titleBytes_;
    QString titleShown_; // how the field shows titleBytes_
};

// The palette window of the running editor; set while it exists.
extern TformToolbar* formToolbar;

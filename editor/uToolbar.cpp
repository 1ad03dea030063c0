#include "editor/uToolbar.h"

#include "editor/WindowLinks.h"
#include "levelfile/LevelFile.h"
#include "platform/ErrorReport.h"
#include "platform/FileText.h"
#include "platform/Windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>

#include <limits>

using namespace tamblox;

TformToolbar* formToolbar = nullptr;

namespace {

// Replaces every character that would end a line of a text file (CR, LF,
// and NUL, which ends the text for the reader) by a space.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
                c = QLatin1Char(' ');
        return Acceptable;
    }
};

} // namespace

TformToolbar::TformToolbar(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    formToolbar = this;
    CreateControls();
    RunHandler([this] { FormCreate(); });
    if (levelWindow)
        levelWindow->ResetHistory();
}

void TformToolbar::ChangeOfLevel(const std::function<void()>& handler)
{
    if (levelWindow)
        levelWindow->RunAsChange(handler);
    else
        RunHandler(handler);
}

TformToolbar::~TformToolbar()
{
    if (formToolbar == this)
        formToolbar = nullptr;
}

void TformToolbar::CreateControls()
{
    setWindowTitle(QStringLiteral("Toolbar"));
    // A tool window without caption buttons: it can be moved, not closed.
    UseCaptionWithoutButtons(this);
    UseWindowFont(this);
    setFixedSize(125, 400);
    move(641, 210);

    panelMenu = new QWidget(this);
    panelMenu->setGeometry(0, 0, 125, 400);

    labelTitle = new QLabel(QStringLiteral("Title:"), panelMenu);
    labelTitle->setGeometry(10, 8, 103, 13);
    editTitle = new QLineEdit(panelMenu);
    editTitle->setGeometry(10, 24, 103, 21);
    editTitle->setMaxLength(std::numeric_limits<int>::max());
    // A title is one line of the level file: a line break typed or pasted
    // into the field becomes a space.
    editTitle->setValidator(new OneLineValidator(editTitle));
    editTitle->setAccessibleName(QStringLiteral("Title"));
    labelTitle->setBuddy(editTitle);
    // An edited title counts as a change once the field is left.
    connect(editTitle, &QLineEdit::editingFinished, this, [this] { ChangeOfLevel([] {}); });

    CreateObjects();
    CreateColours();
}

// The nine objects, each a picture and a radio button.
void TformToolbar::CreateObjects()
{
    labelObjects = new QLabel(QStringLiteral("Objects:"), panelMenu);
    labelObjects->move(10, 72);
    labelObjects->adjustSize();

    PaletteImage** images[9] = {&imageA, &imageB, &imageG, &imageP, &imageW, &imageODR, &imageODL, &imageODU, &imageODD};
    QRadioButton** radios[9] = {&radioButtonA, &radioButtonB, &radioButtonG, &radioButtonP, &radioButtonW,
                                &radioButtonODR, &radioButtonODL, &radioButtonODU, &radioButtonODD};
    void (TformToolbar::*clicks[9])() = {
        &TformToolbar::imageAClick, &TformToolbar::imageBClick, &TformToolbar::imageGClick,
        &TformToolbar::imagePClick, &TformToolbar::imageWClick, &TformToolbar::imageODRClick,
        &TformToolbar::imageODLClick, &TformToolbar::imageODUClick, &TformToolbar::imageODDClick,
    };
    for (int i = 0; i < 9; ++i) {
        // Aim, box, box on aim, player and wall on the left; the one-way tiles on the right.
        const bool left = i < 5;
        const int x = left ? 10 : 66;
        const int y = left ? 88 + 32 * i : 104 + 32 * (i - 5);
        const QString name = QString::fromLatin1(PaletteObjects[std::size_t(i)].name);
        auto* image = new PaletteImage(panelMenu);
        image->setGeometry(x, y, 30, 30);
        image->setAccessibleName(name);
        image->setToolTip(name);
        auto* radio = new QRadioButton(panelMenu);
        radio->setGeometry(x + 32, y + 8, 17, 17);
        radio->setAccessibleName(name);
        *images[i] = image;
        *radios[i] = radio;
        images_[std::size_t(i)] = image;
        radioButtons_[std::size_t(i)] = radio;
        connect(image, &PaletteImage::Clicked, this, [this, click = clicks[i]] { RunHandler([&] { (this->*click)(); }); });
    }
    radioButtonW->setChecked(true);
}

// The three colours, each a swatch and a box that switches it on.
void TformToolbar::CreateColours()
{
    Label1 = new QLabel(QStringLiteral("Colors:"), panelMenu);
    Label1->move(10, 272);
    Label1->adjustSize();

    struct ColourRow {
        ColorSwatch** swatch;
        QCheckBox** box;
        const char* name;
        void (TformToolbar::*click)();
    };
    const ColourRow rows[3] = {
        {&panelGColor, &checkBoxGColor, "Background colour", &TformToolbar::checkBoxGColorClick},
        {&panelLColorA, &checkBoxLColorA, "Line colour A", &TformToolbar::checkBoxLColorAClick},
        {&panelLColorB, &checkBoxLColorB, "Line colour B", &TformToolbar::checkBoxLColorBClick},
    };
    for (int i = 0; i < 3; ++i) {
        const ColourRow& row = rows[i];
        const QString name = QString::fromLatin1(row.name);
        const ColorValue start = DefaultLevelColors[std::size_t(i)];
        auto* swatch = new ColorSwatch(start, panelMenu);
        swatch->setGeometry(10, 288 + 32 * i, 30, 30);
        swatch->SetColor(start);
        swatch->setAccessibleName(name);
        swatch->setToolTip(name);
        swatch->setCursor(Qt::PointingHandCursor);
        auto* box = new QCheckBox(QStringLiteral("Aktivieren"), panelMenu);
        box->setGeometry(48, 295 + 32 * i, 97, 17);
        box->setChecked(true);
        // The three boxes read the same; the name tells them apart.
        box->setAccessibleName(name + QStringLiteral(": Aktivieren"));
        *row.swatch = swatch;
        *row.box = box;
        swatches_[std::size_t(i)] = swatch;
        switches_[std::size_t(i)] = box;
        connect(swatch, &ColorSwatch::Clicked, this, [this, swatch] { ChangeOfLevel([&] { ColorClick(swatch); }); });
        // Runs on every change of the box's state, by a click or by a command,
        // and not when a box is set to the state it already has.
        connect(box, &QCheckBox::toggled, this, [this, click = row.click] { ChangeOfLevel([&] { (this->*click)(); }); });
    }
}

void TformToolbar::FormCreate()
{
    // The level window's directory; it exists before this window.
    const std::string appDir = levelWindow ? levelWindow->LevelDataDirectory() : std::string();
    for (std::size_t i = 0; i < images_.size(); ++i) {
        images_[i]->Picture.transparent = true;
        images_[i]->Picture.LoadFromFile(appDir + PaletteObjects[i].fileName);
        images_[i]->update();
    }
}

void TformToolbar::imageAClick() { radioButtonA->setChecked(true); }
void TformToolbar::imageBClick() { radioButtonB->setChecked(true); }
void TformToolbar::imageGClick() { radioButtonG->setChecked(true); }
void TformToolbar::imagePClick() { radioButtonP->setChecked(true); }
void TformToolbar::imageWClick() { radioButtonW->setChecked(true); }
void TformToolbar::imageODRClick() { radioButtonODR->setChecked(true); }
void TformToolbar::imageODLClick() { radioButtonODL->setChecked(true); }
void TformToolbar::imageODUClick() { radioButtonODU->setChecked(true); }
void TformToolbar::imageODDClick() { radioButtonODD->setChecked(true); }

void TformToolbar::ColorClick(ColorSwatch* sender)
{
    if (levelWindow)
        levelWindow->ColorClick(sender);
}

void TformToolbar::SwitchColor(QCheckBox* box, ColorSwatch* swatch)
{
    // Only switching off acts; the canvas shows it at its next repaint.
    if (!box->isChecked())
        swatch->SetColor(clNone);
}

void TformToolbar::checkBoxGColorClick() { SwitchColor(checkBoxGColor, panelGColor); }
void TformToolbar::checkBoxLColorAClick() { SwitchColor(checkBoxLColorA, panelLColorA); }
void TformToolbar::checkBoxLColorBClick() { SwitchColor(checkBoxLColorB, panelLColorB); }

CellCode TformToolbar::ChosenObject() const
{
    for (std::size_t i = 0; i < PaletteObjects.size(); ++i)
        if (radioButtons_[i]->isChecked())
            return PaletteObjects[i].code;
    return ceFloor;
}

ColorValue TformToolbar::Color(std::size_t i) const { return swatches_.at(i)->Color(); }

void TformToolbar::SetColor(std::size_t i, ColorValue colour) { swatches_.at(i)->SetColor(colour); }

bool TformToolbar::Switch(std::size_t i) const { return switches_.at(i)->isChecked(); }

void TformToolbar::SetSwitch(std::size_t i, bool on) { switches_.at(i)->setChecked(on); }

const Picture* TformToolbar::PictureOf(CellCode code) const
{
    for (std::size_t i = 0; i < PaletteObjects.size(); ++i)
        if (PaletteObjects[i].code == code)
            return &images_[i]->Picture;
    return nullptr;
}

std::string TformToolbar::TitleAsShown() const { return ToFileText(editTitle->text()); }

std::string TformToolbar::TitleBytes() const
{
    const QString shown = editTitle->text();
    if (shown == titleShown_)
        return titleBytes_;
    return ToFileText(shown);
}

void TformToolbar::SetTitleBytes(const std::string& bytes)
{
    titleBytes_ = bytes;
    editTitle->setText(FromFileText(bytes));
    // As the field holds it (a line break would have become a space).
    titleShown_ = editTitle->text();
    editTitle->setCursorPosition(0);
}

void TformToolbar::closeEvent(QCloseEvent* event)
{
    // The user cannot close this window (a window manager may offer it a
    // close button all the same); it ends with the program.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

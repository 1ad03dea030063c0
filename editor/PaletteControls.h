// The palette's picture and colour controls.
#pragma once

#include "levelfile/Colors.h"
#include "platform/Picture.h"

#include <QBrush>
#include <QWidget>

// An image control: draws its picture at its own size from its top-left
// corner, see-through, cut off at the control's size. Empty until loaded.
class PaletteImage : public QWidget {
    Q_OBJECT
public:
    explicit PaletteImage(QWidget* parent = nullptr);
    tamblox::Picture Picture{0, 0};

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A colour swatch: a plain panel whose own background is the colour it holds.
// clNone, a colour switched off, shows the stand-in of NoColourBrush with a
// red stroke across it.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(tamblox::ColorValue colour, QWidget* parent = nullptr);
    tamblox::ColorValue Color() const { return colour_; }
    void SetColor(tamblox::ColorValue colour);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    tamblox::ColorValue colour_;
};

// What the editor shows for clNone: a checkerboard of white and light grey
// squares of 5 pixels. Used as a brush, it makes a switched-off line dashed.
const QBrush& NoColourBrush();
inline constexpr QRgb NoColourLight = 0xFFFFFFFF;
inline constexpr QRgb NoColourDark = 0xFFC8C8C8;

// The brush that paints a colour value in the editor.
QBrush EditorBrush(tamblox::ColorValue colour);

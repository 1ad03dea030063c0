// Draws the game's pictures and writes them as 24-bit BMP files.
//
//   artgen <data directory>
//
// Every picture that has see-through parts is drawn on the key colour
// magenta, which also fills its bottom-left pixel (the programs take the key
// from there). Edges are drawn hard, without blending into the key colour,
// so no pink fringe shows once the key is left out.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// qRgb sets the alpha byte to 255, so a pixel equals Key only when it was built with qRgb too.
// Keyed therefore rebuilds each colour before comparing it.
const QRgb Key = qRgb(255, 0, 255);

using Drawing = std::function<void(QPainter&)>;

// Draws antialiased on a transparent canvas, then turns every pixel at least
// half covered into its colour and every other pixel into the key colour.
QImage Keyed(int width, int height, const Drawing& draw)
{
    // Colours are held here without being multiplied by their alpha, so an edge pixel that ends up
    // solid keeps its full colour instead of a darkened one.
    QImage canvas(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined contents. Without this fill, pixels the drawing leaves alone
    // could pass the alpha test below.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read pixel by pixel.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p);
    }
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QRgb c = canvas.pixel(x, y);
            // Alpha is dropped for the comparison: a drawn magenta of 255, 0, 255 with alpha 200
            // becomes 254, 0, 254 and stays visible.
            QRgb opaque = qRgb(qRed(c), qGreen(c), qBlue(c));
            // Never let a drawn pixel fall on the key colour by chance.
            if (opaque == Key)
                opaque = qRgb(254, 0, 254);
            // The cut lies at half cover: alpha 128 gives a solid pixel, alpha 127 gives the key
            // colour.
            out.setPixel(x, y, qAlpha(c) >= 128 ? opaque : Key);
        }
    // Rows count from the top, so height - 1 is the bottom one. Set last, this overrides whatever
    // was drawn on that pixel.
    out.setPixel(0, height - 1, Key);
    return out;
}

// Fully drawn picture without see-through parts.
QImage Opaque(int width, int height, const Drawing& draw)
{
    QImage out(width, height, QImage::Format_RGB32);
    // White is the base for anything the drawing leaves uncovered, as no key colour is used here.
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    return out;
}

// Writes one picture below dir and reports a failure on stderr and in the result. The name may
// hold a subfolder, as in "ui/banner.bmp", but that folder must exist by then, since saving an
// image does not make it.
bool Save(const QString& dir, const QString& name, const QImage& image)
{
    // Three bytes a pixel and no alpha, which is what makes the BMP a 24-bit one.
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const QString path = dir + QLatin1Char('/') + name;
    if (!rgb.save(path, "BMP")) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ---- Board pictures (30 by 30) --------------------------------------------

void RoundedTile(QPainter& p, const QColor& top, const QColor& bottom, const QColor& edge)
{
    QLinearGradient g(0, 0, 0, 30);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(g);
    // Half of the 1.5 wide pen falls outside the rectangle, so the tile reaches from 0.25 to 29.75
    // and its outline is not cut off by the 30 pixel picture.
    p.drawRoundedRect(QRectF(1, 1, 28, 28), 4, 4);
}

QImage Wall()
{
    return Keyed(30, 30, [](QPainter& p) {
        RoundedTile(p, QColor(150, 88, 70), QColor(112, 60, 48), QColor(70, 38, 30));
        // brick courses with offset joints
        p.setPen(QPen(QColor(226, 208, 190), 1.6));
        for (int y : {8, 15, 22})
            p.drawLine(QPointF(2.5, y), QPointF(27.5, y));
        // Two joints for each of the four rows. The positions alternate between 10, 20 and 5, 15,
        // so no joint continues into the next row.
        const double joints[4][2] = {{10, 20}, {5, 15}, {10, 20}, {5, 15}};
        // The row limits repeat the course lines at 8, 15 and 22 drawn above; move one and the
        // other must follow, or joints will cross or miss the lines.
        const double rowTop[4] = {2, 8, 15, 22};
        const double rowBottom[4] = {8, 15, 22, 28};
        for (int r = 0; r < 4; ++r)
            for (double x : joints[r])
                p.drawLine(QPointF(x, rowTop[r]), QPointF(x, rowBottom[r]));
        // light from the top left
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        // A line of width 1 centred on y 2.5 covers exactly pixel row 2. Its faint white only
        // tints the tile, which is already solid there, so the row passes the alpha test.
        p.drawLine(QPointF(3, 2.5), QPointF(27, 2.5));
    });
}

void Crate(QPainter& p, const QColor& light, const QColor& dark, const QColor& plank)
{
    RoundedTile(p, light, dark, QColor(60, 36, 14));
    p.setPen(QPen(plank, 2.2));
    // RoundedTile leaves its gradient brush on the painter; without this the plank frame would be
    // filled with it again.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(5, 5, 20, 20));
    p.drawLine(QPointF(6, 6), QPointF(24, 24));
    p.drawLine(QPointF(24, 6), QPointF(6, 24));
}

QImage Box()
{
    return Keyed(30, 30, [](QPainter& p) { Crate(p, QColor(222, 160, 80), QColor(176, 110, 40), QColor(120, 70, 22)); });
}

QImage Goal()
{
    return Keyed(30, 30, [](QPainter& p) {
        Crate(p, QColor(120, 214, 110), QColor(52, 150, 60), QColor(24, 92, 34));
        // a bright star in the middle: this box sits on its aim
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, alternate between the outer radius 7.5 and the inner
            // 3.2, which gives five spikes.
            double r = (i % 2) ? 3.2 : 7.5;
            // Since y grows downwards, -90 degrees is straight up: point 0 lies at (15, 7.5) and
            // point 1 at about (16.9, 12.4).
            double a = -M_PI / 2 + i * M_PI / 5;
            QPointF pt(15 + r * std::cos(a), 15 + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(120, 80, 0), 1));
        p.setBrush(QColor(255, 218, 60));
        p.drawPath(star);
    });
}

QImage Aim()
{
    return Keyed(30, 30, [](QPainter& p) {
        // The rings must stay unfilled. The red one covers radii 9.5 to 12.5, the white one 6.5 to
        // 8.5 and the disc 0 to 5, so the gaps between them become key colour and are see-through.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(210, 40, 40), 3));
        p.drawEllipse(QPointF(15, 15), 11, 11);
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.drawEllipse(QPointF(15, 15), 7.5, 7.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QPointF(15, 15), 5, 5);
    });
}

// An arrow pointing right, rotated into direction d (0 right, 1 left, 2 up, 3 down).
void Rotate(QPainter& p, int d)
{
    // Indexed by d, which must be 0 to 3. Positive angles turn clockwise on the screen, so -90 is
    // up.
    static const double angles[4] = {0, 180, -90, 90};
    // Points pass through these steps from the last to the first: moved to the origin, turned,
    // moved back. For d = 2 an arrow tip at (25, 15) lands on (15, 5). The painter stays turned
    // afterwards, so a caller that draws more upright parts must save and restore it.
    p.translate(15, 15);
    p.rotate(angles[d]);
    p.translate(-15, -15);
}

QImage OneWay(int d)
{
    return Keyed(30, 30, [d](QPainter& p) {
        // a flat blue plate with a white chevron arrow
        p.setPen(QPen(QColor(20, 60, 120), 1.5));
        QLinearGradient g(0, 0, 0, 30);
        g.setColorAt(0, QColor(86, 160, 230));
        g.setColorAt(1, QColor(40, 104, 190));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 28, 28), 6, 6);
        // Turned only after the plate is drawn, so the plate's gradient stays light at the top in
        // all four directions and just the arrow changes.
        Rotate(p, d);
        QPainterPath arrow;
        arrow.moveTo(6, 11);
        arrow.lineTo(15, 11);
        arrow.lineTo(15, 5);
        arrow.lineTo(25, 15);
        arrow.lineTo(15, 25);
        arrow.lineTo(15, 19);
        arrow.lineTo(6, 19);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(16, 48, 100), 1));
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(arrow);
    });
}

void Figure(QPainter& p, int d)
{
    // body
    QRadialGradient body(QPointF(12, 11), 16);
    // The gradient's centre (12, 11) lies up and left of the body's centre (15, 15), which puts
    // the bright spot there.
    body.setColorAt(0, QColor(255, 214, 90));
    body.setColorAt(1, QColor(230, 150, 20));
    p.setPen(QPen(QColor(120, 70, 0), 1.5));
    p.setBrush(body);
    p.drawEllipse(QPointF(15, 15), 11, 11);
    // a small pointed cap shows the way the figure faces
    p.save();
    // The turn is kept between save and restore: only the cap is rotated, while the eyes and smile
    // below are placed upright and moved by shift instead.
    Rotate(p, d);
    QPainterPath cap;
    cap.moveTo(24, 10);
    // The tip is 14.5 from the centre, beyond the body's radius of 11 and still inside the picture
    // after any quarter turn.
    cap.lineTo(29.5, 15);
    cap.lineTo(24, 20);
    cap.closeSubpath();
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.setBrush(QColor(60, 120, 210));
    p.drawPath(cap);
    p.restore();
    // eyes look in the direction of travel
    static const QPointF look[4] = {{3, 0}, {-3, 0}, {0, -3}, {0, 3}};
    const QPointF shift = look[d];
    QPointF left(11, 13), right(19, 13);
    if (d == 2) {
        left = {11, 12};
        right = {19, 12};
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(left, 3.6, 3.6);
    p.drawEllipse(right, 3.6, 3.6);
    p.setBrush(QColor(30, 30, 60));
    // A look of 3 times 0.6 moves the pupil by 1.8; with its radius of 1.8 it just touches the
    // edge of the white, whose radius is 3.6. A larger factor would push it out.
    p.drawEllipse(left + shift * 0.6, 1.8, 1.8);
    p.drawEllipse(right + shift * 0.6, 1.8, 1.8);
    // smile, except when walking away (up)
    if (d != 2) {
        p.setPen(QPen(QColor(120, 60, 0), 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. From 200
        // degrees over 140 more is the lower part of the ellipse, hence a smile. It shifts by 1.5
        // when facing right or left.
        p.drawArc(QRectF(10 + shift.x() * 0.5, 15, 10, 7), 200 * 16, 140 * 16);
    }
}

QImage Player(int d)
{
    return Keyed(30, 30, [d](QPainter& p) { Figure(p, d); });
}

QImage Background()
{
    // Mostly see-through: the level's background colour shows, with a
    // faint stone pattern drawn over it.
    QImage out(40, 40, QImage::Format_RGB32);
    // Built without Keyed: whole pixels are set one by one, so there are no soft edges to cut.
    out.fill(Key);
    const QRgb speck = qRgb(96, 96, 96);
    const int dots[][2] = {{8, 9}, {9, 9}, {8, 10}, {27, 6}, {30, 25}, {31, 25}, {14, 30}, {20, 18}, {35, 34}, {4, 33}};
    for (auto& dot : dots)
        out.setPixel(dot[0], dot[1], speck);
    out.setPixel(0, 39, Key);
    return out;
}

// ---- The skin of the shipped level 5: a dark stone vault ---------------------

QImage StoneFloor()
{
    // Opaque: a skin's background is drawn whole.
    return Opaque(40, 40, [](QPainter& p) {
        p.fillRect(0, 0, 40, 40, QColor(54, 58, 70));
        p.setPen(QPen(QColor(40, 43, 52), 1));
        p.drawLine(0, 20, 40, 20);
        p.drawLine(20, 0, 20, 20);
        p.drawLine(8, 20, 8, 40);
        p.setPen(QPen(QColor(70, 75, 90), 1));
        p.drawPoint(5, 7);
        p.drawPoint(31, 12);
        p.drawPoint(14, 30);
        p.drawPoint(27, 33);
    });
}

QImage StoneWall()
{
    return Keyed(30, 30, [](QPainter& p) {
        RoundedTile(p, QColor(128, 136, 160), QColor(86, 92, 112), QColor(30, 32, 40));
        p.setPen(QPen(QColor(60, 64, 80), 1.4));
        p.drawLine(QPointF(2.5, 15), QPointF(27.5, 15));
        p.drawLine(QPointF(15, 2.5), QPointF(15, 15));
        p.drawLine(QPointF(8, 15), QPointF(8, 27.5));
        p.drawLine(QPointF(22, 15), QPointF(22, 27.5));
        p.setPen(QPen(QColor(255, 255, 255, 80), 1));
        p.drawLine(QPointF(3, 2.5), QPointF(27, 2.5));
    });
}

// ---- Window pictures --------------------------------------------------------

QImage Banner()
{
    return Opaque(430, 50, [](QPainter& p) {
        p.fillRect(0, 0, 430, 50, Qt::white);
        // a row of small crates and a title
        for (int i = 0; i < 3; ++i) {
            // The crates stand 22 apart with sides of 20, leaving gaps of 2. The middle one is
            // raised by 4 and, below, coloured green.
            QRectF r(10 + i * 22, 14 + (i == 1 ? -4 : 0), 20, 20);
            p.setPen(QPen(QColor(60, 36, 14), 1.2));
            p.setBrush(i == 1 ? QColor(90, 190, 80) : QColor(222, 160, 80));
            p.drawRoundedRect(r, 3, 3);
            p.setPen(QPen(i == 1 ? QColor(24, 92, 34) : QColor(120, 70, 22), 1.6));
            p.drawLine(r.topLeft() + QPointF(4, 4), r.bottomRight() - QPointF(4, 4));
            p.drawLine(r.topRight() + QPointF(-4, 4), r.bottomLeft() + QPointF(4, -4));
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // A size in pixels ties the text to the picture's fixed 430 by 50, whatever the screen's
        // resolution.
        font.setPixelSize(24);
        p.setFont(font);
        p.setPen(QColor(51, 168, 51));
        p.drawText(QRectF(82, 4, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tamblox"));
        font.setBold(false);
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(QColor(110, 110, 110));
        p.drawText(QRectF(83, 30, 200, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUORVANE"));
    });
}

QImage GlyphMenu()
{
    return Keyed(32, 32, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(QColor(51, 168, 51));
            p.drawRoundedRect(QRectF(4, 6 + i * 8, 5, 5), 1.5, 1.5);
            p.setBrush(QColor(70, 70, 70));
            p.drawRoundedRect(QRectF(11, 7 + i * 8, 17, 3.5), 1.5, 1.5);
        }
    });
}

QImage GlyphLog()
{
    return Keyed(32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 70), 1.5));
        p.setBrush(QColor(250, 250, 250));
        p.drawRoundedRect(QRectF(5, 3, 20, 26), 2, 2);
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(9, 8 + i * 4), QPointF(21, 8 + i * 4));
        p.setPen(QPen(QColor(20, 100, 20), 1));
        p.setBrush(QColor(51, 168, 51));
        QPainterPath play;
        play.moveTo(16, 17);
        play.lineTo(29, 23.5);
        play.lineTo(16, 30);
        play.closeSubpath();
        // Drawn last, so its fill covers the sheet's corner and the ends of the text lines.
        p.drawPath(play);
    });
}

QImage GlyphHelp()
{
    return Keyed(32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(30, 110, 30), 1.5));
        p.setBrush(QColor(51, 168, 51));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(20);
        p.setFont(font);
        p.setPen(Qt::white);
        // The text box from 3 to 29 is the square around the circle (16 plus or minus 13), so
        // centring in it centres the mark on the disc.
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QImage GlyphSave()
{
    return Keyed(32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(30, 60, 110), 1.5));
        p.setBrush(QColor(60, 110, 190));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(9, 5, 14, 9));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(8, 18, 16, 9));
        p.setBrush(QColor(60, 110, 190));
        p.drawRect(QRectF(18, 6, 3, 6));
    });
}

// ---- Icons of the desktop's menus --------------------------------------------------

// A crate drawn into a square of side s at (x, y).
void IconCrate(QPainter& p, const QRectF& r, const QColor& fill, const QColor& plank)
{
    // Widths, corners and insets all follow from the rectangle's width, so it should be square. A
    // side of 20 gives an outline of 1.25, planks of about 2.2 and an inset of 4.
    const double s = r.width();
    p.setPen(QPen(QColor(60, 36, 14), std::max(1.0, s / 16)));
    p.setBrush(fill);
    p.drawRoundedRect(r, s / 7, s / 7);
    p.setPen(QPen(plank, std::max(1.0, s / 9)));
    const double m = s / 5;
    p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
    p.drawLine(r.topRight() + QPointF(-m, m), r.bottomLeft() + QPointF(m, -m));
}

// A transparent square icon of the given size, drawn on a 64 by 64 grid.
QImage Icon(int size, const Drawing& draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawings use grid units whatever the size: for 16 pixels the factor is 0.25, so a point at
    // 64 lands on 16. Pen widths shrink along with the shapes.
    p.scale(size / 64.0, size / 64.0);
    draw(p);
    return image;
}

// The game: a green crate on its red aim between two wooden ones.
QImage GameIcon(int size)
{
    return Icon(size, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QPointF(32, 44), 14, 5);
        IconCrate(p, QRectF(2, 26, 20, 20), QColor(222, 160, 80), QColor(120, 70, 22));
        IconCrate(p, QRectF(42, 26, 20, 20), QColor(222, 160, 80), QColor(120, 70, 22));
        // Must come after the side crates: it spans x 18 to 46 and overlaps each of them by 4, so
        // it appears in front.
        IconCrate(p, QRectF(18, 10, 28, 28), QColor(90, 190, 80), QColor(24, 92, 34));
    });
}

// The editor: a wooden crate with a pencil across it.
QImage EditorIcon(int size)
{
    return Icon(size, [](QPainter& p) {
        IconCrate(p, QRectF(4, 12, 44, 44), QColor(222, 160, 80), QColor(120, 70, 22));
        // The pencil is drawn along its own vertical axis around this point. Turned by 45 degrees,
        // its tip at (0, 17) lands near (30, 34), pointing down and left into the crate, with the
        // rubber at the upper right.
        p.translate(42, 22);
        p.rotate(45);
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(QColor(255, 200, 40));
        p.drawRect(QRectF(-5, -16, 10, 24));
        p.setBrush(QColor(240, 130, 130));
        p.drawRect(QRectF(-5, -21, 10, 5));
        QPainterPath tip;
        tip.moveTo(-5, 8);
        tip.lineTo(5, 8);
        tip.lineTo(0, 17);
        tip.closeSubpath();
        p.setBrush(QColor(240, 220, 180));
        p.drawPath(tip);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    // Needed before any text is drawn, as Qt's fonts depend on it. It also removes the options Qt
    // itself understands from argc and argv, which is why the count is checked afterwards.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <data directory>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Makes the data directory as well, since mkpath creates missing parents. It has to run before
    // the first Save.
    QDir().mkpath(dir + QStringLiteral("/ui"));
    // The order must match the direction numbers used by Rotate and Figure, or files would get the
    // wrong picture.
    const char* directions[4] = {"right", "left", "up", "down"};
    bool ok = true;
    // Unlike &&, the &= still runs the right-hand side after a failure, so one unwritable file
    // does not keep the remaining pictures from being tried.
    ok &= Save(dir, QStringLiteral("background.bmp"), Background());
    ok &= Save(dir, QStringLiteral("wall.bmp"), Wall());
    ok &= Save(dir, QStringLiteral("box.bmp"), Box());
    ok &= Save(dir, QStringLiteral("aim.bmp"), Aim());
    ok &= Save(dir, QStringLiteral("goal.bmp"), Goal());
    for (int d = 0; d < 4; ++d) {
        ok &= Save(dir, QStringLiteral("player_%1.bmp").arg(QLatin1String(directions[d])), Player(d));
        ok &= Save(dir, QStringLiteral("onedir_%1.bmp").arg(QLatin1String(directions[d])), OneWay(d));
    }
    // Direction 3 is down: the same picture as player_down.bmp.
    ok &= Save(dir, QStringLiteral("player.bmp"), Player(3));
    QDir().mkpath(dir + QStringLiteral("/level05"));
    ok &= Save(dir, QStringLiteral("level05/background.bmp"), StoneFloor());
    ok &= Save(dir, QStringLiteral("level05/wall.bmp"), StoneWall());
    ok &= Save(dir, QStringLiteral("ui/banner.bmp"), Banner());
    ok &= Save(dir, QStringLiteral("ui/glyph_menu.bmp"), GlyphMenu());
    ok &= Save(dir, QStringLiteral("ui/glyph_log.bmp"), GlyphLog());
    ok &= Save(dir, QStringLiteral("ui/glyph_help.bmp"), GlyphHelp());
    ok &= Save(dir, QStringLiteral("ui/glyph_winmenu.bmp"), GlyphMenu());
    ok &= Save(dir, QStringLiteral("ui/glyph_winlog.bmp"), GlyphSave());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Both %2 markers are replaced by the one size, giving for example
        // icons/hicolor/16x16/apps/ below the data directory.
        const QString sizeDir = QStringLiteral("%1/icons/hicolor/%2x%2/apps/").arg(dir).arg(size);
        QDir().mkpath(sizeDir);
        // Saved directly as PNG, because Save would drop the alpha channel these icons rely on.
        ok &= GameIcon(size).save(sizeDir + QStringLiteral("org.quorvane.Tamblox.png"), "PNG");
        ok &= EditorIcon(size).save(sizeDir + QStringLiteral("org.quorvane.Tamblox.Editor.png"), "PNG");
    }
    return ok ? 0 : 1;
}

/*
 * Paints each picture as shapes in 16-unit coordinates and hands it out as a QIcon whose pixels
 * are made on demand. When a view asks for a size, PictureEngine takes the shorter side, has
 * render() draw the picture for it and keeps the pixmap. The disabled and selected looks are
 * derived from that pixmap by the application's style. render() sets scale and font before draw()
 * runs, so draw() needs to know nothing of the real size.
 */
#include "core/ui/icons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace darvela::icons {

namespace {

// Every picture is drawn on a 16 × 16 grid and rendered at the sizes a view asks for.
void draw(QPainter& p, Picture picture) {
    const QColor ink(0x33, 0x33, 0x33);
    // The pen's width is in grid units too: at size 32 this line is two pixels thick.
    p.setPen(QPen(ink, 1.0));
    switch (picture) {
    case Picture::Program: {
        // A cooking pot with a price tag.
        p.setBrush(QColor(0xd0, 0x60, 0x30));
        p.drawRoundedRect(QRectF(2, 6, 10, 8), 1.5, 1.5);
        p.drawLine(QPointF(1, 6), QPointF(13, 6));
        p.setBrush(QColor(0xf0, 0xd0, 0x40));
        p.drawEllipse(QRectF(10, 1, 5, 5));
        break;
    }
    case Picture::DishBase:
        p.setBrush(QColor(0x70, 0x90, 0xc0));
        p.drawEllipse(QRectF(3, 1.5, 10, 3.5));
        // The sides run from the middle of the upper ellipse, 1.5 + 1.75 = 3.25, to the middle of
        // the lower, 10.5 + 1.75 = 12.25, where both are widest.
        p.drawRect(QRectF(3, 3.25, 10, 9));
        p.drawEllipse(QRectF(3, 10.5, 10, 3.5));
        break;
    case Picture::Group:
        p.setBrush(QColor(0xf0, 0xc0, 0x50));
        // An edge at a half unit puts the one-unit pen on whole pixels at size 16: the left edge
        // at 1.5 covers 1 to 2 and stays sharp under antialiasing.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case Picture::Dish:
        // A plate seen from above.
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(QColor(0xe0, 0x90, 0x40));
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        break;
    case Picture::SemiFinished:
        p.setBrush(QColor(0xa0, 0xc0, 0x70));
        p.drawRoundedRect(QRectF(2.5, 5.5, 11, 7), 2, 2);
        p.drawLine(QPointF(5, 5.5), QPointF(5, 3));
        p.drawLine(QPointF(11, 5.5), QPointF(11, 3));
        break;
    case Picture::Product:
        // A leaf.
        p.setBrush(QColor(0x50, 0xa0, 0x50));
        {
            // The inner braces end the path's scope before the next case label, as a switch may
            // not jump past its initialisation.
            QPainterPath leaf(QPointF(3, 13));
            leaf.cubicTo(QPointF(3, 4), QPointF(9, 2), QPointF(14, 2));
            leaf.cubicTo(QPointF(14, 8), QPointF(11, 13), QPointF(3, 13));
            p.drawPath(leaf);
        }
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        break;
    case Picture::Menu:
        p.setBrush(QColor(0xfa, 0xf5, 0xe6));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (double y : {4.5, 7.5, 10.5})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case Picture::MenuGroup:
        p.setBrush(QColor(0xc0, 0xa0, 0xd0));
        p.drawRect(QRectF(2.5, 3.5, 11, 3));
        p.drawRect(QRectF(2.5, 9.5, 11, 3));
        break;
    case Picture::Save:
        p.setBrush(QColor(0x40, 0x60, 0xa0));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 7, 4));
        break;
    case Picture::Clear:
        // The pen need not be put back afterwards, since render() makes a new painter for each
        // picture.
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 2.0));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    case Picture::Spreadsheet:
        p.setBrush(QColor(0xe6, 0xf2, 0xe6));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        // The frame is already drawn in the common ink, so only the ruling turns green.
        p.setPen(QPen(QColor(0x30, 0x80, 0x30), 1.0));
        for (double y : {6.0, 9.5})
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
        break;
    case Picture::Folder:
        p.setBrush(QColor(0xe8, 0xb8, 0x48));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 3, 5, 1.5));
        break;
    case Picture::Add:
    case Picture::Remove:
        p.setPen(QPen(picture == Picture::Add ? QColor(0x30, 0x90, 0x30) : QColor(0xc0, 0x30, 0x30),
                      2.5));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        if (picture == Picture::Add)
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
        break;
    case Picture::Up:
    case Picture::Down: {
        p.setBrush(QColor(0x40, 0x70, 0xb0));
        const bool up = picture == Picture::Up;
        // The two triangles mirror each other about y = 8: tips at 3 and 13, bases at 11 and 5.
        const QPointF tri[3] = {QPointF(8, up ? 3 : 13), QPointF(3, up ? 11 : 5),
                                QPointF(13, up ? 11 : 5)};
        p.drawPolygon(tri, 3);
        break;
    }
    case Picture::Price:
        p.setBrush(QColor(0xf0, 0xd0, 0x40));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.drawText(QRectF(2.5, 2.5, 11, 11), Qt::AlignCenter, QStringLiteral("₽"));
        break;
    }
}

QPixmap render(Picture picture, int size) {
    QPixmap pm(size, size);
    // A new pixmap's content is undefined, so it is cleared before the shapes, which leave parts
    // of it uncovered.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    QFont f = p.font();
    // Set in pixels, not points, the font scales with the grid alone: at size 24 the factor is 1.5
    // and the 9 becomes 13.5.
    f.setPixelSize(9);
    p.setFont(f);
    draw(p, picture);
    return pm;
}

// Draws a picture only when a view paints it, at the size asked, once per size. A tree of a
// thousand dishes gives each item an icon, and drawing five sizes of each up front made opening
// a large group take half a second.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(Picture picture) : picture_(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // A request of 24 × 16 is drawn at 16. The lower bound of 1 keeps an empty request from
        // making a null pixmap, which cannot be painted on.
        const int side = std::max(1, std::min(size.width(), size.height()));
        auto it = drawn_.find(side);
        if (it == drawn_.end())
            it = drawn_.insert(side, render(picture_, side));
        // Only the normal look is kept; the others are generated at each request and so follow a
        // changed palette or style.
        if (mode == QIcon::Normal || mode == QIcon::Active)
            return *it;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, *it, &option);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The same side as in pixmap(), so that QIcon aligns a square in an oblong cell and
        // paint() does not stretch the picture.
        const int side = std::max(1, std::min(size.width(), size.height()));
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // These are sizes to offer, not a limit: pixmap() draws any other side as well.
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }
    QIconEngine* clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("darvela-picture"); }

private:
    Picture picture_;
    // Side in pixels to the picture in its normal look.
    QHash<int, QPixmap> drawn_;
};

} // namespace

QIcon icon(Picture picture) {
    // The QIcon owns the engine and its copies share it, drawn sizes included; another call starts
    // with an engine that has drawn nothing.
    return QIcon(new PictureEngine(picture));
}

} // namespace darvela::icons

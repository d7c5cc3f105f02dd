/*
 * Draws the four node pictures with QPainter on a 16-unit grid that is scaled to the size asked
 * for. It also makes the icons that pair a normal picture with a selected one. pixmap picks the
 * drawing from the image number, and icon builds each pair once per object, at 16 and 32 pixels,
 * then keeps it in a hash.
 */
#include "codes/TreeNodeImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every picture is drawn on a 16 x 16 grid and scaled to the size asked for.
void drawRoot(QPainter& p) {
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1));
    p.setBrush(QColor(0x3a, 0x7b, 0xd5));
    // Half-unit coordinates with a one-unit pen put the strokes on pixel centres at 16 pixels, so
    // the edges stay sharp.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(5, 4.5), QPointF(5, 11.5));
    p.drawLine(QPointF(5, 6), QPointF(11.5, 6));
    p.drawLine(QPointF(5, 11), QPointF(11.5, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(5, 4.5), 1.6, 1.6);
}

// The outline of the back panel, tab included, is drawn first; the lighter front panel then covers
// its lower part.
void drawFolder(QPainter& p) {
    p.setPen(QPen(QColor(0xa0, 0x76, 0x10), 1));
    p.setBrush(QColor(0xf2, 0xc2, 0x4a));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfb, 0xd8, 0x6e));
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// The outline has its top-right corner cut off; the two lines at the end draw the folded corner.
void drawPage(QPainter& p, const QColor& fill, const QColor& border) {
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(12.5, 4);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 4));
    p.drawLine(QPointF(10, 4), QPointF(12.5, 4));
}

void drawLeaf(QPainter& p) {
    drawPage(p, Qt::white, QColor(0x70, 0x78, 0x84));
    p.setPen(QPen(QColor(0xa8, 0xb0, 0xbc), 1));
    // Four grey rows standing for lines of text.
    for (const qreal y : {6.5, 8.5, 10.5, 12.5})
        p.drawLine(QPointF(5, y), QPointF(11, y));
}

void drawSelectedLeaf(QPainter& p) {
    drawPage(p, QColor(0xe3, 0xf4, 0xe1), QColor(0x2e, 0x7d, 0x32));
    // A green check mark with rounded ends, drawn over the tinted page.
    p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(5, 9), QPointF(7.3, 11.5));
    p.drawLine(QPointF(7.3, 11.5), QPointF(11, 6));
}

} // namespace

QPixmap TreeNodeImages::pixmap(int image, int size) {
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the pixmap: at size 32 every unit becomes two pixels.
    p.scale(size / 16.0, size / 16.0);
    switch (image) {
    case Root:
        drawRoot(p);
        break;
    case Folder:
        drawFolder(p);
        break;
    case SelectedLeaf:
        drawSelectedLeaf(p);
        break;
    // Leaf, and any number the enum lacks, draws the plain page.
    default:
        drawLeaf(p);
        break;
    }
    return out;
}

QIcon TreeNodeImages::icon(int normal, int selected) const {
    // Unique while selected is below 16: Folder with SelectedLeaf gives 1 * 16 + 3 = 19.
    const int key = normal * 16 + selected;
    auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return *found;
    QIcon icon;
    // Two sizes let QIcon pick the nearer pixmap for small and high-density displays.
    for (const int size : {16, 32}) {
        icon.addPixmap(pixmap(normal, size), QIcon::Normal);
        icon.addPixmap(pixmap(selected, size), QIcon::Selected);
    }
    // m_icons is mutable, so this const method can fill the cache.
    m_icons.insert(key, icon);
    return icon;
}

/*
 * Builds the 80-pixel icons of the picture view on a fresh image filled with the button-face
 * colour. make() loads the file, or takes the fixed placeholder for a ".gif". It fits the picture
 * into the 64 by 64 square with placeInSquare and draws it between the outer and the inner frame.
 * missingIcon() draws the same two frames around a red cross instead of a picture.
 */
#include "details/PictureThumbnail.h"

#include "app/Frame3D.h"
#include "app/ImageFiles.h"

#include <QFileInfo>
#include <QPainter>

namespace {

bool isGifFile(const QString& path) {
    // The suffix is compared without regard to case, so "anim.GIF" also counts. A name without a
    // dot has an empty suffix and never matches.
    return QFileInfo(path).suffix().compare(QStringLiteral("gif"), Qt::CaseInsensitive) == 0;
}

// The rectangle of the 64 by 64 square the picture takes, keeping its proportions and centred.
QRect placeInSquare(QSize size) {
    const int side = PictureThumbnail::pictureSize;
    // Worked example: 200 by 100 scales to 64 by 32, giving left 8 and top 8 + (64 - 32) / 2 = 24.
    size.scale(side, side, Qt::KeepAspectRatio);
    // A very thin picture such as 1000 by 1 scales to 64 by 0; widening to at least one pixel
    // keeps it drawn.
    size = size.expandedTo(QSize(1, 1));
    const int left = PictureThumbnail::pictureOffset + (side - size.width()) / 2;
    const int top = PictureThumbnail::pictureOffset + (side - size.height()) / 2;
    return QRect(QPoint(left, top), size);
}

} // namespace

// The shapes use the 64-pixel square's own coordinates. The hill reaching x -4 is clipped at the
// edge, and the film holes start at x 3, 13, …, 63.
QImage PictureThumbnail::gifPlaceholder() {
    // A landscape, drawn without text so that it needs no fonts: sky, sun, two hills and a band of
    // film holes along the bottom for an animated picture.
    QImage image(pictureSize, pictureSize, QImage::Format_RGB32);
    image.fill(QColor(222, 234, 248));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 190, 60));
    painter.drawEllipse(QPointF(46, 16), 7, 7);
    painter.setBrush(QColor(110, 170, 100));
    painter.drawPolygon(QPolygonF({QPointF(-4, 52), QPointF(20, 26), QPointF(44, 52)}));
    painter.setBrush(QColor(70, 130, 80));
    painter.drawPolygon(QPolygonF({QPointF(20, 52), QPointF(42, 32), QPointF(68, 52)}));
    painter.setBrush(QColor(60, 66, 80));
    painter.drawRect(QRectF(0, 52, 64, 12));
    painter.setBrush(QColor(236, 236, 236));
    for (int x = 3; x < pictureSize; x += 10)
        painter.drawRect(QRectF(x, 55, 5, 6));
    return image;
}

QImage PictureThumbnail::missingIcon(QColor buttonFace) {
    QImage icon(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(buttonFace);
    QPainter painter(&icon);
    Frame3D::draw(painter, 0, 0, 1, iconSize, iconSize);
    // The inner frame starts one pixel before the square at 8 and is two pixels larger, so it
    // encloses the square from 8 to 71.
    const int frame = pictureOffset - 1;
    Frame3D::draw(painter, frame, frame, 2, pictureSize + 2, pictureSize + 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(190, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
    // near is 22 and far is 58, so the cross stays 14 pixels in from each side of the square.
    const int near = pictureOffset + 14;
    const int far = pictureOffset + pictureSize - 14;
    painter.drawLine(near, near, far, far);
    painter.drawLine(near, far, far, near);
    return icon;
}

QImage PictureThumbnail::make(const QString& path, QColor buttonFace, bool* ok) {
    // A ".gif" path never touches the file, so even a missing ".gif" yields an icon and *ok true.
    const QImage picture = isGifFile(path) ? gifPlaceholder() : ImageFiles::load(path);
    // *ok is set before the early return so a caller also learns of failure.
    if (ok)
        *ok = !picture.isNull();
    if (picture.isNull())
        return {};

    QImage icon(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(buttonFace);
    QPainter painter(&icon);
    Frame3D::draw(painter, 0, 0, 1, iconSize, iconSize);
    // drawImage scales the picture into the target rectangle; smooth filtering softens the
    // reduction.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placeInSquare(picture.size()), picture);
    const int frame = pictureOffset - 1;
    // Drawn after the picture, the inner frame is never covered by picture pixels.
    Frame3D::draw(painter, frame, frame, 2, pictureSize + 2, pictureSize + 2);
    return icon;
}

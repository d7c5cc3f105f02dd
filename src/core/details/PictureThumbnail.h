#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The icon that stands for a stored picture in the item's picture view: 80 by 80 pixels in the
// button-face colour with a raised frame, and the picture scaled so that its longer side is 64 pixels,
// centred in the 64 by 64 square at 8,8 inside a sunken frame. A ".gif" file is not read: a fixed
// placeholder stands for it.
namespace PictureThumbnail {

constexpr int iconSize = 80;
constexpr int pictureSize = 64;
constexpr int pictureOffset = 8;

// The icon of the picture file; a null image, and *ok false, when the file cannot be read.
QImage make(const QString& path, QColor buttonFace, bool* ok = nullptr);

// The picture that stands for a ".gif" file.
QImage gifPlaceholder();

// The icon of a picture row whose stored path lies outside the images folder: the file is never read,
// the icon (a crossed-out square, without text so that it needs no fonts) lets the row be selected and
// removed.
QImage missingIcon(QColor buttonFace);

} // namespace PictureThumbnail

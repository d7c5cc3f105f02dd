/*
 * Recognises JPEG files by extension only, and loads images with auto-transform on, so orientation
 * metadata rotates the result.
 */
#include "app/ImageFiles.h"

#include <QFileInfo>
#include <QImageReader>

bool ImageFiles::isJpegFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
}

QImage ImageFiles::load(const QString& fileName) {
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    return reader.read();
}

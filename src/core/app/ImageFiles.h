#pragma once

#include <QImage>
#include <QString>

// Picture files of the item records.
namespace ImageFiles {

// True when the extension, in any letter case, is ".jpg" or ".jpeg".
bool isJpegFile(const QString& fileName);

// Reads a picture file into an image; a null image when the file cannot be read.
QImage load(const QString& fileName);

} // namespace ImageFiles

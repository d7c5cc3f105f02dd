#pragma once

#include <QString>

// One stored picture of an item (t_imageREC).
struct PictureRecord {
    qint64 id = 0;     // F_ID
    qint64 mainId = 0; // F_mainID, the item's link key
    QString name;      // F_FileName, the caption of its thumbnail
    QString path;      // F_imagePath, the stored copy
    QString extension; // F_FileExt, with the dot, as the source file's name wrote it
};

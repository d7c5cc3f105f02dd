#pragma once

#include <QListWidget>

class QPixmap;

// The thumbnails of an item's pictures: 80 × 80 icons laid out 90 pixels apart across and 120 down,
// each captioned with the picture's name and remembering the key of its picture row. Captions are not
// edited in place.
class PictureView : public QListWidget {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    void addThumbnail(const QPixmap& icon, const QString& caption, qint64 pictureId);
    // The key of the selected thumbnail's picture; 0 when none is selected.
    qint64 selectedId() const;
    // Selects the thumbnail of that picture, when it is shown.
    void selectId(qint64 pictureId);

Q_SIGNALS:
    void thumbnailDoubleClicked();
};

/*
 * A list widget in icon mode that stores each thumbnail's picture key under a private data role.
 * selectedId and selectId translate between the selection and those keys. A double click on an
 * item is passed on as thumbnailDoubleClicked.
 */
#include "main/PictureView.h"

#include <QPixmap>

namespace {
// The data role under which each item keeps its picture key.
constexpr int IdRole = Qt::UserRole + 1;
}

PictureView::PictureView(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setIconSize(QSize(80, 80));
    setGridSize(QSize(90, 120));
    // Static movement stops items being dragged, and Adjust lays them out again whenever the view
    // is resized.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setWordWrap(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListWidget::itemDoubleClicked, this, &PictureView::thumbnailDoubleClicked);
}

void PictureView::addThumbnail(const QPixmap& icon, const QString& caption, qint64 pictureId) {
    auto* item = new QListWidgetItem(QIcon(icon), caption, this);
    item->setData(IdRole, pictureId);
    item->setToolTip(caption);
}

qint64 PictureView::selectedId() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    // Single selection means first() is the only selected item; no selection gives 0.
    return selected.isEmpty() ? 0 : selected.first()->data(IdRole).toLongLong();
}

void PictureView::selectId(qint64 pictureId) {
    for (int i = 0; i < count(); ++i) {
        // A linear search by key. When no item has the key, the current item stays as it was.
        if (item(i)->data(IdRole).toLongLong() == pictureId) {
            setCurrentItem(item(i));
            return;
        }
    }
}

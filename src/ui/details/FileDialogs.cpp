/*
 * Thin wrappers over QFileDialog's static dialogs, each opening in the dialog's default folder and
 * giving back an empty name when nothing is chosen.
 */
#include "details/FileDialogs.h"

#include <QFileDialog>

QString FileDialogs::openFile(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString FileDialogs::pictureFilter() {
    return QStringLiteral(
        "图片文件(*.jpg *.jpeg *.png *.bmp *.gif);;JPEG 图片(*.jpg *.jpeg);;PNG 图片(*.png);;"
        "位图(*.bmp);;GIF 图片(*.gif)");
}

QString FileDialogs::saveFile(QWidget* parent, const QString& title, const QStringList& filters,
                              int* filterIndex) {
    QString chosenFilter;
    const QString file = QFileDialog::getSaveFileName(parent, title, QString(),
                                                      filters.join(QStringLiteral(";;")), &chosenFilter);
    if (filterIndex)
        *filterIndex = std::max<int>(0, int(filters.indexOf(chosenFilter)));
    return file;
}

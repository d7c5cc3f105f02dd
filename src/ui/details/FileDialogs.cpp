#include "details/FileDialogs.h"

#include <QFileDialog>

QString FileDialogs::openFile(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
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

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// How the item's detail windows ask the operator for a file. The windows hold these as replaceable
// functions, so that tests can answer instead of a dialog.
namespace FileDialogs {

// Returns the chosen existing file, or empty when the dialog was cancelled.
using OpenFile = std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;
// Returns the chosen file name and, in *filterIndex, which of the filters was chosen (0-based);
// empty when cancelled.
using SaveFile = std::function<QString(QWidget* parent, const QString& title, const QStringList& filters,
                                       int* filterIndex)>;

// The platform's file dialogs. A filter is written as Qt writes them, e.g. "Images (*.bmp *.jpg)",
// several joined by ";;".
QString openFile(QWidget* parent, const QString& title, const QString& filter);
// The filters for choosing a picture: every format the program shows first, then each alone.
QString pictureFilter();
QString saveFile(QWidget* parent, const QString& title, const QStringList& filters, int* filterIndex);

} // namespace FileDialogs

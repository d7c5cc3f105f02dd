#pragma once

#include <QString>

#include <initializer_list>

class QLabel;
class QToolButton;
class QWidget;

// The small pieces the edit and query forms build their field grids from.
namespace FormCells {

// A right-aligned label for the box, whose shortcut focuses the buddy.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent);
// The "…" button beside a box that opens a chooser; it never takes the focus from the box.
QToolButton* pickButton(const QString& tip, QWidget* parent);
// The box with other widgets at its right end, as one cell of a grid; the box stretches by
// boxStretch, each other widget by besideStretch.
QWidget* joined(QWidget* box, std::initializer_list<QWidget*> beside, QWidget* parent, int boxStretch = 1,
                int besideStretch = 0);

} // namespace FormCells

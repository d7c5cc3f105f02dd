/*
 * Makes the labels, chooser buttons and joined cells of form grids. Each new widget is a child of
 * the given parent, and joined moves the box and its companions into a new container.
 */
#include "common/FormCells.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace FormCells {

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBuddy(buddy);
    return caption;
}

QToolButton* pickButton(const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("…"));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* joined(QWidget* box, std::initializer_list<QWidget*> beside, QWidget* parent, int boxStretch,
                int besideStretch) {
    auto* cell = new QWidget(parent);
    auto* layout = new QHBoxLayout(cell);
    // Zero margins line the joined cell up with plain boxes in the same grid column.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The box and its companions become children of the cell, so deleting the cell deletes them.
    box->setParent(cell);
    layout->addWidget(box, boxStretch);
    for (QWidget* widget : beside) {
        widget->setParent(cell);
        layout->addWidget(widget, besideStretch);
    }
    return cell;
}

} // namespace FormCells

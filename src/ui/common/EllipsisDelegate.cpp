/*
 * Splits each cell into a text part and a button square at its right edge. paint draws the
 * background under the whole cell, the text in the left part, and a raised face with "…" in the
 * square. updateEditorGeometry keeps the editor out of the square, and editorEvent takes left
 * clicks on it. All three get the square from buttonRect, so they agree on where it lies.
 */
#include "common/EllipsisDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

QRect EllipsisDelegate::buttonRect(const QRect& cell) {
    // The square is the cell height plus two pixels wide, but no wider than the cell. A 100×20
    // cell starting at x 0 gets x 78 to 99; a cell only 15 wide is all button.
    const int width = std::min(cell.height() + 2, cell.width());
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

void EllipsisDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    QStyle* style = styleOf(option);
    // The background is drawn over the full cell first, so a selection highlight also runs under
    // the button.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, option.widget);

    const QRect button = buttonRect(option.rect);
    QStyleOptionViewItem text(option);
    // The text stops one pixel left of the button, so long text is cut before the button and does
    // not run under it.
    text.rect.setRight(button.left() - 1);
    QStyledItemDelegate::paint(painter, text, index);

    QStyleOptionButton face;
    face.rect = button;
    face.state = QStyle::State_Enabled | QStyle::State_Raised;
    face.palette = option.palette;
    style->drawPrimitive(QStyle::PE_PanelButtonBevel, &face, painter, option.widget);
    // Saving and restoring the painter keeps the pen change from reaching later painting.
    painter->save();
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("…"));
    painter->restore();
}

void EllipsisDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QStyleOptionViewItem narrowed(option);
    narrowed.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::updateEditorGeometry(editor, narrowed, index);
}

bool EllipsisDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // A double-click on the button is taken too, so it cannot start an edit. Presses, and clicks
    // outside the button, go to the base class.
    if (release || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            buttonRect(option.rect).contains(mouse->position().toPoint())) {
            // Only the release emits, so a single click reports the cell once.
            if (release)
                Q_EMIT buttonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

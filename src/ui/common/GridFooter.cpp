/*
 * Paints a footer strip under a table view. Each visible column gets a cell at the same horizontal
 * place as its header section, showing the model's footer text. Positions are read straight from
 * the header on every paint. For that reason the constructor repaints on header resizes, moves and
 * count changes, on horizontal scrolling, and on the model's footer, header and reset signals.
 */
#include "common/GridFooter.h"

#include "common/GridColumnModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView& view, GridColumnModel& model, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(model) {
    auto repaint = [this] { update(); };
    QHeaderView* header = view.horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(&model, &GridColumnModel::footerChanged, this, repaint);
    connect(&model, &QAbstractItemModel::headerDataChanged, this, repaint);
    connect(&model, &QAbstractItemModel::modelReset, this, repaint);
}

// Width 0 leaves the width to the layout; the height fits one line of text plus 8 pixels.
QSize GridFooter::sizeHint() const {
    return {0, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());

    // The cells line up with the rows' viewport, which starts right of the row indicator.
    const QWidget* viewport = m_view.viewport();
    // The viewport's x offset inside this footer, found by mapping both origins into the window;
    // when the rows' viewport starts 40 pixels right of the footer's left edge, left is 40.
    const int left = viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    if (left > 0)
        painter.drawLine(left - 1, 0, left - 1, height());
    painter.setClipRect(left, 0, viewport->width(), height());

    const QHeaderView* header = m_view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        // sectionViewportPosition already takes off the scroll. A section at -30 with left 40
        // starts at x 10, and the clip hides its part left of 40.
        const QRect cell(left + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                         height());
        if (cell.right() < left || cell.left() > left + viewport->width())
            continue;
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());

        const QString text = m_model.footerText(column);
        if (text.isEmpty())
            continue;
        // An explicit column alignment wins; otherwise sums are right-aligned and other texts
        // left-aligned.
        Qt::Alignment align = Qt::AlignLeft;
        switch (m_model.columns().at(column).alignment) {
        case GridColumn::Centre:
            align = Qt::AlignHCenter;
            break;
        case GridColumn::Right:
            align = Qt::AlignRight;
            break;
        case GridColumn::Left:
            break;
        default:
            if (m_model.columns().at(column).footerType == GridColumn::Sum)
                align = Qt::AlignRight;
        }
        const QRect inner = cell.adjusted(4, 1, -4, 0);
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.drawText(inner, int(align | Qt::AlignVCenter),
                         fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
    }
}

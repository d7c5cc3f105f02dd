/*
 * Keeps a title and slices, and repaints after each change. Painting goes to PieChartPainter on a
 * white background.
 */
#include "report/PieChartView.h"

#include "report/PieChartPainter.h"

#include <QPainter>

PieChartView::PieChartView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void PieChartView::setTitle(const QString& title) {
    m_title = title;
    update();
}

void PieChartView::setSlices(const QList<PieSlices::Slice>& slices) {
    m_slices = slices;
    update();
}

void PieChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The chart's area is the widget inset by 12 pixels at left, right and bottom and by 8 at the
    // top.
    PieChartPainter::paint(painter, QRectF(rect()).adjusted(12, 8, -12, -12), m_slices, font(), m_title);
}

/*
 * Shows one page of a prepared report in a scroll area; the view keeps the report pointer without
 * deleting it. dotsPerMm turns the fit mode into a scale, and pageSize turns the paper's
 * millimetres into pixels with that scale. updateScrollBars sizes the scroll ranges to the page
 * plus its grey gap. paintEvent centres the page and draws it through ReportPagePainter at the
 * same scale.
 */
#include "report/ReportPageView.h"

#include "report/PreparedReport.h"
#include "report/ReportPagePainter.h"

#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int Gap = 12; // pixels of grey around the page
}

ReportPageView::ReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void ReportPageView::setReport(const PreparedReport* report) {
    m_report = report;
    m_page = 0;
    updateScrollBars();
    viewport()->update();
}

void ReportPageView::setPage(int index) {
    m_page = index;
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void ReportPageView::setZoom(Fit fit, int percent) {
    m_fit = fit;
    // The percent is kept within 10 to 800, so a request for 1000 becomes 800.
    m_percent = std::clamp(percent, 10, 800);
    updateScrollBars();
    viewport()->update();
}

double ReportPageView::dotsPerMm() const {
    // With no report or no paper size, the scale falls back to one pixel a millimetre.
    if (!m_report || m_report->paperSize().isEmpty())
        return 1;
    const QSizeF paper = m_report->paperSize();
    const QSize area = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    switch (m_fit) {
    case Fit::WholePage:
        // For example, a 824x624 viewport leaves an 800x600 area; A4 at 210x297 mm gives min(3.81,
        // 2.02), so 2.02 pixels a millimetre. The 0.1 floor keeps the scale positive when the
        // viewport is smaller than the gaps.
        return std::max(0.1, std::min(area.width() / paper.width(), area.height() / paper.height()));
    case Fit::PageWidth:
        return std::max(0.1, area.width() / paper.width());
    case Fit::Percent:
        break;
    }
    // At 96 logical dpi and 100%, the scale is 3.78 pixels a millimetre, so a 210 mm page is about
    // 794 pixels wide.
    return logicalDpiX() / 25.4 * m_percent / 100.0;
}

QSize ReportPageView::pageSize() const {
    if (!m_report)
        return {};
    const double scale = dotsPerMm();
    return QSize(qRound(m_report->paperSize().width() * scale),
                 qRound(m_report->paperSize().height() * scale));
}

void ReportPageView::updateScrollBars() {
    const QSize page = pageSize() + QSize(2 * Gap, 2 * Gap);
    const QSize area = viewport()->size();
    // The range is the page plus both gaps minus the viewport, and it is zero when the page fits.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, page.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // In the fit modes the scale depends on the viewport's size, so a resize must recompute the
    // ranges.
    updateScrollBars();
}

void ReportPageView::paintEvent(QPaintEvent*) {
    // An out-of-range page leaves only the auto-filled dark background.
    if (!m_report || m_page < 0 || m_page >= m_report->pageCount())
        return;
    QPainter painter(viewport());
    const QSize page = pageSize();
    // A page narrower than the viewport is centred; a wider one starts at Gap and follows the
    // scroll bar.
    const int x = std::max(Gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int y = Gap - verticalScrollBar()->value();
    const QRect paper(x, y, page.width(), page.height());
    // A translucent shadow, offset 3 pixels, is drawn before the white paper covers most of it.
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(paper, Qt::white);
    // The page painter draws from the paper's top-left corner.
    painter.translate(x, y);
    ReportPagePainter::paint(painter, m_report->page(m_page), m_report->pageCount(), dotsPerMm());
}

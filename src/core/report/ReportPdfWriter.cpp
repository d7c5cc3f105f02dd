/*
 * Writes a range of a prepared report's pages to PDF through the same page painter the other
 * outputs use. The resolution is set so that one PDF unit is one report unit. The file is written
 * at the SafeFileTarget's temporary path and committed only after the painter has finished. Every
 * failure path sets m_error and returns false.
 */
#include "report/ReportPdfWriter.h"

#include "report/PreparedReport.h"
#include "report/ReportPagePainter.h"
#include "report/ReportTextMetrics.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

bool ReportPdfWriter::write(const PreparedReport& report, const QString& path,
                            SafeFileTarget::Existing existing, int first, int last) {
    m_error.clear();
    const int pages = report.pageCount();
    // A last of 0, a negative last, or one past the end means the final page. For example, with 10
    // pages, first 3 and last 0 give pages 3 to 10.
    if (last <= 0 || last > pages)
        last = pages;
    first = std::max(first, 1);
    if (first > last) {
        m_error = QStringLiteral("报表没有要输出的页。");
        return false;
    }
    SafeFileTarget target(path, existing);
    if (!target.prepare()) {
        m_error = target.errorString();
        return false;
    }
    {
        QPdfWriter pdf(target.temporaryPath());
        pdf.setResolution(static_cast<int>(ReportTextMetrics::Resolution));
        // The paper size comes from the report in millimetres, with zero margins, so the painter's
        // origin is the paper's corner as ReportPagePainter expects.
        pdf.setPageSize(QPageSize(report.paperSize(), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(QStringLiteral("trsets"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            m_error = QStringLiteral("无法写入 PDF 文件“%1”。").arg(path);
            return false;
        }
        for (int page = first; page <= last; ++page) {
            if (page > first)
                pdf.newPage();
            // The whole report's page count is passed, not the range's, so page-count marks stay
            // right when only some pages are written.
            ReportPagePainter::paint(painter, report.page(page - 1), pages, ReportTextMetrics::UnitsPerMm);
            // Progress counts pages within the range. A false return ends the painter and discards
            // the temporary file.
            if (m_progress && !m_progress(page - first + 1, last - first + 1)) {
                painter.end();
                target.discard();
                m_error = QStringLiteral("已取消。");
                return false;
            }
        }
        if (!painter.end()) {
            m_error = QStringLiteral("无法写入 PDF 文件“%1”。").arg(path);
            return false;
        }
    }
    if (!target.commit()) {
        m_error = target.errorString();
        return false;
    }
    return true;
}

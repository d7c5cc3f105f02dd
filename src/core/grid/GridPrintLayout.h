#pragma once

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPageLayout>
#include <QString>

class GridContent;
class QPagedPaintDevice;
class QPainter;

// The printed pages of a grid: an optional page header (left), the title once at the top, the
// column titles on every page, the rows, a footer row (fixed texts and sums) after the last row when
// a column has one, and a page footer with the page number in the middle and the footer text at the
// right. The visible columns share the page width in proportion to their grid widths. Everything is
// laid out in units of a fixed resolution with text measured there, so the pages come out the same
// on every printer, on screen and in PDF.
class GridPrintLayout {
public:
    // Dots per inch of the layout's units.
    static constexpr int Resolution = 600;

    struct Texts {
        QString title;
        QString header;
        QString footer;
    };

    struct Page {
        int firstRow = 0;
        int rowCount = 0;
        bool footerRow = false;
    };

    // The content must outlive the layout.
    GridPrintLayout(const GridContent& content, const Texts& texts, const QPageLayout& pageLayout);

    // The page footer text of a footer argument: "date" becomes "打印日期：" + the day written
    // "yyyy年MM月dd日"; any other text stays as it is.
    static QString footerText(const QString& footer, const QDate& today);
    // A4 portrait with 15 mm margins.
    static QPageLayout defaultPageLayout();
    // Lays the content out for the device's page layout and paints every page on it; false when the
    // device cannot be painted on (for example a PDF file that cannot be written) or when the rows
    // cannot be read (GridContent::readError()): painting stops after the page where reading failed,
    // so no page after it holds rows read as empty.
    static bool print(const GridContent& content, const Texts& texts, QPagedPaintDevice& device);

    const QList<Page>& pages() const { return m_pages; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }

    // Paints one page; the painter's origin must be the top left corner of the printable area.
    void paintPage(QPainter& painter, int page) const;

private:
    void paginate();
    void paintRow(QPainter& painter, double y, int row) const;
    void paintBand(QPainter& painter, double y, bool titles) const;
    void paintCell(QPainter& painter, const QRectF& cell, const QString& text, Qt::Alignment alignment,
                   const QFontMetricsF& metrics) const;
    void paintGridLines(QPainter& painter, double top, double bottom) const;

    const GridContent& m_content;
    Texts m_texts;
    double m_width = 0;
    double m_height = 0;
    QFont m_bodyFont;
    QFont m_boldFont;
    QFont m_titleFont;
    QFontMetricsF m_body;
    QFontMetricsF m_bold;
    QFontMetricsF m_title;
    double m_rowHeight = 0;
    double m_padding = 0;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    double m_titleHeight = 0;
    QList<int> m_visible;    // grid columns printed, in order
    QList<double> m_columnX; // left edge of each printed column, then the right edge of the last
    QList<Page> m_pages;
};

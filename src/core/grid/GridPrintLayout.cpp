/*
 * Lays out grid contents as printed pages and paints them. The constructor measures fonts on a
 * fixed-resolution image and converts the printable page to those units. It then splits the width
 * among the visible columns in proportion to their widths and calls paginate() to decide which
 * rows each page holds. print() builds a layout from the device's page layout and paints the pages
 * in order. paintPage() draws the header, the title on the first page only, a caption band, the
 * rows, an optional footer band, the grid lines and the page number, all in layout units scaled to
 * the device.
 */
#include "grid/GridPrintLayout.h"

#include "grid/GridContent.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <numeric>

namespace {

constexpr double BodyPoints = 9;
constexpr double TitlePoints = 14;
const QColor bandColour(232, 232, 232);

// An inch is 25.4 mm, so 25.4 mm becomes Resolution units.
double fromMillimetres(double mm) {
    return mm * GridPrintLayout::Resolution / 25.4;
}

// An image at the layout's resolution: text is measured on it, never on the output device.
const QPaintDevice* measuringDevice() {
    // Dots per metre are Resolution divided by 0.0254 metres per inch, so the image's DPI equals
    // Resolution and text measures in layout units. The image is built once and shared.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = qRound(GridPrintLayout::Resolution / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

// Point sizes become layout pixels: 9 points is 9/72 of an inch, so the body font is Resolution/8
// pixels.
QFont layoutFont(double points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")});
    // Pixels of the layout's units, so that the size follows the painter's scale on any device.
    font.setPixelSize(qRound(points * GridPrintLayout::Resolution / 72.0));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping Latin text keeps the glyphs the font maps its characters to, so that text
    // copied from a PDF reads as printed (shaped digits after letters lose their characters there).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Replaces line breaks and tabs with spaces, so every cell, header and footer is elided on a
// single line.
QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

// The colour of a model's colour role (a brush or a colour); invalid when the model gives none.
QColor colourOf(const QVariant& value) {
    // Anything that is neither a brush nor a colour, including an invalid variant, gives an
    // invalid QColor, which callers treat as no colour.
    if (value.typeId() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    return value.value<QColor>();
}

} // namespace

GridPrintLayout::GridPrintLayout(const GridContent& content, const Texts& texts,
                                 const QPageLayout& pageLayout)
    : m_content(content), m_texts(texts), m_bodyFont(layoutFont(BodyPoints, false)),
      m_boldFont(layoutFont(BodyPoints, true)), m_titleFont(layoutFont(TitlePoints, true)),
      m_body(m_bodyFont, measuringDevice()), m_bold(m_boldFont, measuringDevice()),
      m_title(m_titleFont, measuringDevice()) {
    // The printable rectangle leaves out the margins; all later sizes are in layout units.
    const QRectF printable = pageLayout.paintRect(QPageLayout::Millimeter);
    m_width = fromMillimetres(printable.width());
    m_height = fromMillimetres(printable.height());
    m_padding = fromMillimetres(1.0);
    // A row is one body line plus 1.6 mm, rounded up to whole units.
    m_rowHeight = std::ceil(m_body.height() + fromMillimetres(1.6));
    // A blank header takes no space at all.
    m_headerHeight =
        m_texts.header.trimmed().isEmpty() ? 0 : std::ceil(m_body.height() + fromMillimetres(2.0));
    m_footerHeight = std::ceil(m_body.height() + fromMillimetres(2.0));
    // The title area is a blank body line, the title line, and one more body line below it.
    m_titleHeight = std::ceil(2 * m_body.height() + m_title.height());

    const GridColumns& columns = m_content.columns();
    double total = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).visible) {
            m_visible.append(i);
            // Negative widths count as zero.
            total += std::max(columns.at(i).width, 0);
        }
    }
    double x = 0;
    for (const int i : std::as_const(m_visible)) {
        m_columnX.append(x);
        // Each visible column gets its share of the page width; for example, widths 85, 85 and 170
        // take a quarter, a quarter and a half. When all widths are zero, the columns share the
        // width equally.
        const double share = total > 0 ? std::max(columns.at(i).width, 0) / total : 1.0 / m_visible.size();
        x += share * m_width;
    }
    // This closing edge gives m_columnX one more entry than m_visible, so column k spans entries k
    // and k+1.
    m_columnX.append(x);
    paginate();
}

QString GridPrintLayout::footerText(const QString& footer, const QDate& today) {
    // The special footer "date" becomes a print-date text with today's date; any other footer is
    // printed as given.
    if (footer == QStringLiteral("date"))
        return QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy年MM月dd日"));
    return footer;
}

QPageLayout GridPrintLayout::defaultPageLayout() {
    // A4 portrait with 15 mm margins on every side.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

bool GridPrintLayout::print(const GridContent& content, const Texts& texts, QPagedPaintDevice& device) {
    // Pagination uses the device's own page layout, so the page size set on the device decides how
    // many rows fit on each page.
    const GridPrintLayout layout(content, texts, device.pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < layout.pageCount(); ++page) {
        // Every page but the first needs a new page from the device; if it cannot get one,
        // printing stops.
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        layout.paintPage(painter, page);
        // Once the model reports a read error its values are empty, so printing stops and returns
        // failure instead of printing pages of blanks.
        if (!content.readError().isEmpty()) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

void GridPrintLayout::paginate() {
    const int rows = m_content.rowCount();
    const bool footer = m_content.hasFooter();
    int row = 0;
    // A do-while loop, so even zero rows produce one page with the caption band.
    do {
        const bool first = m_pages.isEmpty();
        const double space =
            m_height - m_headerHeight - m_footerHeight - (first ? m_titleHeight : 0) - m_rowHeight;
        // A page holds at least one row, however small the paper.
        const int fits = std::max(1, static_cast<int>(std::floor(space / m_rowHeight)));
        Page page;
        page.firstRow = row;
        page.rowCount = std::min(fits, rows - row);
        row += page.rowCount;
        // The footer band fits only when the last row lands on this page and a row slot is still
        // free. For example, with fits at 10 and exactly 10 rows, page one is full, so the loop
        // adds a second page that holds only the footer.
        page.footerRow = footer && row == rows && page.rowCount < fits;
        m_pages.append(page);
    } while (row < rows || (footer && !m_pages.last().footerRow));
}

void GridPrintLayout::paintPage(QPainter& painter, int pageIndex) const {
    const Page& page = m_pages.at(pageIndex);
    painter.save();
    const QPaintDevice* device = painter.device();
    // Maps layout units to the device; a device whose logical DPI equals Resolution draws at a
    // scale of 1.
    painter.scale(device->logicalDpiX() / double(Resolution), device->logicalDpiY() / double(Resolution));
    painter.setPen(Qt::black);

    double y = 0;
    if (m_headerHeight > 0) {
        painter.setFont(m_bodyFont);
        painter.drawText(QRectF(0, 0, m_width, m_body.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_body.elidedText(oneLine(m_texts.header), Qt::ElideRight, m_width));
        y += m_headerHeight;
    }
    // The title is drawn on the first page only, below one blank body line.
    if (pageIndex == 0) {
        painter.setFont(m_titleFont);
        painter.drawText(QRectF(0, y + m_body.height(), m_width, m_title.height()), Qt::AlignCenter,
                         m_title.elidedText(oneLine(m_texts.title), Qt::ElideRight, m_width));
        y += m_titleHeight;
    }

    // Grid lines start at the caption band and end below the last band drawn.
    const double top = y;
    paintBand(painter, y, true);
    y += m_rowHeight;
    painter.setFont(m_bodyFont);
    for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
        paintRow(painter, y, row);
        y += m_rowHeight;
    }
    if (page.footerRow) {
        paintBand(painter, y, false);
        y += m_rowHeight;
    }
    paintGridLines(painter, top, y);

    painter.setFont(m_bodyFont);
    const QRectF footer(0, m_height - m_body.height(), m_width, m_body.height());
    // The centred page number and the right-aligned footer text share one line at the bottom; the
    // footer is cut to a third of the width.
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(pageIndex + 1).arg(pageCount()));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     m_body.elidedText(oneLine(m_texts.footer), Qt::ElideRight, m_width / 3));
    // restore undoes the scale, pen and font, so the next page starts from the device's own state.
    painter.restore();
}

void GridPrintLayout::paintRow(QPainter& painter, double y, int row) const {
    for (int k = 0; k < m_visible.size(); ++k) {
        const int column = m_visible.at(k);
        const QRectF cell(m_columnX.at(k), y, m_columnX.at(k + 1) - m_columnX.at(k), m_rowHeight);
        // Colours come from the model: a background fills the cell and a foreground sets the pen,
        // with black when the model gives none.
        const QColor background = colourOf(m_content.data(row, column, Qt::BackgroundRole));
        if (background.isValid())
            painter.fillRect(cell, background);
        const QColor foreground = colourOf(m_content.data(row, column, Qt::ForegroundRole));
        painter.setPen(foreground.isValid() ? foreground : QColor(Qt::black));
        paintCell(painter, cell, m_content.text(row, column), m_content.alignment(row, column), m_body);
    }
}

void GridPrintLayout::paintBand(QPainter& painter, double y, bool titles) const {
    // The grey band spans all visible columns; titles are centred, and footers take each column's
    // footer alignment.
    painter.fillRect(QRectF(0, y, m_columnX.last(), m_rowHeight), bandColour);
    painter.setPen(Qt::black);
    painter.setFont(m_boldFont);
    const GridColumns& columns = m_content.columns();
    for (int k = 0; k < m_visible.size(); ++k) {
        const int column = m_visible.at(k);
        const QRectF cell(m_columnX.at(k), y, m_columnX.at(k + 1) - m_columnX.at(k), m_rowHeight);
        if (titles) {
            paintCell(painter, cell, columns.at(column).caption, Qt::AlignHCenter, m_bold);
            continue;
        }
        paintCell(painter, cell, m_content.footerText(column), m_content.footerAlignment(column), m_bold);
    }
}

void GridPrintLayout::paintCell(QPainter& painter, const QRectF& cell, const QString& text,
                                Qt::Alignment alignment, const QFontMetricsF& metrics) const {
    // 1 mm of padding on each side; a cell with no width left, or an empty text, draws nothing.
    const QRectF inner = cell.adjusted(m_padding, 0, -m_padding, 0);
    if (text.isEmpty() || inner.width() <= 0)
        return;
    painter.drawText(inner, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(oneLine(text), Qt::ElideRight, inner.width()));
}

void GridPrintLayout::paintGridLines(QPainter& painter, double top, double bottom) const {
    painter.setPen(QPen(Qt::black, fromMillimetres(0.2)));
    // The half-unit tolerance keeps the bottom line when repeated additions land just past bottom.
    for (double y = top; y <= bottom + 0.5; y += m_rowHeight)
        painter.drawLine(QPointF(0, y), QPointF(m_columnX.last(), y));
    // The vertical lines include both outer edges.
    for (const double x : m_columnX)
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
}

/*
 * Shows a prepared report that it owns, with a toolbar over a ReportPageView. Every navigation
 * command goes through goToPage, which clamps the page and resyncs the spin box. The zoom combo
 * maps to the view's fit modes. Printing, PNG export and the on-screen view all draw through
 * ReportPagePainter, each scaled by its own target's dots per millimetre, and PDF goes through
 * ReportPdfWriter. Results and errors are reported through Messages. askSaveFile replaces the file
 * dialog when it is set.
 */
#include "report/ReportPreview.h"

#include "app/Messages.h"
#include "app/SafeFileTarget.h"
#include "report/PreparedReport.h"
#include "report/ReportPagePainter.h"
#include "report/ReportPageView.h"
#include "report/ReportPdfWriter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// These fill the zoom combo from index 2 on, so index i means percents[i - 2].
const QList<int> percents{50, 75, 100, 150, 200};
}

ReportPreview::ReportPreview(std::unique_ptr<PreparedReport> report, const QString& title, Messages& messages,
                             QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_messages(messages), m_title(title) {
    setWindowTitle(QStringLiteral("报表预览 - %1").arg(title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 760);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto add = [&](QStyle::StandardPixmap icon, const QString& text, void (ReportPreview::*slot)()) {
        QAction* action = bar->addAction(style()->standardIcon(icon), text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStyle::SP_DialogSaveButton, QStringLiteral("打印..."), &ReportPreview::print)
        ->setShortcut(QKeySequence::Print);
    add(QStyle::SP_FileIcon, QStringLiteral("导出PDF..."), &ReportPreview::exportPdf);
    add(QStyle::SP_FileDialogDetailedView, QStringLiteral("导出图片..."), &ReportPreview::exportPictures);
    bar->addSeparator();
    add(QStyle::SP_MediaSkipBackward, QStringLiteral("首页"), &ReportPreview::firstPage);
    add(QStyle::SP_MediaSeekBackward, QStringLiteral("上一页"), &ReportPreview::previousPage)
        ->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_pageBox = new QSpinBox(bar);
    // The maximum is at least 1, so the spin box stays valid for a report with no pages, while the
    // label still shows the real count.
    m_pageBox->setRange(1, std::max(1, m_report->pageCount()));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral(" / %1 ").arg(m_report->pageCount()), bar);
    bar->addWidget(m_pageCount);
    connect(m_pageBox, &QSpinBox::valueChanged, this, &ReportPreview::goToPage);
    add(QStyle::SP_MediaSeekForward, QStringLiteral("下一页"), &ReportPreview::nextPage)
        ->setShortcut(QKeySequence(Qt::Key_PageDown));
    add(QStyle::SP_MediaSkipForward, QStringLiteral("末页"), &ReportPreview::lastPage);
    bar->addSeparator();
    m_zoom = new QComboBox(bar);
    m_zoom->addItem(QStringLiteral("整页"));
    m_zoom->addItem(QStringLiteral("页宽"));
    for (int p : percents)
        m_zoom->addItem(QStringLiteral("%1%").arg(p));
    // Index 1, page width, matches the view's default fit. It is set before the connect, so the
    // constructor does not call setZoomChoice.
    m_zoom->setCurrentIndex(1);
    bar->addWidget(m_zoom);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ReportPreview::setZoomChoice);
    bar->addSeparator();
    QAction* close =
        bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    connect(close, &QAction::triggered, this, &QDialog::accept);
    layout->addWidget(bar);

    m_view = new ReportPageView(this);
    m_view->setReport(m_report.get());
    layout->addWidget(m_view, 1);
    updatePageControls();
}

// The destructor is defined here, where PreparedReport is a complete type, as std::unique_ptr
// requires.
ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const {
    return m_view->page() + 1;
}

void ReportPreview::goToPage(int page) {
    // In a 5-page report, 0 becomes 1 and 9 becomes 5. setPage runs only on a real change, because
    // it resets the vertical scroll.
    const int clamped = std::clamp(page, 1, std::max(1, m_report->pageCount()));
    if (clamped != currentPage())
        m_view->setPage(clamped - 1);
    // The spin box is resynced even when the page did not change, so it always shows the clamped
    // page.
    updatePageControls();
}

void ReportPreview::lastPage() {
    goToPage(m_report->pageCount());
}

void ReportPreview::setZoomChoice(int index) {
    // Syncing the combo emits currentIndexChanged, which calls this method again; the re-entered
    // call finds the indexes equal and does not set the combo again.
    if (m_zoom->currentIndex() != index)
        m_zoom->setCurrentIndex(index);
    if (index == 0)
        m_view->setZoom(ReportPageView::Fit::WholePage);
    else if (index == 1)
        m_view->setZoom(ReportPageView::Fit::PageWidth);
    else
        m_view->setZoom(ReportPageView::Fit::Percent, percents.value(index - 2, 100));
}

void ReportPreview::updatePageControls() {
    // The blocker stops setValue from emitting valueChanged and re-entering goToPage.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(currentPage());
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF paper = m_report->paperSize();
    const bool landscape = paper.width() > paper.height();
    // The size is given upright and the orientation is set separately; for example, 297x210 mm
    // paper becomes a 210x297 page printed landscape.
    printer.setPageSize(
        QPageSize(QSizeF(std::min(paper.width(), paper.height()), std::max(paper.width(), paper.height())),
                  QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Full-page mode puts the painter's origin at the paper's corner, ignoring printer margins, as
    // in the preview.
    printer.setFullPage(true);
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印 - %1").arg(m_title));
    dialog.setMinMax(1, m_report->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 1;
    int last = m_report->pageCount();
    if (printer.printRange() == QPrinter::PageRange) {
        // A range of 2 to 9 in a 5-page report prints pages 2 to 5, and a from-page of 0 is raised
        // to 1.
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = currentPage();
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_messages.error(QStringLiteral("无法开始打印，请检查打印机。"));
        return;
    }
    // A printer at 1200 dpi gives about 47.2 dots a millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        // A new page comes only between pages, so no blank sheet is printed before the first one.
        if (page > first)
            printer.newPage();
        ReportPagePainter::paint(painter, m_report->page(page - 1), m_report->pageCount(), dotsPerMm);
    }
    painter.end();
}

void ReportPreview::exportPdf() {
    const QString caption = QStringLiteral("导出PDF");
    const QString filter = QStringLiteral("PDF 文件 (*.pdf)");
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(m_title + QStringLiteral(".pdf"));
    // When set, askSaveFile answers without the suggested file name.
    const QString path = askSaveFile ? askSaveFile(caption, filter)
                                     : QFileDialog::getSaveFileName(this, caption, suggested, filter);
    // An empty path means the user cancelled, so no message is shown.
    if (!path.isEmpty() && writePdf(path))
        m_messages.inform(QStringLiteral("已导出到：%1").arg(QDir::toNativeSeparators(path)));
}

bool ReportPreview::writePdf(const QString& path) {
    ReportPdfWriter writer;
    if (writer.write(*m_report, path, SafeFileTarget::Existing::Replace))
        return true;
    m_messages.error(QStringLiteral("导出PDF失败：%1").arg(writer.errorText()));
    return false;
}

void ReportPreview::exportPictures() {
    const QString caption = QStringLiteral("导出图片");
    const QString filter = QStringLiteral("PNG 图片 (*.png)");
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                                  .filePath(m_title + QStringLiteral(".png"));
    const QString path = askSaveFile ? askSaveFile(caption, filter)
                                     : QFileDialog::getSaveFileName(this, caption, suggested, filter);
    if (!path.isEmpty() && writePictures(path))
        m_messages.inform(QStringLiteral("已导出 %1 页图片到：%2")
                              .arg(m_report->pageCount())
                              .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

bool ReportPreview::writePictures(const QString& path) {
    // 150 dpi is about 5.91 dots a millimetre, so an A4 page becomes 1240x1754 pixels.
    constexpr double dotsPerMm = 150 / 25.4;
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix, so out/list.png becomes out/list-1.png,
    // out/list-2.png and so on.
    const QString base = QDir(info.absolutePath()).filePath(info.completeBaseName());
    for (int page = 1; page <= m_report->pageCount(); ++page) {
        const QString file = QStringLiteral("%1-%2.png").arg(base).arg(page);
        const QSizeF paper = m_report->paperSize();
        QImage image(qRound(paper.width() * dotsPerMm), qRound(paper.height() * dotsPerMm),
                     QImage::Format_RGB32);
        // Storing about 5906 dots a metre records the 150 dpi resolution in the PNG.
        image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
        image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
        // The white fill gives every page a white background, as in the preview.
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPagePainter::paint(painter, m_report->page(page - 1), m_report->pageCount(), dotsPerMm);
        // The painter is ended before the image is saved, so all drawing is finished.
        painter.end();
        SafeFileTarget target(file, SafeFileTarget::Existing::Replace);
        // Each file is written to a temporary path and then committed. The first failure stops the
        // export and is reported with the target's error text, or with the file name if that text
        // is empty. Pages committed before the failure stay on disk.
        if (!target.prepare() || !image.save(target.temporaryPath(), "PNG") || !target.commit()) {
            m_messages.error(QStringLiteral("导出图片失败：%1")
                                 .arg(target.errorString().isEmpty() ? QDir::toNativeSeparators(file)
                                                                     : target.errorString()));
            return false;
        }
    }
    return true;
}

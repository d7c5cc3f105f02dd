/*
 * Shows a print preview of a grid's pages and exports the same pages to PDF. Both paths paint
 * through print(), which has GridPrintLayout lay out m_content and reports a row-read failure. The
 * preview and the PDF export share m_printer's page layout, so a PDF follows the page setup chosen
 * in the preview.
 */
#include "common/GridPrinter.h"

#include "app/Messages.h"
#include "app/SafeFileTarget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>

GridPrinter::GridPrinter(const QAbstractItemModel& model, const GridColumns& columns,
                         const GridPrintLayout::Texts& texts, Messages& messages)
    : m_content(model, columns), m_texts(texts), m_messages(messages), m_printer(QPrinter::HighResolution) {
    m_printer.setPageLayout(GridPrintLayout::defaultPageLayout());
    m_printer.setDocName(texts.title);
}

void GridPrinter::preview(const QAbstractItemModel& model, const GridColumns& columns, const QString& title,
                          const QString& footer, const QString& header, const QDate& today,
                          Messages& messages, QWidget* parent) {
    const GridPrintLayout::Texts texts{
        title, header.trimmed().isEmpty() ? QString() : header,
        footer.trimmed().isEmpty() ? QString() : GridPrintLayout::footerText(footer, today)};
    // The printer lives in this stack frame and the dialog's handlers capture it, so the dialog is
    // deleted before the function returns.
    GridPrinter printer(model, columns, texts, messages);
    QPrintPreviewDialog* dialog = printer.createPreview(parent);
    dialog->exec();
    delete dialog;
}

QPrintPreviewDialog* GridPrinter::createPreview(QWidget* parent) {
    auto* dialog = new QPrintPreviewDialog(&m_printer, parent);
    dialog->setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [this, dialog](QPrinter* printer) {
        // Only a read failure closes the preview. The reject is queued so that it runs after this
        // paint request has returned.
        if (!print(*printer) && !m_content.readError().isEmpty())
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    });
    auto* pdf = new QAction(QStringLiteral("导出PDF"), dialog);
    pdf->setObjectName(QStringLiteral("exportPdf"));
    QObject::connect(pdf, &QAction::triggered, dialog, [this, dialog] { chooseAndExportPdf(dialog); });
    // The action goes on the dialog's tool bar when it has one, else onto the dialog itself.
    if (auto* toolBar = dialog->findChild<QToolBar*>())
        toolBar->addAction(pdf);
    else
        dialog->addAction(pdf);
    return dialog;
}

bool GridPrinter::print(QPagedPaintDevice& device) {
    if (GridPrintLayout::print(m_content, m_texts, device))
        return true;
    if (const QString reason = m_content.readError(); !reason.isEmpty())
        m_messages.error(readFailureText(reason));
    return false;
}

// The file dialog has asked before replacing an existing file.
bool GridPrinter::exportPdf(const QString& path) {
    const auto cannotWrite = [this, &path](const QString& reason) {
        m_messages.error(QStringLiteral("无法写入PDF文件：") + QDir::toNativeSeparators(path) +
                         (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
        return false;
    };
    SafeFileTarget target(path, SafeFileTarget::Existing::Replace);
    if (!target.prepare())
        return cannotWrite(target.errorString());
    bool written = false;
    {
        QPdfWriter writer(target.temporaryPath());
        writer.setPageLayout(m_printer.pageLayout());
        writer.setTitle(m_texts.title);
        written = print(writer);
    }
    if (!written) {
        target.discard();
        // A read failure was already reported by print(), so only other failures get the
        // cannot-write message.
        return m_content.readError().isEmpty() ? cannotWrite(QString()) : false;
    }
    return target.commit() || cannotWrite(target.errorString());
}

void GridPrinter::chooseAndExportPdf(QWidget* parent) {
    QString name = m_texts.title.trimmed().isEmpty() ? QStringLiteral("打印") : m_texts.title.trimmed();
    // A title "A:B" is suggested as "A_B.pdf" in the documents folder; an empty chosen path means
    // the dialog was cancelled.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出PDF"),
                                                      QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (!path.isEmpty())
        exportPdf(path);
}

#include "common/GridPrinter.h"

#include "app/Messages.h"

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
    GridPrinter printer(model, columns, texts, messages);
    QPrintPreviewDialog* dialog = printer.createPreview(parent);
    dialog->exec();
    delete dialog;
}

QPrintPreviewDialog* GridPrinter::createPreview(QWidget* parent) {
    auto* dialog = new QPrintPreviewDialog(&m_printer, parent);
    dialog->setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [this](QPrinter* printer) { GridPrintLayout::print(m_content, m_texts, *printer); });
    auto* pdf = new QAction(QStringLiteral("导出PDF"), dialog);
    pdf->setObjectName(QStringLiteral("exportPdf"));
    QObject::connect(pdf, &QAction::triggered, dialog, [this, dialog] { chooseAndExportPdf(dialog); });
    if (auto* toolBar = dialog->findChild<QToolBar*>())
        toolBar->addAction(pdf);
    else
        dialog->addAction(pdf);
    return dialog;
}

bool GridPrinter::exportPdf(const QString& path) {
    bool written = false;
    {
        QPdfWriter writer(path);
        writer.setPageLayout(m_printer.pageLayout());
        writer.setTitle(m_texts.title);
        written = GridPrintLayout::print(m_content, m_texts, writer);
    }
    if (!written) {
        QFile::remove(path);
        m_messages.error(QStringLiteral("无法写入PDF文件：") + QDir::toNativeSeparators(path));
    }
    return written;
}

void GridPrinter::chooseAndExportPdf(QWidget* parent) {
    QString name = m_texts.title.trimmed().isEmpty() ? QStringLiteral("打印") : m_texts.title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出PDF"),
                                                      QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (!path.isEmpty())
        exportPdf(path);
}

#pragma once

#include "grid/GridContent.h"
#include "grid/GridPrintLayout.h"

#include <QPrinter>
#include <QString>

class Messages;
class QAbstractItemModel;
class QPrintPreviewDialog;
class QWidget;

// The print preview of a grid: its pages (see GridPrintLayout) in a preview window that prints, sets
// up the page and exports the pages to a PDF file ("导出PDF"). The model and the columns must
// outlive the printer.
//
// A model that reads its rows as they are asked for (a windowed list) may fail to read them: the
// preview then says "读取数据失败：" with the engine's message and closes, a PDF is not written, and
// printing stops, so a partial list is never shown or printed as if it were complete.
class GridPrinter {
public:
    GridPrinter(const QAbstractItemModel& model, const GridColumns& columns,
                const GridPrintLayout::Texts& texts, Messages& messages);

    // Shows the preview modally. The footer "date" prints "打印日期：" + today; a blank header or
    // footer prints none.
    static void preview(const QAbstractItemModel& model, const GridColumns& columns, const QString& title,
                        const QString& footer, const QString& header, const QDate& today, Messages& messages,
                        QWidget* parent);

    // A preview window over this printer, with the "导出PDF" action; the caller owns it. It closes
    // itself after reporting rows that cannot be read.
    QPrintPreviewDialog* createPreview(QWidget* parent);
    // Writes the pages, in the page setup of the preview, to a PDF file (replacing one the operator
    // chose to replace); reports a file that cannot be written or rows that cannot be read as an
    // error, and leaves what was at the path as it was.
    bool exportPdf(const QString& path);

    static QString readFailureText(const QString& reason) {
        return QStringLiteral("读取数据失败：") + reason;
    }

private:
    void chooseAndExportPdf(QWidget* parent);
    // Paints the pages on the device; false when it cannot, a read failure reported.
    bool print(QPagedPaintDevice& device);

    GridContent m_content;
    GridPrintLayout::Texts m_texts;
    Messages& m_messages;
    QPrinter m_printer;
};

#pragma once

#include "grid/GridContent.h"
#include "grid/GridPrintLayout.h"

#include <QPrinter>

class Messages;
class QAbstractItemModel;
class QPrintPreviewDialog;
class QWidget;

// The print preview of a grid: its pages (see GridPrintLayout) in a preview window that prints, sets
// up the page and exports the pages to a PDF file ("导出PDF"). The model and the columns must
// outlive the printer.
class GridPrinter {
public:
    GridPrinter(const QAbstractItemModel& model, const GridColumns& columns,
                const GridPrintLayout::Texts& texts, Messages& messages);

    // Shows the preview modally. The footer "date" prints "打印日期：" + today; a blank header or
    // footer prints none.
    static void preview(const QAbstractItemModel& model, const GridColumns& columns, const QString& title,
                        const QString& footer, const QString& header, const QDate& today, Messages& messages,
                        QWidget* parent);

    // A preview window over this printer, with the "导出PDF" action; the caller owns it.
    QPrintPreviewDialog* createPreview(QWidget* parent);
    // Writes the pages, in the page setup of the preview, to a PDF file; reports a file that cannot be
    // written as an error.
    bool exportPdf(const QString& path);

private:
    void chooseAndExportPdf(QWidget* parent);

    GridContent m_content;
    GridPrintLayout::Texts m_texts;
    Messages& m_messages;
    QPrinter m_printer;
};

/*
 * Checks GridPrinter, which lays a model out under the given columns and header and footer texts
 * for both a print preview dialog and PDF export. Sixty rows must give two pages in the preview
 * and in the written PDF. A PDF path in a missing folder must give one Error message naming the
 * native path. A SequentialQueryModel whose rows run out before its counted total must fail the
 * export, leave an existing file untouched, and close the preview rejected. Both report the same
 * failure text.
 */
#include "common/GridPrinter.h"
#include "grid/GridRoles.h"
#include "grid/SequentialQueryModel.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

class TestGridPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previewShowsPagesAndExportsThemToPdf();
    void reportsPdfThatCannotBeWritten();
    void readFailureOfAWindowedListStopsPreviewAndPdf();
};

namespace {

GridColumn column(const QString& field, const QString& caption) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    return c;
}

// Codes are numbered from 1, and amounts run 0.5, 1.5 and so on. The amount column has a display
// format and a Sum footer, so the layout also prints a total.
struct Grid {
    explicit Grid(int rows) : model(rows, 2) {
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("F_code"), GridRoles::FieldNameRole);
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("F_amount"), GridRoles::FieldNameRole);
        for (int row = 0; row < rows; ++row) {
            model.setData(model.index(row, 0), QStringLiteral("设备%1").arg(row + 1));
            model.setData(model.index(row, 1), row + 0.5);
        }
        columns.append(column(QStringLiteral("F_code"), QStringLiteral("设备编号")));
        columns.append(column(QStringLiteral("F_amount"), QStringLiteral("数量")));
        columns[1].displayFormat = QStringLiteral("0.###");
        columns[1].footerType = GridColumn::Sum;
    }

    QStandardItemModel model;
    GridColumns columns;
};

// Three texts: a title, an empty second entry and a footer line.
const GridPrintLayout::Texts texts{
    QStringLiteral("设备清单"), {}, QStringLiteral("打印日期：2026年03月05日")};

// Runs the external pdfinfo tool for up to 30 seconds and reads the number after "Pages:". If the
// tool is missing or prints no such line, the capture is empty and toInt gives 0, so the
// comparison fails instead of the test crashing.
int pdfPageCount(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

void TestGridPrinter::previewShowsPagesAndExportsThemToPdf() {
    Grid grid(60);
    ScriptedMessages messages;
    GridPrinter printer(grid.model, grid.columns, texts, messages);
    std::unique_ptr<QPrintPreviewDialog> dialog(printer.createPreview(nullptr));
    dialog->show();
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    QVERIFY(preview);
    // The preview fills its pages after it is shown, so the page count is polled rather than read
    // once.
    QTRY_COMPARE(preview->pageCount(), 2);
    // The export action is looked up by object name, so renaming it would break this lookup.
    auto* exportPdf = dialog->findChild<QAction*>(QStringLiteral("exportPdf"));
    QVERIFY(exportPdf);
    QCOMPARE(exportPdf->text(), QStringLiteral("导出PDF"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("设备清单.pdf"));
    QVERIFY(printer.exportPdf(pdf));
    QCOMPARE(pdfPageCount(pdf), 2);
    QVERIFY(messages.shown().isEmpty());
}

void TestGridPrinter::reportsPdfThatCannotBeWritten() {
    Grid grid(3);
    ScriptedMessages messages;
    GridPrinter printer(grid.model, grid.columns, texts, messages);
    QTemporaryDir dir;
    // The subfolder does not exist, which makes the PDF path unwritable.
    const QString pdf = dir.filePath(QStringLiteral("missing/清单.pdf"));
    QVERIFY(!printer.exportPdf(pdf));
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().at(0).kind, Messages::Error);
    QVERIFY(messages.lastText().contains(QDir::toNativeSeparators(pdf)));
}

// A list read as it is printed (SequentialQueryModel) that ends after 3 of the 500 rows it counted:
// the preview reports the engine's message and closes, and no PDF replaces what was at its path.
void TestGridPrinter::readFailureOfAWindowedListStopsPreviewAndPdf() {
    TestDatabase t;
    QVERIFY(t.isValid());
    for (const QString& code : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_code, F_amount) values(?, 1)"), {code}));
    // The row query returns the three inserted rows while the count query claims 500, so reading
    // ends early.
    SequentialQueryModel model(t.db,
                               {QStringLiteral("select F_code, F_amount from SETs order by F_code"), {}},
                               {QStringLiteral("select 500"), {}});
    QVERIFY(model.isValid());
    // No rows are needed here; this grid supplies only the columns.
    const Grid grid(0);
    // The expected message is built from the engine's text by the printer's own helper, so the
    // test does not repeat its wording.
    const QString failure = GridPrinter::readFailureText(QStringLiteral("只读到 3 行，少于统计的 500 行。"));

    GridPrinter printer(model, grid.columns, texts, t.messages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("设备清单.pdf"));
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    QVERIFY(!printer.exportPdf(pdf));
    QCOMPARE(t.messages.texts(), QStringList{failure});
    QCOMPARE(t.messages.shown().at(0).kind, Messages::Error);
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
    // Only the original file is in the folder: the failed export left no partial or temporary file
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("设备清单.pdf")});

    GridPrinter previewed(model, grid.columns, texts, t.messages);
    std::unique_ptr<QPrintPreviewDialog> dialog(previewed.createPreview(nullptr));
    dialog->show();
    // The preview closes itself after the read failure; the test waits for that and then reads the
    // result.
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The preview reported the same failure once more, after the export's message.
    QCOMPARE(t.messages.texts(), (QStringList{failure, failure}));
}

QTEST_MAIN(TestGridPrinter)
#include "tst_gridprinter.moc"

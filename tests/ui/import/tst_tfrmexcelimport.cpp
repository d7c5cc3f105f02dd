/*
 * Walks the Excel import wizard through its four pages, numbered 0 to 3 by step(), using next(),
 * back() and its direct slots. Hooks replace the dialogs: openFile, askFile and askValue.
 * writeWorkbook builds a workbook from the headings of the "sets" mapping so that the default
 * mapping matches it. Each test reads SETs back through registerRows to see what the write left.
 * walkToPreview is the shared route to the preview page, including the one manual mapping.
 */
#include "db/Database.h"
#include "import/ImportMapping.h"
#include "import/SpreadsheetReader.h"
#include "import/TfrmExcelImport.h"
#include "support/ProgramFixture.h"
#include "support/RefusedWrites.h"
#include "support/TestWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// The import wizard as the operator walks it: the four pages, the sample, the mapping, corrections in
// the preview and the write, on a register in a temporary program folder.
class TestTfrmExcelImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walksThePagesAndImportsTheCorrectedRows();
    void fileThatIsNoSpreadsheetKeepsTheFirstPage();
    void failedWriteKeepsThePreviewAndWritesNothing();
    void goingBackReloadsTheMapping();
    void grabPages();
};

namespace {

// The quantity of the second data row. The preview must report it as not a number.
const QString wrongNumber = QStringLiteral("三台");

// A workbook with a cover sheet and the sheet "设备" under the default headings of the mapping:
// four rows, the second with a quantity that is no number, and a blank row between.
QString writeWorkbook(ProgramFixture& f) {
    // The heading lambda assumes the mapping loaded and that each named column exists in it.
    const std::optional<ImportMapping> mapping =
        ImportMapping::load(f.data.db(), QStringLiteral("sets"), nullptr);
    const auto heading = [&mapping](const char16_t* column) {
        return mapping->at(mapping->indexOf(QString::fromUtf16(column))).heading;
    };
    const QString path = f.dir.filePath(QStringLiteral("设备清单.xlsx"));
    TestWorkbook book(path);
    // The cover sheet comes first, so the wizard must be told which sheet to read. Its one cell
    // becomes the heading the first page shows.
    book.addSheet(QStringLiteral("说明"));
    book.text(0, 0, QStringLiteral("第二张表是设备"));
    book.addSheet(QStringLiteral("设备"));
    // The fifth heading, 型号, is not among the mapping's defaults and is mapped by hand later.
    book.textRow(0, {heading(u"F_code"), heading(u"F_name"), heading(u"F_amount"), heading(u"F_useDept"),
                     QStringLiteral("型号")});
    book.textRow(1, {QStringLiteral("A-1"), QStringLiteral("车床"), QStringLiteral("1"), QString(),
                     QStringLiteral("C6140")});
    book.textRow(
        2, {QStringLiteral("A-2"), QStringLiteral("铣床"), wrongNumber, QString(), QStringLiteral("X5032")});
    // Sheet row index 3 is left blank. The wizard skips it, so this row is the third of four and
    // shows sheet row 5.
    book.textRow(4, {QStringLiteral("A-3"), QStringLiteral("钻床"), QStringLiteral("2"), QString(),
                     QStringLiteral("Z3050")});
    // The last row has only three cells, so its department and model stay empty.
    book.textRow(5, {QStringLiteral("A-4"), QStringLiteral("不要的"), QStringLiteral("1")});
    book.close();
    return path;
}

QStringList registerRows(ProgramFixture& f) {
    QStringList rows;
    // The last column is 1 when F_mainID equals F_ID.
    QSqlQuery q = f.data.db().run(QStringLiteral(
        "select F_code, F_name, F_amount, F_useDept, F_spec, F_mainID = F_ID from SETs order by F_ID"));
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(q.value(0).toString(), q.value(1).toString())
                    .arg(q.value(2).toDouble())
                    .arg(q.value(3).toString(), q.value(4).toString())
                    .arg(q.value(5).toInt());
    return rows;
}

void selectRows(QTableView* view, const QList<int>& rows) {
    // Each listed row is selected whole through its first cell. An empty list leaves nothing
    // selected.
    view->selectionModel()->clearSelection();
    for (const int r : rows)
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Walks to the preview with the file; "型号" mapped to the model (规格).
void walkToPreview(TfrmExcelImport& wizard, const QString& file) {
    // The path is given with native separators, as the operator would type it.
    wizard.fileEdit()->setText(QDir::toNativeSeparators(file));
    wizard.next();
    wizard.chooseSheet(QStringLiteral("设备"));
    wizard.next();
    const int spec = wizard.mapping().mapping().indexOf(QStringLiteral("F_spec"));
    // Column 1 of the mapping holds the heading read for that field.
    wizard.mapping().setData(wizard.mapping().index(spec, 1), QStringLiteral("型号"));
    wizard.next();
}

} // namespace

void TestTfrmExcelImport::walksThePagesAndImportsTheCorrectedRows() {
    ProgramFixture f;
    QVERIFY(f.isValid());
    const QString file = writeWorkbook(f);
    TfrmExcelImport wizard(f.data, QStringLiteral("sets"));
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Excel 数据导入"));
    QCOMPARE(wizard.step(), 0);
    // The first page has no way back.
    QVERIFY(!wizard.backButton()->isEnabled());

    // The sample is made from the mapping's headings.
    const QString sample = QDir(f.folder.root()).filePath(QStringLiteral("sample.xlsx"));
    QCOMPARE(wizard.samplePath(), sample);
    Sheet sampleSheet;
    std::unique_ptr<SpreadsheetReader> reader = SpreadsheetReader::open(sample);
    // The sample's first sheet must carry the mapping's headings in the mapping's order.
    QVERIFY(reader && reader->read(reader->sheetNames().value(0), sampleSheet));
    const std::optional<ImportMapping> mapping =
        ImportMapping::load(f.data.db(), QStringLiteral("sets"), nullptr);
    QStringList headings;
    for (const ImportMapping::Column& c : mapping->columns())
        headings << c.heading;
    QCOMPARE(sampleSheet.headings, headings);
    QString opened;
    // The hook records the path and reports success, so no program is opened.
    wizard.openFile = [&opened](const QString& path) {
        opened = path;
        return true;
    };
    wizard.openSample();
    QCOMPARE(opened, sample);

    wizard.askFile = [&file] { return file; };
    wizard.chooseFile();
    QCOMPARE(QDir::fromNativeSeparators(wizard.fileEdit()->text()), file);
    wizard.next();
    QCOMPARE(wizard.step(), 1);
    // Both sheets are listed. The cover sheet is shown first, with its one cell as the heading and
    // no rows.
    QCOMPARE(wizard.sheetList()->count(), 2);
    QCOMPARE(wizard.sourceView()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("第二张表是设备"));
    QCOMPARE(wizard.sourceView()->model()->rowCount(), 0);
    wizard.chooseSheet(QStringLiteral("设备"));
    QCOMPARE(wizard.sourceView()->model()->rowCount(), 4);
    // The vertical header gives the sheet's row number: the third source row is sheet row 5
    // because of the blank row.
    QCOMPARE(wizard.sourceView()->model()->headerData(2, Qt::Vertical).toInt(), 5);

    wizard.next();
    QCOMPARE(wizard.step(), 2);
    QCOMPARE(wizard.mapping().rowCount(), mapping->size());
    const int spec = wizard.mapping().mapping().indexOf(QStringLiteral("F_spec"));
    QVERIFY(wizard.mapping().setData(wizard.mapping().index(spec, 1), QStringLiteral("型号")));

    wizard.next();
    QCOMPARE(wizard.step(), 3);
    QCOMPARE(wizard.nextButton()->text(), QStringLiteral("完成"));
    ImportPreviewModel& preview = wizard.preview();
    // All four rows reach the preview. The error names sheet row 3, where 三台 stands.
    QCOMPARE(preview.rows(), 4);
    const int amount = preview.mapping().indexOf(QStringLiteral("F_amount"));
    QCOMPARE(f.messages.lastText(), QStringLiteral("字段“数量”出错，导入失败！\n第 3 行：“三台”不是数字"));
    QCOMPARE(f.messages.shown().last().kind, Messages::Error);

    // 完成 is refused while the fault remains; nothing is written.
    f.messages.clear();
    wizard.next();
    QCOMPARE(wizard.step(), 3);
    QCOMPARE(f.messages.lastText(), QStringLiteral("字段“数量”出错，导入失败！\n第 3 行：“三台”不是数字"));
    QVERIFY(registerRows(f).isEmpty());

    // Correcting the amount of preview row 1 clears the only fault.
    QVERIFY(preview.setData(preview.index(1, amount), QStringLiteral("3")));
    // 批量修改当前所选列: without selected rows it says how to select them.
    const int dept = preview.mapping().indexOf(QStringLiteral("F_useDept"));
    wizard.previewView()->setCurrentIndex(preview.index(0, dept));
    selectRows(wizard.previewView(), {});
    f.messages.clear();
    wizard.askValue = [] { return QStringLiteral("一车间"); };
    // With no rows selected, the change only shows how to select them and writes nothing.
    wizard.changeSelectedColumn();
    QCOMPARE(f.messages.lastText(),
             QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，\r表示选中行！"));
    selectRows(wizard.previewView(), {0, 1, 2});
    // The current cell is moved to the department column without touching the selection. askValue
    // then writes 一车间 into rows 0 to 2.
    wizard.previewView()->selectionModel()->setCurrentIndex(preview.index(0, dept),
                                                            QItemSelectionModel::NoUpdate);
    wizard.changeSelectedColumn();
    // 删除当前指定所选行: the last row, after the question.
    selectRows(wizard.previewView(), {3});
    f.messages.clear();
    f.messages.answer(Messages::No);
    // The first answer, No, keeps four rows; the second, Yes, deletes A-4. The same question is
    // asked both times.
    wizard.deleteSelectedRows();
    QCOMPARE(preview.rows(), 4);
    f.messages.answer(Messages::Yes);
    wizard.deleteSelectedRows();
    QCOMPARE(f.messages.texts(), QStringList(2, QStringLiteral("真的要删除当前选中的多行数据吗？")));
    QCOMPARE(preview.rows(), 3);

    f.messages.clear();
    wizard.next();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // Three rows are written, one log entry records them, and each row reads with the chosen
    // department and the model taken from 型号.
    QCOMPARE(wizard.rowsImported(), 3);
    QCOMPARE(f.data.db()
                 .scalar(QStringLiteral("select count(*) from LogRec where F_OperType = ?"),
                         {QStringLiteral("导入设备资料：3 台")})
                 .toInt(),
             1);
    QCOMPARE(registerRows(f), QStringList({QStringLiteral("A-1 车床 1 一车间 C6140 1"),
                                           QStringLiteral("A-2 铣床 3 一车间 X5032 1"),
                                           QStringLiteral("A-3 钻床 2 一车间 Z3050 1")}));
}

void TestTfrmExcelImport::fileThatIsNoSpreadsheetKeepsTheFirstPage() {
    ProgramFixture f;
    QVERIFY(f.isValid());
    const QString fake = f.dir.filePath(QStringLiteral("fake.xls"));
    QFile file(fake);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no workbook");
    file.close();
    TfrmExcelImport wizard(f.data, QStringLiteral("sets"));
    // A missing file, a text file named .xls and an empty path each keep page 0 with the same
    // message.
    for (const QString& path : {f.dir.filePath(QStringLiteral("missing.xlsx")), fake, QString()}) {
        f.messages.clear();
        wizard.fileEdit()->setText(path);
        wizard.next();
        QCOMPARE(wizard.step(), 0);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("请选择要导入的excel源文件！")});
    }
    // Once the sample is gone, openSample reports it missing.
    QFile::remove(wizard.samplePath());
    f.messages.clear();
    wizard.openSample();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("例子Excel文件不存在，请检查！")});
}

void TestTfrmExcelImport::failedWriteKeepsThePreviewAndWritesNothing() {
    ProgramFixture f;
    QVERIFY(f.isValid());
    const QString file = writeWorkbook(f);
    // The database refuses any insert into SETs whose code is A-4, the fourth row.
    QVERIFY(RefusedWrites::install(f.data.db(), QStringLiteral("refuse_a4"), QStringLiteral("insert"),
                                   QStringLiteral("SETs"), QStringLiteral("new.F_code = 'A-4'")));
    TfrmExcelImport wizard(f.data, QStringLiteral("sets"));
    walkToPreview(wizard, file);
    ImportPreviewModel& preview = wizard.preview();
    // Row 1's amount is emptied instead of corrected, and the write goes ahead to reach the
    // refused row.
    QVERIFY(
        preview.setData(preview.index(1, preview.mapping().indexOf(QStringLiteral("F_amount"))), QString()));
    f.messages.clear();
    wizard.next();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("导入失败，请联系管理人员.....")});
    QCOMPARE(f.messages.shown().last().kind, Messages::Error);
    // The wizard stays on the preview with all four rows, and no row before A-4 is left in the
    // register.
    QCOMPARE(wizard.step(), 3);
    QCOMPARE(wizard.result(), 0);
    QCOMPARE(preview.rows(), 4);
    QVERIFY(registerRows(f).isEmpty());
}

void TestTfrmExcelImport::goingBackReloadsTheMapping() {
    ProgramFixture f;
    QVERIFY(f.isValid());
    const QString file = writeWorkbook(f);
    TfrmExcelImport wizard(f.data, QStringLiteral("sets"));
    walkToPreview(wizard, file);
    QCOMPARE(wizard.step(), 3);
    const int spec = wizard.mapping().mapping().indexOf(QStringLiteral("F_spec"));
    // The preview column is found through the mapping's index of F_spec, and it shows the model
    // from 型号.
    QCOMPARE(wizard.preview().data(wizard.preview().index(0, spec)).toString(), QStringLiteral("C6140"));
    wizard.back();
    QCOMPARE(wizard.step(), 2);
    QCOMPARE(wizard.nextButton()->text(), QStringLiteral("下一步"));
    // Going back reloads the mapping, so the hand-set 型号 heading is gone.
    QVERIFY(wizard.mapping().data(wizard.mapping().index(spec, 1)).toString().isEmpty());
    // Every heading cleared: the preview is empty and 完成 has nothing to write.
    for (int i = 0; i < wizard.mapping().rowCount(); ++i)
        wizard.mapping().setData(wizard.mapping().index(i, 1), QString());
    wizard.next();
    // With no heading mapped, the preview has no rows, and 完成 reports there is nothing to import,
    // staying on page 3.
    QCOMPARE(wizard.preview().rows(), 0);
    f.messages.clear();
    wizard.next();
    QCOMPARE(wizard.step(), 3);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("没有要导入的数据！")});
}

void TestTfrmExcelImport::grabPages() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the wizard's pages");
    QDir().mkpath(out);
    ProgramFixture f;
    QVERIFY(f.isValid());
    const QString file = writeWorkbook(f);
    TfrmExcelImport wizard(f.data, QStringLiteral("sets"));
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.fileEdit()->setText(QDir::toNativeSeparators(file));
    QVERIFY(wizard.grab().save(out + QStringLiteral("/import-1-prepare.png")));
    wizard.next();
    wizard.chooseSheet(QStringLiteral("设备"));
    QVERIFY(wizard.grab().save(out + QStringLiteral("/import-2-source.png")));
    wizard.next();
    const int spec = wizard.mapping().mapping().indexOf(QStringLiteral("F_spec"));
    wizard.mapping().setData(wizard.mapping().index(spec, 1), QStringLiteral("型号"));
    QVERIFY(wizard.grab().save(out + QStringLiteral("/import-3-mapping.png")));
    wizard.next();
    QVERIFY(wizard.grab().save(out + QStringLiteral("/import-4-preview.png")));
}

QTEST_MAIN(TestTfrmExcelImport)
#include "tst_tfrmexcelimport.moc"

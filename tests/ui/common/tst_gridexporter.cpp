/*
 * Checks GridExporter, which writes a model's rows under the columns' captions into a new .xlsx
 * file in its folder. The file name starts with the sheet title and an underscore. After writing,
 * the exporter either hands the path to its opener or tells the path in an information message.
 * Recorder routes the opener and the error box into one log, and the tests append the recorded
 * messages to that log to check the order of events. SheetReader reads the written file back to
 * check the sheet name and one cell.
 */
#include "common/GridExporter.h"
#include "grid/GridRoles.h"
#include "support/ScriptedMessages.h"
#include "support/SheetReader.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

class TestGridExporter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensTheFileOrTellsWhereItIs_data();
    void opensTheFileOrTellsWhereItIs();
    void keepsEarlierExports();
    void reportsFileThatCannotBeWritten();
};

namespace {

GridColumn column(const QString& field, const QString& caption) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    return c;
}

// Two rows whose header field names match the GridColumn fields. The sheet puts the captions on
// row 1, so model row 1, column 1 (the second machine's name) lands in cell B3.
struct Grid {
    Grid() : model(2, 2) {
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("F_code"), GridRoles::FieldNameRole);
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("F_name"), GridRoles::FieldNameRole);
        model.setData(model.index(0, 0), QStringLiteral("A-1"));
        model.setData(model.index(0, 1), QStringLiteral("车床"));
        model.setData(model.index(1, 0), QStringLiteral("A-2"));
        model.setData(model.index(1, 1), QStringLiteral("铣床"));
        columns.append(column(QStringLiteral("F_code"), QStringLiteral("设备编号")));
        columns.append(column(QStringLiteral("F_name"), QStringLiteral("设备名称")));
    }

    QStandardItemModel model;
    GridColumns columns;
};

// An exporter into a folder whose opener and error box write what happens into a log.
struct Recorder {
    // opens is what the opener returns; false plays the case where no program can open the file.
    Recorder(const QString& folder, bool opens) : exporter(messages) {
        exporter.setFolder(folder);
        exporter.setOpener([this, opens](const QString& path) {
            log << QStringLiteral("open ") + path;
            return opens;
        });
        exporter.setErrorBox([this](const QString& title, const QString& text) {
            log << QStringLiteral("box %1: %2").arg(title, text);
        });
    }

    ScriptedMessages messages;
    GridExporter exporter;
    QStringList log;
};

} // namespace

// When the opener succeeds only the open call happens. When it fails, an error box follows and
// then an information message with the path. When show is false the opener is never called and
// only the information message appears.
void TestGridExporter::opensTheFileOrTellsWhereItIs_data() {
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("expected"); // "%1" stands for the file written
    QTest::newRow("opened") << true << true << QStringList{QStringLiteral("open %1")};
    QTest::newRow("no spreadsheet program")
        << true << false
        << QStringList{QStringLiteral("open %1"),
                       QStringLiteral("box 错误: 系统中的MS Excel软件没有安装或安装不正确！"),
                       QStringLiteral("information: 数据已导出到文件：%1")};
    QTest::newRow("not shown") << false << true
                               << QStringList{QStringLiteral("information: 数据已导出到文件：%1")};
}

void TestGridExporter::opensTheFileOrTellsWhereItIs() {
    QFETCH(bool, show);
    QFETCH(bool, opens);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    Grid grid;
    Recorder recorder(dir.path(), opens);
    const QString path =
        recorder.exporter.exportGrid(grid.model, grid.columns, QStringLiteral("附件信息"), show);

    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("附件信息_")));
    QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
    const SheetReader sheet(path);
    QCOMPARE(sheet.sheetName(), QStringLiteral("附件信息"));
    QCOMPARE(sheet.cell(QStringLiteral("B3")).text, QStringLiteral("铣床"));

    QStringList happened = recorder.log;
    for (const ScriptedMessages::Shown& shown : recorder.messages.shown()) {
        QCOMPARE(shown.kind, Messages::Information);
        happened << QStringLiteral("information: ") + shown.text;
    }
    // The opener receives the path as returned, while the message uses native separators, so each
    // placeholder is filled accordingly.
    for (QString& line : expected)
        line = line.arg(line.startsWith(QStringLiteral("open")) ? path : QDir::toNativeSeparators(path));
    QCOMPARE(happened, expected);
}

// Two exports with the same title give different paths and the first file is still there, so a
// later export does not overwrite an earlier one.
void TestGridExporter::keepsEarlierExports() {
    QTemporaryDir dir;
    Grid grid;
    Recorder recorder(dir.path(), true);
    const QString first =
        recorder.exporter.exportGrid(grid.model, grid.columns, QStringLiteral("设备管理资料"), true);
    const QString second =
        recorder.exporter.exportGrid(grid.model, grid.columns, QStringLiteral("设备管理资料"), true);
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QVERIFY(first != second);
    QVERIFY(QFileInfo::exists(first));
}

// The target folder does not exist. exportGrid returns an empty path without calling the opener or
// the error box, and shows exactly one Error message. The parent directory stays empty, so the
// exporter does not create the folder.
void TestGridExporter::reportsFileThatCannotBeWritten() {
    QTemporaryDir dir;
    Grid grid;
    Recorder recorder(dir.filePath(QStringLiteral("missing")), true);
    QVERIFY(
        recorder.exporter.exportGrid(grid.model, grid.columns, QStringLiteral("事故记录"), true).isEmpty());
    QVERIFY(recorder.log.isEmpty());
    QCOMPARE(recorder.messages.shown().size(), 1);
    QCOMPARE(recorder.messages.shown().at(0).kind, Messages::Error);
    QVERIFY(recorder.messages.lastText().startsWith(QStringLiteral("导出失败：")));
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_MAIN(TestGridExporter)
#include "tst_gridexporter.moc"

/*
 * Tests the rows a newly created database is delivered with, and the database creator. One
 * TestDatabase made in initTestCase is shared by the catalogue checks for rights, grid layouts,
 * settings, the admin account, import columns and part categories. Those checks only read from it.
 * Stored grid layouts are compared both with GridLayoutCatalog's designed columns and with
 * Schema's table definitions. The three creator tests each work in their own temporary directory
 * and check what the creator leaves on disk.
 */
#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseCreator.h"
#include "db/Schema.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDeliveredRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rightsCatalogue();
    void rightName_data();
    void rightName();
    void catalogueHoldsEveryLayout();
    void storedLayout_data();
    void storedLayout();
    void equipmentLayoutOffersEveryColumn();
    void settingsRows();
    void adminHasNoPassword();
    void importColumns();
    void partCategories();
    void creatorMakesDatabaseThatOpens();
    void creatorRefusesExistingFile();
    void creatorLeavesNoFileWhenItFails();

private:
    // Shared by every slot; it is created once in initTestCase, and the slots that use it only
    // read, so their order does not matter.
    std::unique_ptr<TestDatabase> m_fixture;
};

namespace {

// Runs the statement and collects the first column of each row as text; a statement with no rows
// gives an empty list.
QStringList column0(Database& db, const QString& sql, const QVariantList& params = {}) {
    QStringList values;
    QSqlQuery query = db.run(sql, params);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// "0,1,...,n-1"
QString positions(qsizetype n) {
    // For n = 3 this gives "0,1,2"; for n = 0 it gives an empty string.
    QStringList list;
    for (qsizetype i = 0; i < n; ++i)
        list << QString::number(i);
    return list.join(QLatin1Char(','));
}

// Lowercases every column name so that callers compare field names regardless of letter case; the
// table must be defined in Schema, since its entry is dereferenced.
QStringList tableColumns(const QString& table) {
    QStringList names;
    for (const ColumnDef& c : Schema::table(table)->columns)
        names << c.name.toLower();
    return names;
}

} // namespace

void TestDeliveredRows::initTestCase() {
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestDeliveredRows::rightsCatalogue() {
    Database& db = m_fixture->db;
    QStringList expected;
    // Each code is group * 100 + i, so group 3 with last 11 yields 301 through 311, in ascending
    // order to match the ORDER BY below.
    for (const auto& [group, last] : {std::pair{1, 8}, {2, 12}, {3, 11}, {4, 7}, {5, 5}}) {
        for (int i = 1; i <= last; ++i)
            expected << QString::number(group * 100 + i);
    }
    // One right per governed command: 101-108, 201-212, 301-311, 401-407, 501-505.
    QCOMPARE(column0(db, QStringLiteral("SELECT F_code FROM Limits ORDER BY F_code")), expected);
    // Grants refer to rights by name, so every name must be unique; every right is offered.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT F_name) FROM Limits WHERE F_flag = 1")).toInt(),
             expected.size());
}

void TestDeliveredRows::rightName_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("101") << QStringLiteral("101") << QStringLiteral("公司信息");
    QTest::newRow("104") << QStringLiteral("104") << QStringLiteral("选项...");
    QTest::newRow("206") << QStringLiteral("206") << QStringLiteral("保存当前网格");
    QTest::newRow("301") << QStringLiteral("301") << QStringLiteral("导出");
    QTest::newRow("407") << QStringLiteral("407") << QStringLiteral("配件库存统计");
    QTest::newRow("505") << QStringLiteral("505") << QStringLiteral("连接网络数据");
}

void TestDeliveredRows::rightName() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    // A code with no row yields an empty string, which fails the comparison with the expected
    // name.
    QCOMPARE(
        m_fixture->db.scalar(QStringLiteral("SELECT F_name FROM Limits WHERE F_code = ?"), {code}).toString(),
        name);
}

void TestDeliveredRows::catalogueHoldsEveryLayout() {
    QStringList expected{
        QStringLiteral("setmain"),     QStringLiteral("detail2"),     QStringLiteral("detail3"),
        QStringLiteral("detail4"),     QStringLiteral("detail5"),     QStringLiteral("detail6"),
        QStringLiteral("detail7"),     QStringLiteral("setbgman"),    QStringLiteral("setbyman"),
        QStringLiteral("setwxman"),    QStringLiteral("setsgman"),    QStringLiteral("goodsetlist"),
        QStringLiteral("dlggoodxz"),   QStringLiteral("bgdetailtj"),  QStringLiteral("bydetailtj"),
        QStringLiteral("bydetailtj1"), QStringLiteral("wxdetailtj"),  QStringLiteral("wxdetailtj1"),
        QStringLiteral("sgdetailtj"),  QStringLiteral("pjjthdetail"), QStringLiteral("kcpjdetailtj"),
        QStringLiteral("rzlistgl")};
    // Both lists are sorted, so only the set of layout names is compared, not the catalogue's
    // order.
    QStringList names = GridLayoutCatalog::layoutNames();
    expected.sort();
    names.sort();
    QCOMPARE(names, expected);
    // An unknown layout name gives no columns rather than a default layout.
    QVERIFY(GridLayoutCatalog::designed(QStringLiteral("nosuchgrid")).isEmpty());
    // Looking up a layout does not depend on the letter case of its name.
    QCOMPARE(GridLayoutCatalog::designed(QStringLiteral("SetWXman")),
             GridLayoutCatalog::designed(QStringLiteral("setwxman")));
}

void TestDeliveredRows::storedLayout_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("tables"); // the tables whose columns the grid shows
    // Each data row is named after its layout, so a failure reports which layout broke.
    const auto row = [](const char* layout, QStringList tables) {
        QTest::newRow(layout) << QString::fromLatin1(layout) << tables;
    };
    row("setmain", {QStringLiteral("SETs")});
    row("detail2", {QStringLiteral("t_SetREC")});
    row("detail3", {QStringLiteral("t_fileREC")});
    row("detail4", {QStringLiteral("T_BGrec")});
    row("detail5", {QStringLiteral("T_BYmain")});
    row("detail6", {QStringLiteral("T_WXmain")});
    row("detail7", {QStringLiteral("T_SGrec")});
    row("setbgman", {QStringLiteral("T_BGrec")});
    row("setbyman", {QStringLiteral("T_BYmain")});
    row("setwxman", {QStringLiteral("T_WXmain")});
    row("setsgman", {QStringLiteral("T_SGrec")});
    row("goodsetlist", {QStringLiteral("t_goods")});
    row("dlggoodxz", {QStringLiteral("t_goods")});
    row("bgdetailtj", {QStringLiteral("T_BGrec")});
    row("bydetailtj", {QStringLiteral("T_BYmain")});
    row("bydetailtj1", {QStringLiteral("T_BYdetail")});
    row("wxdetailtj", {QStringLiteral("T_WXmain")});
    row("wxdetailtj1", {QStringLiteral("T_WXdetail")});
    row("sgdetailtj", {QStringLiteral("T_SGrec")});
    // These grids show parts fields together with tempDepot fields, so a column may come from
    // either table.
    row("pjjthdetail", {QStringLiteral("t_goods"), QStringLiteral("tempDepot")});
    row("kcpjdetailtj", {QStringLiteral("t_goods"), QStringLiteral("tempDepot")});
    row("rzlistgl", {QStringLiteral("LogRec")});
}

// The stored rows of a layout, loaded as the windows load them, give exactly the designed columns at
// positions 0..n-1, and each column shows a field of the grid's tables.
void TestDeliveredRows::storedLayout() {
    QFETCH(QString, layout);
    QFETCH(QStringList, tables);
    const GridColumns designed = GridLayoutCatalog::designed(layout);
    QVERIFY(!designed.isEmpty());

    // Loaded through GridLayoutStore as the windows load it, so a stored row that decodes
    // differently from the design fails the comparison.
    const std::optional<GridColumns> stored = GridLayoutStore(m_fixture->services).load(layout);
    QVERIFY(stored.has_value());
    QCOMPARE(*stored, designed);
    // F_Order values joined in order must read exactly 0 to n-1; for 3 columns "0,1,2", so gaps,
    // duplicates or extra rows fail.
    QCOMPARE(column0(m_fixture->db,
                     QStringLiteral("SELECT F_Order FROM cfg_Grid WHERE F_name = ? ORDER BY F_Order"),
                     {layout})
                 .join(QLatin1Char(',')),
             positions(designed.size()));

    QStringList fields;
    for (const QString& table : tables)
        fields << tableColumns(table);
    for (const GridColumn& c : designed) {
        // Compared in lower case, because tableColumns lowercases the schema's names.
        QVERIFY2(fields.contains(c.field.toLower()), qPrintable(c.field));
        QVERIFY2(!c.caption.isEmpty(), qPrintable(c.field));
    }
}

// The equipment list can show every column of the equipment table, each once; the key cannot be edited.
void TestDeliveredRows::equipmentLayoutOffersEveryColumn() {
    const GridColumns columns = GridLayoutCatalog::designed(QStringLiteral("setmain"));
    QStringList fields;
    for (const GridColumn& c : columns) {
        fields << c.field.toLower();
        // Only the column named exactly F_ID, in that case, must be read-only.
        if (c.field == QStringLiteral("F_ID"))
            QVERIFY(c.readOnly);
    }
    QStringList expected = tableColumns(QStringLiteral("SETs"));
    expected.sort();
    fields.sort();
    // Comparing the sorted lists makes a duplicated field fail as surely as a missing or extra
    // one.
    QCOMPARE(fields, expected);
}

void TestDeliveredRows::settingsRows() {
    const QStringList expected{
        QStringLiteral("字符项一"), QStringLiteral("字符项二"), QStringLiteral("字符项三"),
        QStringLiteral("字符项四"), QStringLiteral("字符项五"), QStringLiteral("数字项一"),
        QStringLiteral("数字项二"), QStringLiteral("数字项三"), QStringLiteral("日期项一"),
        QStringLiteral("日期项二"), QStringLiteral("日期项三"), QStringLiteral("2"),
        QStringLiteral("2"),        QStringLiteral("2"),        QString()};
    // The rows are ordered by key: eleven labels for the text, number and date items, then three
    // "2" values and one empty value.
    QCOMPARE(column0(m_fixture->db, QStringLiteral("SELECT F_Value FROM KeyValue ORDER BY F_ID")), expected);
}

// The built-in super-user is found however its name is typed and logs in with an empty password.
void TestDeliveredRows::adminHasNoPassword() {
    Database& db = m_fixture->db;
    // Looked up as ADMIN while the stored name is admin; the row must also have both flags 0 and
    // no department, and it must be the only row matched.
    QSqlQuery query = db.run(
        QStringLiteral("SELECT F_Name, F_PassWord, F_Flag, F_xtFlag, F_dept FROM OperList WHERE F_Name = ?"),
        {QStringLiteral("ADMIN")});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("admin"));
    QVERIFY(query.value(1).toString().isEmpty());
    QCOMPARE(query.value(2).toInt(), 0);
    QCOMPARE(query.value(3).toInt(), 0);
    QVERIFY(query.value(4).toString().isEmpty());
    QVERIFY(!query.next());
}

// Every offered import column names an equipment column, captioned, with the caption as its default
// heading; the keys are never imported.
void TestDeliveredRows::importColumns() {
    QSqlQuery query = m_fixture->db.run(QStringLiteral(
        "SELECT S_Field, F_fieldName, F_Field, F_iFlag FROM cfg_import WHERE F_tablename = 'sets'"));
    const QStringList equipment = tableColumns(QStringLiteral("SETs"));
    QStringList targets;
    while (query.next()) {
        const QString target = query.value(0).toString();
        QVERIFY2(equipment.contains(target.toLower()), qPrintable(target));
        QVERIFY(!query.value(1).toString().isEmpty());
        // F_Field matches F_fieldName, so each column's default heading is its caption.
        QCOMPARE(query.value(2).toString(), query.value(1).toString());
        QCOMPARE(query.value(3).toInt(), 1);
        targets << target.toLower();
    }
    QVERIFY(targets.contains(QStringLiteral("f_code")));
    QVERIFY(targets.contains(QStringLiteral("f_zf1")));
    // Neither key appears among the import targets.
    QVERIFY(!targets.contains(QStringLiteral("f_id")));
    QVERIFY(!targets.contains(QStringLiteral("f_mainid")));
}

// The parts picker's categories are those of the catalogue's code list.
void TestDeliveredRows::partCategories() {
    Database& db = m_fixture->db;
    const QStringList codes = column0(
        db, QStringLiteral("SELECT DISTINCT F_name FROM t_code WHERE F_type = 'pjtype' ORDER BY F_name"));
    QVERIFY(!codes.isEmpty());
    QCOMPARE(column0(db, QStringLiteral("SELECT F_name FROM T_goodLB ORDER BY F_name")), codes);
    // The use-status list must include the value 正常使用.
    QVERIFY(column0(db, QStringLiteral("SELECT F_name FROM t_code WHERE F_type = 'usestatus'"))
                .contains(QStringLiteral("正常使用")));
}

void TestDeliveredRows::creatorMakesDatabaseThatOpens() {
    QTemporaryDir dir;
    // The folder is given a path inside the temporary directory, while the database goes directly
    // into that directory.
    const ProgramFolder folder(dir.filePath(QStringLiteral("home")));
    const QString path = dir.filePath(ProgramFolder::databaseFileName());
    QString error;
    QVERIFY2(DatabaseCreator::create(path, folder, &error), qPrintable(error));
    // Hidden files are listed too, so a leftover journal or temporary file beside the database
    // would fail this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{ProgramFolder::databaseFileName()});

    Database db;
    QVERIFY2(db.open(path), qPrintable(db.lastError()));
    QCOMPARE(Schema::storedVersion(db), Schema::currentVersion());
    QSqlQuery company = db.run(QStringLiteral("SELECT F_Code, F_BakPath FROM SysInfo"));
    QVERIFY(company.next());
    QVERIFY(company.value(0).toString().isEmpty());
    // Stored as a relative folder ending in a backslash, which the folder resolves to its default
    // backup folder.
    QCOMPARE(company.value(1).toString(), QStringLiteral("backup\\"));
    QCOMPARE(folder.backupFolder(company.value(1).toString()), folder.defaultBackupFolder());
    QVERIFY(!company.next());
}

void TestDeliveredRows::creatorRefusesExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(ProgramFolder::databaseFileName());
    {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep");
    }
    QString error;
    QVERIFY(!DatabaseCreator::create(path, ProgramFolder(dir.path()), &error));
    QVERIFY(!error.isEmpty());
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    // The existing file's content is unchanged, and no other file appears beside it.
    QCOMPARE(existing.readAll(), QByteArray("keep"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{ProgramFolder::databaseFileName()});
}

void TestDeliveredRows::creatorLeavesNoFileWhenItFails() {
    QTemporaryDir dir;
    // The parent folder does not exist, so creation must fail.
    const QString path = dir.filePath(QStringLiteral("missing/") + ProgramFolder::databaseFileName());
    QString error;
    QVERIFY(!DatabaseCreator::create(path, ProgramFolder(dir.path()), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    // The temporary directory must stay empty afterwards: no database file, no missing folder,
    // nothing hidden.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestDeliveredRows)
#include "tst_deliveredrows.moc"

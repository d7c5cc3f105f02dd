/*
 * Tests DetailRecordStore for the accessory kind, stored in t_SetREC, and the document kind,
 * stored in t_fileREC, along with CatalogPartLookup and ItemSummary::text. Each test makes its own
 * TestDatabase, whose services give the store the database, a message sink the tests read back,
 * and a clock that can be fixed. Records are built as TableRecord values by the helpers, then
 * checked or saved through the store. They are read back either with load or directly from the
 * table with row, to see exactly what was stored.
 */
#include "app/DateText.h"
#include "db/Schema.h"
#include "details/CatalogPartLookup.h"
#include "details/DetailRecordStore.h"
#include "equipment/ItemSummary.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// What the accessory and document rows of an item read and write: their columns, the link key, the
// trimming each kind does, the required document name, all-or-nothing saves; the catalogue part an
// accessory takes its values from, and the item summary the forms show.
class TestDetailRecordStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedRowReadsBackAndKeepsItsLinkKey_data();
    void savedRowReadsBackAndKeepsItsLinkKey();
    void eachKindTrimsItsOwnTexts();
    void documentNameIsRequired_data();
    void documentNameIsRequired();
    void failedSavesLeaveNothing();
    void noDateLoadsAsUnset();
    void catalogPartIsFoundByCodeInAnyCase();
    void summaryListsTheItemAndOnlyRealDates_data();
    void summaryListsTheItemAndOnlyRealDates();
};

namespace {

// Reads one row by F_ID directly from the table, bypassing the store. Each value is keyed by
// Schema::columnSpelling, so keys match the names the TableRecord values use. Returns an empty map
// when no row has that id.
QVariantMap row(Database& db, const QString& table, qint64 id) {
    QSqlQuery q = db.run(QStringLiteral("select * from %1 where F_ID = ?").arg(table), {id});
    QVariantMap out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out.insert(Schema::columnSpelling(q.record().fieldName(i), Schema::table(table)), q.value(i));
    return out;
}

// An accessory with every column filled for the given item key, where amount times price equals
// the total.
TableRecord accessory(qint64 mainId) {
    TableRecord r;
    r.values = {{QStringLiteral("F_mainID"), mainId},
                {QStringLiteral("F_code"), QStringLiteral("PJ-01")},
                {QStringLiteral("F_name"), QStringLiteral("主轴轴承")},
                {QStringLiteral("F_spec"), QStringLiteral("6205-2RS")},
                {QStringLiteral("F_unit"), QStringLiteral("套")},
                {QStringLiteral("F_address"), QStringLiteral("洛阳")},
                {QStringLiteral("F_price"), 12.5},
                {QStringLiteral("F_amount"), 4.0},
                {QStringLiteral("F_totalprice"), 50.0},
                {QStringLiteral("F_memo1"), QStringLiteral("备用")}};
    return r;
}

// A document with every column filled for the given item key. Its date is a QDate, which the store
// writes as text.
TableRecord document(qint64 mainId) {
    TableRecord r;
    r.values = {{QStringLiteral("F_mainID"), mainId},
                {QStringLiteral("F_FileDate"), QDate(2024, 5, 6)},
                {QStringLiteral("F_FileType"), QStringLiteral("说明书")},
                {QStringLiteral("F_empName"), QStringLiteral("王建国")},
                {QStringLiteral("F_FileName"), QStringLiteral("操作手册.pdf")},
                {QStringLiteral("F_address"), QStringLiteral("/srv/docs/操作手册.pdf")},
                {QStringLiteral("F_memo1"), QStringLiteral("操作与保养")},
                {QStringLiteral("F_memo2"), QStringLiteral("原件在档案室")}};
    return r;
}

} // namespace

void TestDetailRecordStore::savedRowReadsBackAndKeepsItsLinkKey_data() {
    QTest::addColumn<bool>("isDocument");
    QTest::newRow("accessory") << false;
    QTest::newRow("document") << true;
}

void TestDetailRecordStore::savedRowReadsBackAndKeepsItsLinkKey() {
    QFETCH(bool, isDocument);
    TestDatabase t;
    QVERIFY(t.isValid());
    // The same steps run for both kinds; only the helper and the name column differ.
    const DetailKind& kind = isDocument ? DetailKind::documents() : DetailKind::accessories();
    DetailRecordStore store(t.services, kind);
    TableRecord record = isDocument ? document(77) : accessory(77);
    // Saving a new record inserts it and writes the new key into record.id.
    QVERIFY(store.save(record));
    QVERIFY(record.id > 0);

    const std::optional<TableRecord> loaded = store.load(record.id);
    QVERIFY(loaded);
    QCOMPARE(loaded->integer(QStringLiteral("F_mainID")), 77);
    // Every value read back equals what was saved, including the date and the link key.
    QCOMPARE(loaded->values, record.values);
    if (isDocument)
        QCOMPARE(row(t.db, kind.columns.table(), record.id).value(QStringLiteral("F_FileDate")).toString(),
                 QStringLiteral("2024-05-06"));

    // An edit changes the columns, never the link key.
    TableRecord edited = *loaded;
    // The edit tries to move the row to item 5, but the stored row must still say 77.
    edited.set(QStringLiteral("F_mainID"), 5);
    const QString nameColumn = isDocument ? QStringLiteral("F_FileName") : QStringLiteral("F_name");
    // A name with quotes, a percent sign and a trailing backslash only survives if values are
    // bound, not pasted into the statement.
    edited.values.insert(nameColumn, QStringLiteral("改名 'O''Hara' 100%\\"));
    QVERIFY(store.save(edited));
    // Saving a loaded record updates it in place: the id stays the same and the table still holds
    // one row.
    QCOMPARE(edited.id, record.id);
    const QVariantMap stored = row(t.db, kind.columns.table(), record.id);
    QCOMPARE(stored.value(QStringLiteral("F_mainID")).toLongLong(), 77);
    QCOMPARE(stored.value(nameColumn).toString(), QStringLiteral("改名 'O''Hara' 100%\\"));
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from %1").arg(kind.columns.table())).toInt(), 1);
    // No save showed any message.
    QVERIFY(t.messages.shown().isEmpty());
}

void TestDetailRecordStore::eachKindTrimsItsOwnTexts() {
    TestDatabase t;
    DetailRecordStore accessories(t.services, DetailKind::accessories());
    TableRecord a = accessory(1);
    // Blanks are added around each accessory text.
    for (const QString& column :
         {QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_spec"),
          QStringLiteral("F_unit"), QStringLiteral("F_address"), QStringLiteral("F_memo1")})
        a.values.insert(column, QStringLiteral("  ") + a.text(column) + QStringLiteral(" "));
    QVERIFY(accessories.save(a));
    QVariantMap stored = row(t.db, QStringLiteral("t_SetREC"), a.id);
    // For accessories, code and address come back trimmed, but the memo keeps its blanks as typed.
    QCOMPARE(stored.value(QStringLiteral("F_code")).toString(), QStringLiteral("PJ-01"));
    QCOMPARE(stored.value(QStringLiteral("F_address")).toString(), QStringLiteral("洛阳"));
    QCOMPARE(stored.value(QStringLiteral("F_memo1")).toString(), QStringLiteral("  备用 "));

    DetailRecordStore documents(t.services, DetailKind::documents());
    TableRecord d = document(1);
    // Documents trim all four of these texts, including a leading newline.
    for (const QString& column : {QStringLiteral("F_FileType"), QStringLiteral("F_FileName"),
                                  QStringLiteral("F_memo1"), QStringLiteral("F_memo2")})
        d.values.insert(column, QStringLiteral(" \n") + d.text(column) + QStringLiteral("  "));
    QVERIFY(documents.save(d));
    stored = row(t.db, QStringLiteral("t_fileREC"), d.id);
    QCOMPARE(stored.value(QStringLiteral("F_FileType")).toString(), QStringLiteral("说明书"));
    QCOMPARE(stored.value(QStringLiteral("F_FileName")).toString(), QStringLiteral("操作手册.pdf"));
    QCOMPARE(stored.value(QStringLiteral("F_memo1")).toString(), QStringLiteral("操作与保养"));
    QCOMPARE(stored.value(QStringLiteral("F_memo2")).toString(), QStringLiteral("原件在档案室"));
}

void TestDetailRecordStore::documentNameIsRequired_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // A null name and a blanks-only name are both refused.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << QStringLiteral(" \t ") << false;
    QTest::newRow("a name") << QStringLiteral("合同") << true;
}

void TestDetailRecordStore::documentNameIsRequired() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    TestDatabase t;
    DetailRecordStore documents(t.services, DetailKind::documents());
    TableRecord d = document(1);
    d.values.insert(QStringLiteral("F_FileName"), name);
    // check only validates. A refusal shows exactly one message, of the Information kind, with the
    // required-name text.
    QCOMPARE(documents.check(d), accepted);
    QCOMPARE(t.messages.texts(),
             accepted ? QStringList() : QStringList{QStringLiteral("文档名称不能为空！")});
    if (!accepted)
        QCOMPARE(t.messages.shown().first().kind, Messages::Information);

    // Accessories have nothing required: an all-empty row is accepted.
    DetailRecordStore accessories(t.services, DetailKind::accessories());
    // blank gives a new accessory row tied to item 1.
    TableRecord empty = accessories.blank(1);
    QVERIFY(accessories.check(empty));
    QVERIFY(accessories.save(empty));
}

void TestDetailRecordStore::failedSavesLeaveNothing() {
    TestDatabase t;
    DetailRecordStore store(t.services, DetailKind::accessories());
    TableRecord gone = accessory(1);
    // No row has id 999, so the save is treated as an update of a deleted record and refused with
    // the deleted text as a Warning.
    gone.id = 999;
    QVERIFY(!store.save(gone));
    QCOMPARE(t.messages.texts(), QStringList{RecordTable::deletedText()});
    QCOMPARE(t.messages.shown().last().kind, Messages::Warning);
    // The sink is cleared so the next part starts with no messages.
    t.messages.clear();

    // Dropping a column the store writes makes the next insert fail.
    QVERIFY(t.db.execute(QStringLiteral("alter table t_SetREC drop column F_memo1")));
    TableRecord fresh = accessory(1);
    QVERIFY(!store.save(fresh));
    // The failed insert leaves the id at 0, no row, and no open transaction, so a save is all or
    // nothing.
    QCOMPARE(fresh.id, 0);
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from t_SetREC")).toInt(), 0);
    QVERIFY(!t.db.inTransaction());
}

void TestDetailRecordStore::noDateLoadsAsUnset() {
    TestDatabase t;
    // A fixed clock makes the default date of a blank record predictable.
    t.clock.fix(QDateTime(QDate(2025, 3, 4), QTime(8, 0)));
    DetailRecordStore store(t.services, DetailKind::documents());
    // A new document's date defaults to today's date from the services clock.
    QCOMPARE(store.blank(3).date(QStringLiteral("F_FileDate")), QDate(2025, 3, 4));
    // The stored no-date value loads as an invalid QDate, not as a real day.
    QVERIFY(t.db.execute(QStringLiteral("insert into t_fileREC(F_mainID, F_FileDate, F_FileName) values(3, "
                                        "'1900-08-14', 'x')")));
    const std::optional<TableRecord> loaded = store.load(t.db.lastInsertId());
    QVERIFY(loaded);
    QVERIFY(!loaded->date(QStringLiteral("F_FileDate")).isValid());
}

void TestDetailRecordStore::catalogPartIsFoundByCodeInAnyCase() {
    TestDatabase t;
    QVERIFY(t.db.execute(
        QStringLiteral("insert into t_goods(F_code, F_name, F_spec, F_unit, F_address, F_price1, "
                       "F_price2) values('BRG-6205', '深沟球轴承', '6205', '个', '哈尔滨', 18.5, 99)")));
    CatalogPartLookup lookup(t.services);
    // The code is looked up without regard to letter case.
    const std::optional<CatalogPart> part = lookup.find(QStringLiteral("brg-6205"));
    QVERIFY(part);
    QCOMPARE(part->code, QStringLiteral("BRG-6205"));
    QCOMPARE(part->name, QStringLiteral("深沟球轴承"));
    QCOMPARE(part->spec, QStringLiteral("6205"));
    QCOMPARE(part->unit, QStringLiteral("个"));
    QCOMPARE(part->address, QStringLiteral("哈尔滨"));
    // The part's price is the F_price1 value.
    QCOMPARE(part->price, 18.5);
    // A code containing a quote finds nothing and shows no message.
    QVERIFY(!lookup.find(QStringLiteral("BRG-'6205")));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestDetailRecordStore::summaryListsTheItemAndOnlyRealDates_data() {
    QTest::addColumn<QVariant>("buildDate");
    QTest::addColumn<bool>("shown");
    // The no-date value and days up to one year after it are hidden, and the next day is shown. An
    // empty text is hidden, and a real QDate is shown.
    QTest::newRow("no date") << QVariant(QStringLiteral("1900-08-14")) << false;
    QTest::newRow("the last hidden day") << QVariant(QStringLiteral("1901-08-14")) << false;
    QTest::newRow("the first shown day") << QVariant(QStringLiteral("1901-08-15")) << true;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("a date value") << QVariant(QDate(2019, 5, 6)) << true;
}

void TestDetailRecordStore::summaryListsTheItemAndOnlyRealDates() {
    QFETCH(QVariant, buildDate);
    QFETCH(bool, shown);
    // Field names as the list's statement spells them, in any case.
    const QVariantMap item = {{QStringLiteral("F_code"), QStringLiteral("SB-001")},
                              {QStringLiteral("F_name"), QStringLiteral("数控车床")},
                              {QStringLiteral("F_type"), QStringLiteral("\\\\生产设备\\机床")},
                              {QStringLiteral("F_JScode"), QStringLiteral("JS-7")},
                              {QStringLiteral("F_spec"), QStringLiteral("CK6140")},
                              {QStringLiteral("F_factory"), QStringLiteral("沈阳机床")},
                              {QStringLiteral("F_buildDate"), buildDate},
                              {QStringLiteral("F_buyDate"), QStringLiteral("2019-08-01")},
                              {QStringLiteral("F_beginDate"), QStringLiteral("1900-08-14")},
                              {QStringLiteral("F_Address"), QStringLiteral("一号厂房")},
                              {QStringLiteral("f_usedept"), QStringLiteral("\\\\生产部")},
                              {QStringLiteral("F_useStatus"), QStringLiteral("正常使用")},
                              {QStringLiteral("F_useEmp"), QStringLiteral("王建国")}};
    // The expected output is an empty first line, then label and value lines indented by two
    // spaces in a fixed order. The build-date line appears only when shown is true, and
    // F_beginDate, which holds the no-date value, never gets a line.
    QStringList expected = {QString(),
                            QStringLiteral("  设备编号:SB-001"),
                            QStringLiteral("  设备名称:数控车床"),
                            QStringLiteral("  设备类型:\\\\生产设备\\机床"),
                            QStringLiteral("  主机编号:JS-7"),
                            QStringLiteral("  设备规格:CK6140"),
                            QStringLiteral("  制造厂家:沈阳机床")};
    if (shown)
        expected << QStringLiteral("  出厂日期:") + DateText::display(buildDate);
    expected << QStringLiteral("  购置日期:2019-08-01") << QStringLiteral("  安装地点:一号厂房")
             << QStringLiteral("  使用部门:\\\\生产部") << QStringLiteral("  设备状态:正常使用")
             << QStringLiteral("  使用人员:王建国");
    // f_usedept, written in lower case, still yields the department line, so fields are found
    // regardless of case.
    QCOMPARE(ItemSummary::text(item).split(QLatin1Char('\n')), expected);
}

QTEST_GUILESS_MAIN(TestDetailRecordStore)
#include "tst_detailrecordstore.moc"

/*
 * Exercises EquipmentStore against a fresh test database in each test function: saving with checks
 * and link keys, deleting items with their detail rows and picture files, clearing empty rows,
 * batch path changes and the choice lists. The helpers build a record, save it and return the new
 * key, read one column back, and seed or count the rows that hang off an item. The detail tables
 * t_SetREC, t_fileREC and t_imageREC are keyed by F_mainID and go with the item. The event tables
 * T_BGrec, T_WXmain and T_SGrec are keyed by the item's id and stay. Failures are forced through
 * RefusedWrites or a dropped table, and shown messages are read back from the test database's
 * messages.
 */
#include "equipment/EquipmentStore.h"
#include "support/RefusedWrites.h"
#include "support/SortKeyCheck.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// What the equipment store writes: the real key as link key, the checks before saving, all-or-nothing
// writes, item deletion with its details, removal of empty imported rows and the batch path change.
class TestEquipmentStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedItemReadsBackWithEveryColumn();
    void linkKeyIsTheKeyTheRowReceived();
    void editingKeepsAnExistingLinkKey();
    void checkRefusesInOrder_data();
    void checkRefusesInOrder();
    void failedSaveLeavesNothing();
    void deletingRemovesDetailsButNotEvents();
    void deletingByNoLinkKeyUsesTheRowKey();
    void failedDeleteRollsBack();
    void deletingRemovesThePictureFilesWithTheRows();
    void clearingRemovesOnlyRowsWithoutCodeAndName();
    void batchChangeWritesAllOrRefuses_data();
    void batchChangeWritesAllOrRefuses();
    void batchChangeKeepsARestrictedOperatorInTheDepartment();
    void batchChangeIsAllOrNothing();
    void choicesOfferNonBlankValues();
};

namespace {

// Starts from the column set's blank record so that every column is present, then sets the code,
// the name and two fixed dates.
TableRecord item(const QString& code, const QString& name = QStringLiteral("设备")) {
    TableRecord r = EquipmentStore::columns().blank();
    r.set(QStringLiteral("F_code"), code);
    r.set(QStringLiteral("F_name"), name);
    r.set(QStringLiteral("F_beginDate"), QDate(2024, 1, 2));
    r.set(QStringLiteral("F_editDate"), QDate(2024, 1, 3));
    return r;
}

// Takes the record by value because save fills in its id. Returns 0 when the save is refused, so
// callers can compare keys.
qint64 saved(EquipmentStore& store, TableRecord r) {
    return store.save(r) ? r.id : 0;
}

// Reads one named column of the row with that F_ID; an empty QVariant means there is no such row.
QVariant valueOf(Database& db, qint64 id, const QString& name) {
    QSqlQuery q = db.run(QStringLiteral("select * from SETs where F_ID = ?"), {id});
    return q.next() ? q.record().value(name) : QVariant();
}

int count(Database& db, const QString& sql, const QVariantList& params = {}) {
    return db.scalar(sql, params).toInt();
}

// Adds one row to each detail table under F_mainID and one to each event table under its id
// column, so details() and events() each count 3 for the key.
void addDetails(Database& db, qint64 mainId) {
    for (const QString& table :
         {QStringLiteral("t_SetREC"), QStringLiteral("t_fileREC"), QStringLiteral("t_imageREC")})
        QVERIFY(db.execute(QStringLiteral("insert into %1(F_mainID) values(?)").arg(table), {mainId}));
    QVERIFY(db.execute(QStringLiteral("insert into T_BGrec(F_setID) values(?)"), {mainId}));
    QVERIFY(db.execute(QStringLiteral("insert into T_WXmain(F_setID) values(?)"), {mainId}));
    QVERIFY(db.execute(QStringLiteral("insert into T_SGrec(F_SETid) values(?)"), {mainId}));
}

// Counts the rows in the three detail tables that F_mainID links to the key.
int details(Database& db, qint64 mainId) {
    int n = 0;
    for (const QString& table :
         {QStringLiteral("t_SetREC"), QStringLiteral("t_fileREC"), QStringLiteral("t_imageREC")})
        n += count(db, QStringLiteral("select count(*) from %1 where F_mainID = ?").arg(table), {mainId});
    return n;
}

// Counts the rows in the three event tables for the key; these are expected to survive an item's
// deletion.
int events(Database& db, qint64 mainId) {
    return count(db, QStringLiteral("select count(*) from T_BGrec where F_setID = ?"), {mainId}) +
           count(db, QStringLiteral("select count(*) from T_WXmain where F_setID = ?"), {mainId}) +
           count(db, QStringLiteral("select count(*) from T_SGrec where F_SETid = ?"), {mainId});
}

} // namespace

void TestEquipmentStore::savedItemReadsBackWithEveryColumn() {
    TestDatabase t;
    QVERIFY(t.isValid());
    EquipmentStore store(t.services);
    // The code holds a quote, a percent sign and a backslash, to check that they are written as
    // plain data.
    TableRecord r = item(QStringLiteral("A'1%\\"), QStringLiteral("数控车床"));
    const QVariantMap values{
        {QStringLiteral("F_jscode"), QStringLiteral("JS-9")},
        {QStringLiteral("F_type"), QStringLiteral("\\\\机床\\车床")},
        {QStringLiteral("F_spec"), QStringLiteral("CK6140")},
        {QStringLiteral("F_factory"), QStringLiteral("沈阳机床厂")},
        {QStringLiteral("F_buildCode"), QStringLiteral("B-77")},
        {QStringLiteral("F_buildDate"), QDate(2019, 5, 6)},
        {QStringLiteral("F_amount"), 3.0},
        {QStringLiteral("F_price"), 2.5},
        {QStringLiteral("F_unit"), QStringLiteral("台")},
        {QStringLiteral("F_OriginValue"), 7.5},
        {QStringLiteral("F_otherPrice"), 1.0},
        {QStringLiteral("F_totalprice"), 8.5},
        {QStringLiteral("F_Address"), QStringLiteral("一车间")},
        {QStringLiteral("F_useDept"), QStringLiteral("\\\\生产部\\一车间")},
        {QStringLiteral("F_useStatus"), QStringLiteral("正常使用")},
        {QStringLiteral("F_memo1"), QStringLiteral("验收合格\n已投入使用")},
        {QStringLiteral("F_useEmp"), QStringLiteral("张三")},
        {QStringLiteral("F_OperEmp"), QStringLiteral("李四")},
        {QStringLiteral("F_memo2"), QStringLiteral("每周点检")},
        {QStringLiteral("F_useFlag"), true},
        {QStringLiteral("F_ZF1"), QStringLiteral(" 前后空格 ")},
        {QStringLiteral("F_ZF2"), QStringLiteral("b")},
        {QStringLiteral("F_ZF5"), QStringLiteral("e")},
        {QStringLiteral("F_SZ1"), 1.25},
        {QStringLiteral("F_SZ3"), -3.0},
        {QStringLiteral("F_RQ1"), QDate(2030, 12, 31)},
        {QStringLiteral("F_RQ3"), QDate(2001, 1, 1)},
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        r.set(it.key(), it.value());
    // save writes into its argument, so it gets a copy, and r stays the input for comparison with
    // what is loaded.
    TableRecord written = r;
    QVERIFY(store.save(written));
    QVERIFY(written.id > 0);

    const std::optional<TableRecord> back = store.load(written.id);
    QVERIFY(back);
    // The expected record is the input plus the assigned key, with F_mainID equal to that key, as
    // a new item receives.
    r.id = written.id;
    r.set(QStringLiteral("F_mainID"), written.id);
    QCOMPARE(back->id, r.id);
    QCOMPARE(back->values, r.values);

    // Dates are stored as text; a date left unset is the no-date value.
    QCOMPARE(valueOf(t.db, written.id, QStringLiteral("F_buildDate")).toString(),
             QStringLiteral("2019-05-06"));
    // Date columns that were never set read back as the store's no-date text, not as NULL.
    QCOMPARE(valueOf(t.db, written.id, QStringLiteral("F_buyDate")).toString(), QStringLiteral("1900-08-14"));
    QCOMPARE(valueOf(t.db, written.id, QStringLiteral("F_RQ2")).toString(), QStringLiteral("1900-08-14"));
    QCOMPARE(valueOf(t.db, written.id, QStringLiteral("F_useFlag")).toInt(), 1);
    // Each text is stored with its sort key, a null text with none.
    QCOMPARE(SortKeyCheck::staleKeys(t.db), QStringList());
    // A non-empty sort key for the name shows that keys are really written, not merely absent
    // everywhere.
    QVERIFY(!valueOf(t.db, written.id, QStringLiteral("F_nameSortKey")).toByteArray().isEmpty());
    QVERIFY(t.messages.shown().isEmpty());
}

void TestEquipmentStore::linkKeyIsTheKeyTheRowReceived() {
    TestDatabase t;
    EquipmentStore store(t.services);
    const qint64 a = saved(store, item(QStringLiteral("A")));
    const qint64 b = saved(store, item(QStringLiteral("B")));
    const qint64 c = saved(store, item(QStringLiteral("C")));
    // Keys grow with each save.
    QVERIFY(a > 0 && b > a && c > b);
    // The newest rows go; their keys are not given out again.
    QVERIFY(t.db.execute(QStringLiteral("delete from SETs where F_ID >= ?"), {b}));
    TableRecord d = item(QStringLiteral("D"));
    // D's key must exceed c. A key taken as the largest remaining F_ID (a) plus one would fail
    // here.
    QVERIFY(store.save(d));
    QVERIFY(d.id > c);
    QCOMPARE(d.integer(QStringLiteral("F_mainID")), d.id);
    QCOMPARE(valueOf(t.db, d.id, QStringLiteral("F_mainID")).toLongLong(), d.id);
    // Row A was never touched and keeps its own key as its link key.
    QCOMPARE(valueOf(t.db, a, QStringLiteral("F_mainID")).toLongLong(), a);
}

void TestEquipmentStore::editingKeepsAnExistingLinkKey() {
    TestDatabase t;
    EquipmentStore store(t.services);
    // Inserted directly: X has link key 77, and Y has 0, meaning it has no link key.
    QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_mainID, F_code, F_name) values(77, 'X', 'x'), "
                                        "(0, 'Y', 'y')")));
    const qint64 x = t.db.scalar(QStringLiteral("select F_ID from SETs where F_code = 'X'")).toLongLong();
    const qint64 y = t.db.scalar(QStringLiteral("select F_ID from SETs where F_code = 'Y'")).toLongLong();
    for (qint64 id : {x, y}) {
        std::optional<TableRecord> r = store.load(id);
        QVERIFY(r);
        r->set(QStringLiteral("F_name"), QStringLiteral("改名"));
        QVERIFY(store.save(*r));
        QCOMPARE(r->id, id);
        QCOMPARE(valueOf(t.db, id, QStringLiteral("F_name")).toString(), QStringLiteral("改名"));
    }
    // An existing link key survives the edit, while a zero one is replaced by the row's own key,
    // as for a new item.
    QCOMPARE(valueOf(t.db, x, QStringLiteral("F_mainID")).toLongLong(), 77);
    QCOMPARE(valueOf(t.db, y, QStringLiteral("F_mainID")).toLongLong(), y);
    // Editing updates rows in place, so there are still two.
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from SETs")), 2);
    // Rows written without sort keys have them once edited.
    QCOMPARE(SortKeyCheck::staleKeys(t.db), QStringList());
}

void TestEquipmentStore::checkRefusesInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("editingA");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("message");
    // Problems are compared as ints because the enum passes through the data table as an int.
    const int none = int(EquipmentStore::Problem::None);
    const int noName = int(EquipmentStore::Problem::NoName);
    const int noCode = int(EquipmentStore::Problem::NoCode);
    const int duplicate = int(EquipmentStore::Problem::DuplicateCode);
    const QString nameText = QStringLiteral("当前设备名称不能为空！");
    const QString codeText = QStringLiteral("当前设备编号不能为空！");
    const QString duplicateText = QStringLiteral("设备编号重复，请重新输入！");
    // A name of one space is refused before the empty code is even looked at.
    QTest::newRow("name checked first") << QStringLiteral(" ") << QString() << false << noName << nameText;
    QTest::newRow("blank code") << QStringLiteral("n") << QStringLiteral("  ") << false << noCode << codeText;
    QTest::newRow("new with a used code")
        << QStringLiteral("n") << QStringLiteral("A") << false << duplicate << duplicateText;
    // 'b-1' collides with the saved 'B-1' because codes are compared without letter case.
    QTest::newRow("letter case does not matter")
        << QStringLiteral("n") << QStringLiteral("b-1") << false << duplicate << duplicateText;
    QTest::newRow("new with a free code")
        << QStringLiteral("n") << QStringLiteral("C") << false << none << QString();
    // Editing A with code A is no duplicate, because the row's own key is left out of the
    // comparison.
    QTest::newRow("editing keeps its own code")
        << QStringLiteral("n") << QStringLiteral("A") << true << none << QString();
    QTest::newRow("editing takes another's code")
        << QStringLiteral("n") << QStringLiteral("B-1") << true << duplicate << duplicateText;
}

void TestEquipmentStore::checkRefusesInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(bool, editingA);
    QFETCH(int, problem);
    QFETCH(QString, message);
    TestDatabase t;
    EquipmentStore store(t.services);
    // Every case runs against the saved A and B-1; editingA gives the checked record A's key.
    const qint64 a = saved(store, item(QStringLiteral("A")));
    QVERIFY(saved(store, item(QStringLiteral("B-1"))) > 0);
    TableRecord r = item(code, name);
    r.id = editingA ? a : 0;
    QCOMPARE(int(store.check(r)), problem);
    // lastText is empty when nothing was shown, so a passing check must show no message.
    QCOMPARE(t.messages.lastText(), message);
    if (!message.isEmpty())
        QCOMPARE(t.messages.shown().last().kind, Messages::Information);
}

void TestEquipmentStore::failedSaveLeavesNothing() {
    TestDatabase t;
    EquipmentStore store(t.services);
    // The insert succeeds, writing its link key fails: the insert must not stay.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("no_link"), QStringLiteral("update of F_mainID"),
                                   QStringLiteral("SETs")));
    // The trigger refuses only the follow-up F_mainID update after the insert, so save must undo
    // the insert as one unit.
    TableRecord r = item(QStringLiteral("A"));
    QVERIFY(!store.save(r));
    // After a failed save the record's id is still 0, so the caller still treats it as new.
    QCOMPARE(r.id, 0);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from SETs")), 0);
    QCOMPARE(t.messages.lastText(), QStringLiteral("保存失败，请检测数据库连接！"));
    QCOMPARE(t.messages.shown().last().kind, Messages::Error);

    // Updating an item that is gone is a failure too, not a silent success, and says why.
    TableRecord gone = item(QStringLiteral("G"));
    // 999 names no row in a fresh database, so the update touches nothing.
    gone.id = 999;
    t.messages.clear();
    QVERIFY(!store.save(gone));
    // The message is RecordTable's deleted-row text, not the connection error shown above.
    QCOMPARE(t.messages.texts(), QStringList{RecordTable::deletedText()});
}

void TestEquipmentStore::deletingRemovesDetailsButNotEvents() {
    TestDatabase t;
    EquipmentStore store(t.services);
    const qint64 a = saved(store, item(QStringLiteral("A"), QStringLiteral("数控车床")));
    const qint64 b = saved(store, item(QStringLiteral("B")));
    addDetails(t.db, a);
    addDetails(t.db, b);

    // The store asks nothing: the window asked before calling it.
    QVERIFY(store.deleteItem(a, t.folder.imagesFolder()));
    QVERIFY(t.messages.shown().isEmpty());
    QVERIFY(!store.load(a));
    QCOMPARE(details(t.db, a), 0);
    QCOMPARE(events(t.db, a), 3);
    // B keeps its row, its 3 details and its 3 events; only the deleted key's details go.
    QVERIFY(store.load(b));
    QCOMPARE(details(t.db, b), 3);
    QCOMPARE(events(t.db, b), 3);
}

void TestEquipmentStore::deletingByNoLinkKeyUsesTheRowKey() {
    TestDatabase t;
    EquipmentStore store(t.services);
    QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_mainID, F_code, F_name) values(0, 'X', 'x'), "
                                        "(0, 'Y', 'y')")));
    const qint64 x = t.db.scalar(QStringLiteral("select F_ID from SETs where F_code = 'X'")).toLongLong();
    // Both rows carry link key 0. The delete must remove only X's row, chosen by its F_ID, while
    // the detail rows under key 0 go.
    addDetails(t.db, 0);
    QVERIFY(store.deleteItem(x, t.folder.imagesFolder()));
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from SETs")), 1);
    QCOMPARE(t.db.scalar(QStringLiteral("select F_code from SETs")).toString(), QStringLiteral("Y"));
    QCOMPARE(details(t.db, 0), 0);
}

void TestEquipmentStore::failedDeleteRollsBack() {
    TestDatabase t;
    EquipmentStore store(t.services);
    const qint64 a = saved(store, item(QStringLiteral("A")));
    addDetails(t.db, a);
    // Dropping t_imageREC makes one step of the delete fail. The item and the details already
    // reached must still be there afterwards.
    QVERIFY(t.db.execute(QStringLiteral("drop table t_imageREC")));
    QVERIFY(!store.deleteItem(a, t.folder.imagesFolder()));
    QCOMPARE(t.messages.lastText(), QStringLiteral("操作失败，请检查连接..."));
    QCOMPARE(t.messages.shown().last().kind, Messages::Error);
    QVERIFY(store.load(a));
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from t_SetREC where F_mainID = ?"), {a}), 1);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from t_fileREC where F_mainID = ?"), {a}), 1);
}

void TestEquipmentStore::deletingRemovesThePictureFilesWithTheRows() {
    TestDatabase t;
    EquipmentStore store(t.services);
    const qint64 a = saved(store, item(QStringLiteral("A")));
    const qint64 b = saved(store, item(QStringLiteral("B")));
    const QDir images(t.folder.imagesFolder());
    QVERIFY(images.mkpath(QStringLiteral(".")));
    // A file outside the images folder, referenced by A, must never be deleted.
    const QString outside = t.dir.filePath(QStringLiteral("outside.jpg"));
    for (const QString& file :
         {images.filePath(QStringLiteral("a1.jpg")), images.filePath(QStringLiteral("a2.png")),
          images.filePath(QStringLiteral("shared.jpg")), outside}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("picture");
    }
    const auto addPicture = [&](qint64 mainId, const QString& path) {
        QVERIFY(t.db.execute(QStringLiteral("insert into t_imageREC(F_mainID, F_imagePath) values(?, ?)"),
                             {mainId, QDir::toNativeSeparators(path)}));
    };
    addPicture(a, images.filePath(QStringLiteral("a1.jpg")));
    addPicture(a, images.filePath(QStringLiteral("a2.png")));
    addPicture(a, images.filePath(QStringLiteral("shared.jpg")));
    addPicture(a, outside);
    // shared.jpg is referenced by both A and B, so deleting A must leave it in place.
    addPicture(b, images.filePath(QStringLiteral("shared.jpg")));
    // Lists the images folder by name, hidden files included; outside.jpg is not in that folder.
    const auto files = [&] { return images.entryList(QDir::Files | QDir::Hidden, QDir::Name); };

    // Rows that cannot be deleted keep the files too.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("refuse"), QStringLiteral("delete"),
                                   QStringLiteral("SETs")));
    QVERIFY(!store.deleteItem(a, t.folder.imagesFolder()));
    QCOMPARE(files(),
             (QStringList{QStringLiteral("a1.jpg"), QStringLiteral("a2.png"), QStringLiteral("shared.jpg")}));
    // The 4 is A's four picture rows, still in t_imageREC.
    QCOMPARE(details(t.db, a), 4);

    QVERIFY(RefusedWrites::remove(t.db, QStringLiteral("refuse"), QStringLiteral("SETs")));
    QVERIFY(store.deleteItem(a, t.folder.imagesFolder()));
    QCOMPARE(details(t.db, a), 0);
    // Another item's picture and a file outside the images folder stay.
    QCOMPARE(files(), QStringList{QStringLiteral("shared.jpg")});
    QVERIFY(QFile::exists(outside));
    // B's single picture row, for shared.jpg, remains.
    QCOMPARE(details(t.db, b), 1);
}

void TestEquipmentStore::clearingRemovesOnlyRowsWithoutCodeAndName() {
    TestDatabase t;
    EquipmentStore store(t.services);
    // The first four rows have code and name each null, empty or spaces. Each of the rest has a
    // real code or name and must stay.
    QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_code, F_name) values "
                                        "('', ''), (null, null), ('  ', null), (null, ' '), "
                                        "('A', ''), ('', 'b'), (null, 'c'), ('D', 'd')")));
    QVERIFY(store.clearEmptyRows());
    QSqlQuery q = t.db.run(QStringLiteral("select coalesce(F_code, '') || '/' || coalesce(F_name, '') from "
                                          "SETs order by F_ID"));
    QStringList left;
    while (q.next())
        left << q.value(0).toString();
    QCOMPARE(left, (QStringList{QStringLiteral("A/"), QStringLiteral("/b"), QStringLiteral("/c"),
                                QStringLiteral("D/d")}));
    // Clearing shows no message.
    QVERIFY(t.messages.shown().isEmpty());
}

void TestEquipmentStore::batchChangeWritesAllOrRefuses_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("noSelection");
    QTest::newRow("type") << int(EquipmentStore::PathColumn::Type) << QStringLiteral("F_type")
                          << QStringLiteral("请选择需要更改设备类型的设备资料！");
    QTest::newRow("department") << int(EquipmentStore::PathColumn::Department) << QStringLiteral("F_useDept")
                                << QStringLiteral("请选择需要更改使用部门的设备资料！");
}

void TestEquipmentStore::batchChangeWritesAllOrRefuses() {
    QFETCH(int, column);
    QFETCH(QString, field);
    QFETCH(QString, noSelection);
    TestDatabase t;
    EquipmentStore store(t.services);
    const auto pathColumn = EquipmentStore::PathColumn(column);
    const qint64 a = saved(store, item(QStringLiteral("A")));
    const qint64 b = saved(store, item(QStringLiteral("B")));
    const qint64 c = saved(store, item(QStringLiteral("C")));
    const QString path = QStringLiteral("\\\\办公设备\\电脑");

    // A blank target path is refused with no message. An empty selection is refused with the
    // column's own message.
    QCOMPARE(store.changePath(pathColumn, {a}, QStringLiteral("  ")), EquipmentStore::Outcome::Refused);
    QVERIFY(t.messages.shown().isEmpty());
    QCOMPARE(store.changePath(pathColumn, {}, path), EquipmentStore::Outcome::Refused);
    QCOMPARE(t.messages.lastText(), noSelection);
    QCOMPARE(t.messages.shown().last().kind, Messages::Information);

    // Keys given out of order still update exactly the listed rows, and b keeps its empty value.
    QCOMPARE(store.changePath(pathColumn, {c, a}, path), EquipmentStore::Outcome::Done);
    QCOMPARE(valueOf(t.db, a, field).toString(), path);
    QCOMPARE(valueOf(t.db, c, field).toString(), path);
    QCOMPARE(valueOf(t.db, b, field).toString(), QString());
    QCOMPARE(SortKeyCheck::staleKeys(t.db), QStringList());
    // The only message in the whole test is the no-selection one, so a successful change adds
    // none.
    QCOMPARE(t.messages.shown().size(), 1);
}

void TestEquipmentStore::batchChangeKeepsARestrictedOperatorInTheDepartment() {
    TestDatabase t;
    EquipmentStore store(t.services);
    const QString mine = QStringLiteral("\\\\生产部\\一车间");
    const QString other = QStringLiteral("\\\\生产部门");
    TableRecord first = item(QStringLiteral("A"));
    first.set(QStringLiteral("F_useDept"), mine);
    const qint64 a = saved(store, first);
    TableRecord second = item(QStringLiteral("B"));
    second.set(QStringLiteral("F_useDept"), other);
    const qint64 b = saved(store, second);
    // The operator's department is set only after the saves, so the saves were unrestricted and
    // only the changes below are restricted.
    t.session.operatorDept = QStringLiteral("\\\\生产部");
    const auto dept = EquipmentStore::PathColumn::Department;

    for (const QString& outside :
         {QStringLiteral("\\\\销售部"), QStringLiteral("\\\\生产部门"), QStringLiteral("\\\\")}) {
        t.messages.clear();
        QCOMPARE(store.changePath(dept, {a}, outside), EquipmentStore::Outcome::Refused);
        QCOMPARE(t.messages.lastText(), QStringLiteral("只能把设备调到本部门“\\\\生产部”之内！"));
    }
    QCOMPARE(valueOf(t.db, a, QStringLiteral("F_useDept")).toString(), mine);

    // Within the department the change is written, but never to an item listed outside it.
    const QString inside = QStringLiteral("\\\\生产部\\二车间");
    // b sits in \\\\生产部门, outside the restriction, so it is skipped while the call still reports
    // Done.
    QCOMPARE(store.changePath(dept, {a, b}, inside), EquipmentStore::Outcome::Done);
    QCOMPARE(valueOf(t.db, a, QStringLiteral("F_useDept")).toString(), inside);
    QCOMPARE(valueOf(t.db, b, QStringLiteral("F_useDept")).toString(), other);
    // The restriction also holds for type changes: b's type stays empty.
    QCOMPARE(store.changePath(EquipmentStore::PathColumn::Type, {a, b}, QStringLiteral("\\\\机床")),
             EquipmentStore::Outcome::Done);
    QCOMPARE(valueOf(t.db, a, QStringLiteral("F_type")).toString(), QStringLiteral("\\\\机床"));
    QCOMPARE(valueOf(t.db, b, QStringLiteral("F_type")).toString(), QString());
}

void TestEquipmentStore::batchChangeIsAllOrNothing() {
    TestDatabase t;
    EquipmentStore store(t.services);
    const qint64 a = saved(store, item(QStringLiteral("A")));
    const qint64 b = saved(store, item(QStringLiteral("B")));
    // The trigger refuses the update only for row B, so A's change must be rolled back with it.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("no_b"), QStringLiteral("update of F_type"),
                                   QStringLiteral("SETs"), QStringLiteral("old.F_code = 'B'")));
    QCOMPARE(store.changePath(EquipmentStore::PathColumn::Type, {a, b}, QStringLiteral("\\\\x")),
             EquipmentStore::Outcome::Failed);
    QCOMPARE(t.messages.shown().last().kind, Messages::Error);
    QCOMPARE(valueOf(t.db, a, QStringLiteral("F_type")).toString(), QString());
}

void TestEquipmentStore::choicesOfferNonBlankValues() {
    TestDatabase t;
    EquipmentStore store(t.services);
    QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_code, F_unit) values "
                                        "('1', '台'), ('2', ' '), ('3', null), ('4', '台'), ('5', '套')")));
    QStringList units;
    // The units offered are the distinct non-blank values from the items: ' ' and null are left
    // out, and '台' appears once.
    store.fillChoices(EquipmentStore::Choice::Unit, units);
    QCOMPARE(units.size(), 2);
    QVERIFY(units.contains(QStringLiteral("台")) && units.contains(QStringLiteral("套")));

    // The user and registrar choices come from t_code rows of one F_type. The table is emptied
    // first so that only these rows count.
    QVERIFY(t.db.execute(QStringLiteral("delete from t_code")));
    QVERIFY(t.db.execute(QStringLiteral("insert into t_code(F_type, F_name) values ('useemp', '张三'), "
                                        "('useemp', '  '), ('operemp', '李四'), ('useemp', '张三')")));
    QStringList users;
    store.fillChoices(EquipmentStore::Choice::UseEmp, users);
    // 'useemp' gives 张三 once and skips the blank name, while the 'operemp' rows feed the registrar
    // list.
    QCOMPARE(users, QStringList{QStringLiteral("张三")});
    QStringList registrars;
    store.fillChoices(EquipmentStore::Choice::OperEmp, registrars);
    QCOMPARE(registrars, QStringList{QStringLiteral("李四")});
}

QTEST_GUILESS_MAIN(TestEquipmentStore)
#include "tst_equipmentstore.moc"

/*
 * Checks how EventRecordStore saves, loads and removes event records together with their parts
 * rows; each test builds its own TestDatabase, so no writes carry over. The usual order is blank()
 * or load(), then check() to find the item and apply the required-field rules, then save() with
 * the parts list. save() gives the record its key and its group number F_mainID, which ties the
 * record to its rows in the parts table. Workstation opens a second connection to the same
 * database to act as another user, and RefusedWrites makes one kind of write fail so a save can be
 * shown to store nothing. Refusals are read back from the messages the services show.
 */
#include "app/DataServices.h"
#include "db/Database.h"
#include "events/EventKind.h"
#include "events/EventRecordStore.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QtTest>

// The event records of the four kinds with the parts they used: group numbers, the record and its
// parts in one transaction, the item chosen by its number, approval guarded in the database.
class TestEventRecordStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newRecordsTakeTheirOwnGroup_data();
    void newRecordsTakeTheirOwnGroup();
    void twoWorkstationsAddingGetDistinctGroups();
    void failedWriteStoresNothingAndRetryDoesNotDuplicate_data();
    void failedWriteStoresNothingAndRetryDoesNotDuplicate();
    void modifyKeepsTheGroupAndReplacesItsParts();
    void deletingARecordTakesItsGroupOnly();
    void approvedChangeCanNeitherBeModifiedNorDeleted();
    void itemIsResolvedByItsNumberWithinTheDepartment();
    void requiredFieldOfEachVariant_data();
    void requiredFieldOfEachVariant();
    void optionalDatesAndWholeNumbers();
};

namespace {

// The shared description of a kind; the tests use its record table, parts table and item column.
const EventKind& kind(EventKind::Id id) {
    return EventKind::of(id);
}

// Reads the first value of the first row as a number; used for counts, max(F_ID) and group checks.
qint64 count(Database& db, const QString& sql, const QVariantList& params = {}) {
    return db.scalar(sql, params).toLongLong();
}

// Adds an item in use (F_useFlag 0), with no department unless one is given.
void addItem(Database& db, const QString& code, const QString& name, qint64 mainId,
             const QString& dept = {}) {
    QVERIFY(db.execute(QStringLiteral("insert into SETs(F_mainID, F_code, F_name, F_useDept, F_useFlag) "
                                      "values(?, ?, ?, ?, 0)"),
                       {mainId, code, name, dept}));
}

// A parts row with a code, a name built from it, the amount and a fixed unit price: enough to be
// stored, unlike blankPart().
TableRecord part(const QString& code, double amount) {
    TableRecord row;
    row.set(QStringLiteral("F_PJcode"), code);
    row.set(QStringLiteral("F_PJname"), QStringLiteral("配件") + code);
    row.set(QStringLiteral("F_amount"), amount);
    row.set(QStringLiteral("F_price"), 2.5);
    return row;
}

// A record of the kind for the item SB-1, ready to be saved from the manager.
TableRecord record(EventRecordStore& store) {
    // Starts from blank() so the kind's defaults are set; only the item number and name are
    // filled, and check() has to find the item's key from SB-1.
    TableRecord r = store.blank();
    r.set(QStringLiteral("F_SETcode"), QStringLiteral("SB-1"));
    r.set(QStringLiteral("F_SETname"), QStringLiteral("车床"));
    return r;
}

} // namespace

void TestEventRecordStore::newRecordsTakeTheirOwnGroup_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("maintenance") << int(EventKind::Id::Maintenance);
    QTest::newRow("repair") << int(EventKind::Id::Repair);
}

// The first record of a fresh table, and one whose key an older group already holds; a parts row with
// nothing in it is not stored.
void TestEventRecordStore::newRecordsTakeTheirOwnGroup() {
    QFETCH(int, id);
    const EventKind& k = kind(EventKind::Id(id));
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    EventRecordStore store(t.services, k, EventRecordStore::Variant::Manager);

    TableRecord first = record(store);
    QVERIFY(store.check(first).isEmpty());
    // The blank part in the middle is not stored: both the list save() leaves behind and the table
    // end up with two rows.
    QList<TableRecord> parts{part(QStringLiteral("P1"), 2), store.blankPart(), part(QStringLiteral("P2"), 1)};
    QVERIFY(store.save(first, parts));
    // The first record of a fresh table uses its own key as its group.
    QCOMPARE(first.integer(QStringLiteral("F_mainID")), first.id);
    // check() resolved SB-1 to item 11 and save() wrote it into the kind's item column.
    QCOMPARE(first.integer(k.equipmentColumn), 11);
    QCOMPARE(parts.size(), 2);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from %1 where F_mainID = ?").arg(k.partsTable),
                   {first.id}),
             2);

    // An older record holds the number the next key will be: the new record goes after the largest.
    QVERIFY(t.db.execute(QStringLiteral("insert into %1(F_mainID) values(?)").arg(k.table), {first.id + 2}));
    TableRecord second = record(store);
    QList<TableRecord> none;
    QVERIFY(store.check(second).isEmpty());
    QVERIFY(store.save(second, none));
    // The row inserted above sits between the two records, so this key is first.id + 2, which is
    // already a group; the group therefore becomes first.id + 3, one past the largest.
    QCOMPARE(second.id, first.id + 2);
    QCOMPARE(second.integer(QStringLiteral("F_mainID")), first.id + 3);
    // Saving a record with no parts leaves the first group's parts alone.
    QCOMPARE(store.parts(first.id)->size(), 2);
    // No message shown means no step of either save was refused.
    QVERIFY(t.messages.shown().isEmpty());
}

void TestEventRecordStore::twoWorkstationsAddingGetDistinctGroups() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    // A second connection to the same database; each store reads group numbers through its own
    // connection, yet the two groups must differ.
    Workstation other(t.address());
    QVERIFY(other.opened);
    const EventKind& k = kind(EventKind::Id::Repair);
    EventRecordStore here(t.services, k, EventRecordStore::Variant::Manager);
    EventRecordStore there(other.services, k, EventRecordStore::Variant::Manager);
    TableRecord a = record(here);
    TableRecord b = record(there);
    QVERIFY(here.check(a).isEmpty());
    QVERIFY(there.check(b).isEmpty());
    QList<TableRecord> partsA{part(QStringLiteral("A"), 1)};
    QList<TableRecord> partsB{part(QStringLiteral("B"), 1)};
    QVERIFY(here.save(a, partsA));
    QVERIFY(there.save(b, partsB));
    QVERIFY(a.integer(QStringLiteral("F_mainID")) != b.integer(QStringLiteral("F_mainID")));
    // Each record has one part, so two distinct groups in the parts table means the groups did not
    // collide.
    QCOMPARE(count(t.db, QStringLiteral("select count(distinct F_mainID) from T_WXdetail")), 2);
}

void TestEventRecordStore::failedWriteStoresNothingAndRetryDoesNotDuplicate_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    // Either every insert into the parts table fails, or every update of a repair record fails.
    QTest::newRow("parts write") << QStringLiteral("T_WXdetail") << QStringLiteral("insert");
    QTest::newRow("record update") << QStringLiteral("T_WXmain") << QStringLiteral("update");
}

// A new record (the group number is an update of the row just written) and a modified one.
void TestEventRecordStore::failedWriteStoresNothingAndRetryDoesNotDuplicate() {
    QFETCH(QString, table);
    QFETCH(QString, event);
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    EventRecordStore store(t.services, kind(EventKind::Id::Repair), EventRecordStore::Variant::Manager);
    TableRecord saved = record(store);
    QVERIFY(store.check(saved).isEmpty());
    QList<TableRecord> savedParts{part(QStringLiteral("P1"), 1)};
    QVERIFY(store.save(saved, savedParts));

    // From here the chosen write on the chosen table fails. The name "refused" is what remove()
    // uses to take it away.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("refused"), event, table));
    TableRecord fresh = record(store);
    QVERIFY(store.check(fresh).isEmpty());
    QList<TableRecord> freshParts{part(QStringLiteral("N1"), 1), part(QStringLiteral("N2"), 1)};
    QVERIFY(!store.save(fresh, freshParts));
    // A failed save of a new record leaves its key at 0, so the retry below inserts it as new
    // instead of updating a row that was rolled back.
    QCOMPARE(fresh.id, 0);
    saved.set(QStringLiteral("F_WXtype"), QStringLiteral("大修"));
    QList<TableRecord> changedParts{part(QStringLiteral("P9"), 3)};
    // The modified record, with a new type and P9 replacing P1, is refused as well.
    QVERIFY(!store.save(saved, changedParts));
    QCOMPARE(t.messages.lastText(), EventRecordStore::saveFailedText());
    // Nothing from either save remains: still one record, and P1 is still there even though the
    // second save would have replaced it. The record and its parts roll back together.
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXmain")), 1);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXdetail where F_PJcode = 'P1'")), 1);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXdetail")), 1);

    QVERIFY(RefusedWrites::remove(t.db, QStringLiteral("refused"), table));
    // The same objects are saved again; the counts below show that the failed attempts left no
    // rows behind to double.
    QVERIFY(store.save(fresh, freshParts));
    QVERIFY(store.save(saved, changedParts));
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXmain")), 2);
    // Querying by fresh.id works here because, in this table, the fresh record's group equals its
    // key.
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXdetail where F_mainID = ?"), {fresh.id}),
             2);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXdetail where F_mainID = ?"),
                   {saved.integer(QStringLiteral("F_mainID"))}),
             1);
    // The update of the modified record went through on the retry.
    QCOMPARE(
        t.db.scalar(QStringLiteral("select F_WXtype from T_WXmain where F_ID = ?"), {saved.id}).toString(),
        QStringLiteral("大修"));
}

// The parts rows read back are saved again with the record: nothing doubles, a removed row goes; a
// record without a group (older data) gets one.
void TestEventRecordStore::modifyKeepsTheGroupAndReplacesItsParts() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    // An older record with group 0 and a part in group 0, the way data written without groups
    // looks.
    QVERIFY(t.db.execute(QStringLiteral("insert into T_BYmain(F_mainID, F_setID, F_SETcode, F_SETname) "
                                        "values(0, 11, 'SB-1', '车床')")));
    QVERIFY(t.db.execute(QStringLiteral("insert into T_BYdetail(F_mainID, F_PJcode) values(0, 'OLD')")));
    const qint64 id = count(t.db, QStringLiteral("select max(F_ID) from T_BYmain"));
    EventRecordStore store(t.services, kind(EventKind::Id::Maintenance), EventRecordStore::Variant::Manager);
    std::optional<TableRecord> loaded = store.load(id);
    QVERIFY(loaded);
    QList<TableRecord> parts{part(QStringLiteral("P1"), 1), part(QStringLiteral("P2"), 2)};
    QVERIFY(store.check(*loaded).isEmpty());
    // Saving the loaded record gives it a group of its own above 0.
    QVERIFY(store.save(*loaded, parts));
    const qint64 group = loaded->integer(QStringLiteral("F_mainID"));
    QVERIFY(group > 0);

    std::optional<QList<TableRecord>> stored = store.parts(group);
    QVERIFY(stored && stored->size() == 2);
    // Drops P1 from the rows read back; saving the rest must delete P1 without storing P2 a second
    // time.
    stored->removeFirst();
    QVERIFY(store.save(*loaded, *stored));
    QCOMPARE(store.parts(group)->size(), 1);
    QCOMPARE(store.parts(group)->first().text(QStringLiteral("F_PJcode")), QStringLiteral("P2"));
    // The group-0 part is neither moved into the new group nor deleted.
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_BYdetail where F_PJcode = 'OLD'")), 1);
    // save() also writes the session's operator name into the record.
    QCOMPARE(t.db.scalar(QStringLiteral("select F_OperName from T_BYmain where F_ID = ?"), {id}).toString(),
             t.session.operatorName);
}

void TestEventRecordStore::deletingARecordTakesItsGroupOnly() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    EventRecordStore store(t.services, kind(EventKind::Id::Repair), EventRecordStore::Variant::Manager);
    TableRecord gone = record(store);
    TableRecord kept = record(store);
    QList<TableRecord> three{part(QStringLiteral("A"), 1), part(QStringLiteral("B"), 1),
                             part(QStringLiteral("C"), 1)};
    QList<TableRecord> one{part(QStringLiteral("D"), 1)};
    QVERIFY(store.check(gone).isEmpty() && store.save(gone, three));
    QVERIFY(store.check(kept).isEmpty() && store.save(kept, one));
    // remove() takes the key and the group; only rows of that group leave the parts table.
    QVERIFY(store.remove(gone.id, gone.values.value(QStringLiteral("F_mainID"))));
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXdetail where F_mainID = ?"),
                   {gone.integer(QStringLiteral("F_mainID"))}),
             0);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXmain")), 1);
    QCOMPARE(count(t.db, QStringLiteral("select count(*) from T_WXdetail")), 1);
}

void TestEventRecordStore::approvedChangeCanNeitherBeModifiedNorDeleted() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    EventRecordStore store(t.services, kind(EventKind::Id::Change), EventRecordStore::Variant::Manager);
    TableRecord change = record(store);
    change.set(QStringLiteral("F_BGitem"), QStringLiteral("设备状态"));
    QList<TableRecord> none;
    QVERIFY(store.check(change).isEmpty() && store.save(change, none));
    // A new change is stored unapproved, with the no-date value in its approval date.
    QCOMPARE(
        t.db.scalar(QStringLiteral("select F_PZdate from T_BGrec where F_ID = ?"), {change.id}).toString(),
        QStringLiteral("1900-08-14"));

    Workstation other(t.address());
    QVERIFY(other.opened);
    // The approval goes through the other connection, so the record held here still lacks F_PZemp;
    // the refusals below can only come from what the database holds.
    QVERIFY(other.db.execute(
        QStringLiteral("update T_BGrec set F_PZemp = 'boss', F_PZdate = '2024-05-01' where F_ID = ?"),
        {change.id}));

    change.set(QStringLiteral("F_BGend"), QStringLiteral("报废"));
    QVERIFY(!store.save(change, none));
    QCOMPARE(t.messages.lastText(), EventRecordStore::approvedNoModifyText());
    // Removal is refused too, even with no group passed.
    QVERIFY(!store.remove(change.id, {}));
    QCOMPARE(t.messages.lastText(), EventRecordStore::approvedNoDeleteText());
    // The approval is kept and F_BGend was never written.
    QCOMPARE(count(t.db,
                   QStringLiteral(
                       "select count(*) from T_BGrec where F_PZemp = 'boss' and coalesce(F_BGend, '') = ''")),
             1);
}

void TestEventRecordStore::itemIsResolvedByItsNumberWithinTheDepartment() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11, QStringLiteral("\\\\生产部"));
    addItem(t.db, QStringLiteral("SB-2"), QStringLiteral("铣床"), 12, QStringLiteral("\\\\财务部"));
    // An item whose number is literally SB-%, so a literal match can be told apart from a LIKE
    // pattern.
    addItem(t.db, QStringLiteral("SB-%"), QStringLiteral("钻床"), 13, QStringLiteral("\\\\生产部"));
    // Only items of this department are found; SB-2 of 财务部 is not.
    t.session.operatorDept = QStringLiteral("\\\\生产部");
    EventRecordStore store(t.services, kind(EventKind::Id::Accident), EventRecordStore::Variant::Manager);

    TableRecord r = store.blank();
    // A name is given so the accident manager's name rule cannot be what refuses.
    r.set(QStringLiteral("F_SETname"), QStringLiteral("typed"));
    // " sb-1 " finds 11, so spaces are trimmed and case is ignored. "SB-_" is refused, though as a
    // pattern it would match SB-1 and SB-%. "SB-%" finds only 13, and an empty number is refused.
    const struct {
        QString code;
        qint64 found; // 0: refused
    } cases[] = {{QStringLiteral("SB-1"), 11}, {QStringLiteral(" sb-1 "), 11}, {QStringLiteral("SB-2"), 0},
                 {QStringLiteral("SB-_"), 0},  {QStringLiteral("SB-%"), 13},   {QString(), 0}};
    for (const auto& c : cases) {
        t.messages.clear();
        r.set(QStringLiteral("F_SETcode"), c.code);
        // Reset on each pass so a key found in the previous case cannot let this one through.
        r.set(QStringLiteral("F_SETid"), -1);
        const QString focus = store.check(r);
        // A refusal returns F_SETcode as the field to focus and shows the choose-item text.
        if (c.found == 0) {
            QCOMPARE(focus, QStringLiteral("F_SETcode"));
            QCOMPARE(t.messages.lastText(), EventRecordStore::chooseItemText());
        } else {
            QVERIFY2(focus.isEmpty(), qPrintable(c.code));
            QCOMPARE(r.integer(QStringLiteral("F_SETid")), c.found);
        }
    }
}

void TestEventRecordStore::requiredFieldOfEachVariant_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QString>("filled");  // a column given a value
    QTest::addColumn<QString>("refusal"); // empty: accepted
    const QString nameText = QStringLiteral("当前设备名称不能为空！");
    // The tab needs the nature F_SGtype; filling F_SGjibie does not count.
    QTest::newRow("accident tab without nature")
        << int(EventKind::Id::Accident) << false << QStringLiteral("F_SGjibie")
        << QStringLiteral("当前事故性质不能为空！");
    QTest::newRow("accident tab with nature")
        << int(EventKind::Id::Accident) << false << QStringLiteral("F_SGtype") << QString();
    // The manager skips the nature rule but needs the name.
    QTest::newRow("accident manager without nature")
        << int(EventKind::Id::Accident) << true << QStringLiteral("F_SETname") << QString();
    QTest::newRow("accident manager without name")
        << int(EventKind::Id::Accident) << true << QStringLiteral("F_SGtype") << nameText;
    // Filling F_SETname in the tab rows shows that the missing field, not the name, is what
    // refuses.
    QTest::newRow("repair tab without type")
        << int(EventKind::Id::Repair) << false << QStringLiteral("F_SETname")
        << QStringLiteral("当前设备维修类型不能为空！");
    QTest::newRow("change tab without item")
        << int(EventKind::Id::Change) << false << QStringLiteral("F_SETname")
        << QStringLiteral("当前设备变更项目不能为空！");
    // F_name does not satisfy the name rule.
    QTest::newRow("maintenance tab without name")
        << int(EventKind::Id::Maintenance) << false << QStringLiteral("F_name") << nameText;
}

void TestEventRecordStore::requiredFieldOfEachVariant() {
    QFETCH(int, id);
    QFETCH(bool, manager);
    QFETCH(QString, filled);
    QFETCH(QString, refusal);
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    EventRecordStore store(t.services, kind(EventKind::Id(id)),
                           manager ? EventRecordStore::Variant::Manager : EventRecordStore::Variant::Tab);
    TableRecord r = store.blank();
    // Every row has a number that finds item 11, so only the required-field rules can refuse.
    r.set(QStringLiteral("F_SETcode"), QStringLiteral("SB-1"));
    r.set(filled, QStringLiteral("x"));
    const QString focus = store.check(r);
    QCOMPARE(focus.isEmpty(), refusal.isEmpty());
    // An accepted row expects an empty last message, since nothing was shown.
    QCOMPARE(t.messages.lastText(), refusal);
}

// An optional date not given is stored as the no-date value and read back as none; the integer
// columns keep whole numbers.
void TestEventRecordStore::optionalDatesAndWholeNumbers() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addItem(t.db, QStringLiteral("SB-1"), QStringLiteral("车床"), 11);
    EventRecordStore repairs(t.services, kind(EventKind::Id::Repair), EventRecordStore::Variant::Manager);
    TableRecord repair = record(repairs);
    QList<TableRecord> none;
    QVERIFY(repairs.check(repair).isEmpty() && repairs.save(repair, none));
    QCOMPARE(
        t.db.scalar(QStringLiteral("select F_XFdate from T_WXmain where F_ID = ?"), {repair.id}).toString(),
        QStringLiteral("1900-08-14"));
    // The no-date value reads back as an invalid QDate, that is, no date.
    QVERIFY(!repairs.load(repair.id)->date(QStringLiteral("F_XFdate")).isValid());

    EventRecordStore maintenance(t.services, kind(EventKind::Id::Maintenance),
                                 EventRecordStore::Variant::Manager);
    TableRecord m = record(maintenance);
    // F_DJdate holds a whole number here and comes back as exactly 30.
    m.set(QStringLiteral("F_DJdate"), 30);
    QVERIFY(maintenance.check(m).isEmpty() && maintenance.save(m, none));
    QCOMPARE(maintenance.load(m.id)->integer(QStringLiteral("F_DJdate")), 30);
}

QTEST_GUILESS_MAIN(TestEventRecordStore)
#include "tst_eventrecordstore.moc"

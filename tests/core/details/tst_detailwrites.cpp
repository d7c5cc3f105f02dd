/*
 * Exercises the writers behind the detail tabs (EventGroupDeletion, ChangeApproval and
 * PartsUsedList) against a fresh TestDatabase in each test. Each test seeds rows with plain SQL,
 * calls the writer, then checks table contents through count() and what t.messages recorded. Group
 * deletion runs once per kind, from a data table that names that kind's records and parts tables.
 * The approval tests drive a RecordSet positioned on one row. The parts test ties a PartsUsedList
 * to a records RecordSet, so moving through the records reloads the parts rows.
 */
#include "app/DataServices.h"
#include "db/RecordSet.h"
#include "details/ChangeApproval.h"
#include "details/EventGroupDeletion.h"
#include "details/PartsUsedList.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"

#include <QtTest>

// What the detail tabs write themselves: a maintenance or repair record deleted with its group and
// parts, the approval toggle of a change, and the parts list that follows the record list.
class TestDetailWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupDeleteTakesRecordsAndPartsOfTheGroup_data();
    void groupDeleteTakesRecordsAndPartsOfTheGroup();
    void recordWithoutGroupIsDeletedAlone();
    void failedGroupDeleteKeepsEverything();
    void approvalToggleReturnsToTheFirstState();
    void approvalOfAVanishedChangeFails();
    void partsFollowTheRecordAndComputeAmounts();
};

namespace {

// Returns the first column of the query's first row as an int; besides counts, it also reads the
// one remaining F_setID value in recordWithoutGroupIsDeletedAlone.
int count(TestDatabase& t, const QString& sql, const QVariantList& params = {}) {
    return t.db.scalar(sql, params).toInt();
}

// Records of an item (F_setID) under a group number, each with two parts rows.
void addRecord(TestDatabase& t, const QString& records, const QString& parts, qint64 item,
               const QVariant& group) {
    // A null group QVariant inserts a null F_mainID. The parts rows carry the group number, not
    // the record's F_ID, so group 7 yields one records row and two parts rows, all with F_mainID
    // 7.
    t.db.execute(QStringLiteral("insert into %1(F_mainID, F_setID) values(?, ?)").arg(records),
                 {group, item});
    for (int i = 0; i < 2; ++i)
        t.db.execute(QStringLiteral("insert into %1(F_mainID, F_PJcode) values(?, 'P')").arg(parts), {group});
}

} // namespace

// The kind is stored as an int and cast back to EventGroupDeletion::Kind before the call; each row
// pairs it with that kind's records table and parts table.
void TestDetailWrites::groupDeleteTakesRecordsAndPartsOfTheGroup_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("parts");
    QTest::newRow("maintenance") << int(EventGroupDeletion::Kind::Maintenance) << QStringLiteral("T_BYmain")
                                 << QStringLiteral("T_BYdetail");
    QTest::newRow("repair") << int(EventGroupDeletion::Kind::Repair) << QStringLiteral("T_WXmain")
                            << QStringLiteral("T_WXdetail");
}

void TestDetailWrites::groupDeleteTakesRecordsAndPartsOfTheGroup() {
    QFETCH(int, kind);
    QFETCH(QString, records);
    QFETCH(QString, parts);
    TestDatabase t;
    QVERIFY(t.isValid());
    // After these three calls, group 7 has two records and four parts rows, and group 8 has one
    // record and two parts rows.
    addRecord(t, records, parts, 1, 7);
    addRecord(t, records, parts, 1, 7); // a second record of the same group
    addRecord(t, records, parts, 1, 8);
    // The lowest F_ID belongs to the first group-7 record, which is passed as the record id
    // alongside group 7.
    const qint64 id = t.db.scalar(QStringLiteral("select min(F_ID) from %1").arg(records)).toLongLong();

    QVERIFY(EventGroupDeletion(t.services).remove(static_cast<EventGroupDeletion::Kind>(kind), 7, id));
    // Both records of group 7 and all four of its parts rows must go, while group 8 keeps its one
    // record and two parts rows.
    QCOMPARE(count(t, QStringLiteral("select count(*) from %1 where F_mainID = 7").arg(records)), 0);
    QCOMPARE(count(t, QStringLiteral("select count(*) from %1 where F_mainID = 7").arg(parts)), 0);
    QCOMPARE(count(t, QStringLiteral("select count(*) from %1 where F_mainID = 8").arg(records)), 1);
    QCOMPARE(count(t, QStringLiteral("select count(*) from %1 where F_mainID = 8").arg(parts)), 2);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestDetailWrites::recordWithoutGroupIsDeletedAlone() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString records = QStringLiteral("T_BYmain");
    const QString parts = QStringLiteral("T_BYdetail");
    // Group 0 and a null group both count as no group. Three records of items 1, 2 and 3 are
    // seeded with six parts rows. Deleting the first (group 0) and the last (null group) by id
    // leaves one record, item 2, and all six parts rows, so the parts of no group are removed.
    addRecord(t, records, parts, 1, 0);
    addRecord(t, records, parts, 2, 0);
    addRecord(t, records, parts, 3, QVariant());
    const qint64 first = t.db.scalar(QStringLiteral("select min(F_ID) from T_BYmain")).toLongLong();
    const qint64 last = t.db.scalar(QStringLiteral("select max(F_ID) from T_BYmain")).toLongLong();

    EventGroupDeletion deletion(t.services);
    QVERIFY(deletion.remove(EventGroupDeletion::Kind::Maintenance, 0, first));
    QVERIFY(deletion.remove(EventGroupDeletion::Kind::Maintenance, QVariant(), last));
    QCOMPARE(count(t, QStringLiteral("select count(*) from T_BYmain")), 1);
    // Here count() reads the lone record's F_setID rather than a count.
    QCOMPARE(count(t, QStringLiteral("select F_setID from T_BYmain")), 2);
    QCOMPARE(count(t, QStringLiteral("select count(*) from T_BYdetail")), 6);
}

void TestDetailWrites::failedGroupDeleteKeepsEverything() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addRecord(t, QStringLiteral("T_WXmain"), QStringLiteral("T_WXdetail"), 1, 5);
    // The parts go first; the record's delete then fails.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("keep_repairs"), QStringLiteral("delete"),
                                   QStringLiteral("T_WXmain")));

    QVERIFY(!EventGroupDeletion(t.services).remove(EventGroupDeletion::Kind::Repair, 5, 1));
    // The failure shows exactly one error message, and both tables keep their rows, so the parts
    // delete that ran first is not left in effect.
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("操作失败，请检查连接...")});
    QCOMPARE(t.messages.shown().first().kind, Messages::Error);
    QCOMPARE(count(t, QStringLiteral("select count(*) from T_WXmain")), 1);
    QCOMPARE(count(t, QStringLiteral("select count(*) from T_WXdetail")), 2);
}

void TestDetailWrites::approvalToggleReturnsToTheFirstState() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // The operator name and the fixed clock supply what an approval writes into F_PZemp and
    // F_PZdate; both change rows start with an empty approver.
    t.session.operatorName = QStringLiteral("张三");
    t.clock.fix(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    t.db.execute(
        QStringLiteral("insert into T_BGrec(F_setID, F_BGitem, F_PZemp, F_PZdate) values(1, '位置', '', "
                       "'1900-08-14')"));
    t.db.execute(
        QStringLiteral("insert into T_BGrec(F_setID, F_BGitem, F_PZemp, F_PZdate) values(1, '状态', '', "
                       "'1900-08-14')"));
    RecordSet changes(t.db);
    QVERIFY(changes.open(QStringLiteral("select * from T_BGrec where F_setID = ? order by F_ID"), {1}));
    // Row 1 is the second change, and only that row must change on each toggle.
    changes.goTo(1);
    // Reads every row's approver and date joined by '|' in F_ID order, so one comparison covers
    // both rows.
    const auto stored = [&t] {
        return t.db.run(QStringLiteral("select F_PZemp || '|' || F_PZdate from T_BGrec order by F_ID"));
    };
    const auto rows = [&stored] {
        QStringList texts;
        for (QSqlQuery q = stored(); q.next();)
            texts << q.value(0).toString();
        return texts;
    };

    ChangeApproval approval(t.services);
    // Two rounds show that approve followed by revoke restores the row's starting approver and
    // date each time, while the first row stays untouched throughout.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(approval.toggle(changes), ChangeApproval::Outcome::Approved);
        QVERIFY(ChangeApproval::isApproved(changes));
        QCOMPARE(rows(), (QStringList{QStringLiteral("|1900-08-14"), QStringLiteral("张三|2024-05-06")}));
        QCOMPARE(approval.toggle(changes), ChangeApproval::Outcome::Revoked);
        QVERIFY(!ChangeApproval::isApproved(changes));
        QCOMPARE(rows(), (QStringList{QStringLiteral("|1900-08-14"), QStringLiteral("|1900-08-14")}));
    }
    // The RecordSet keeps its position across the toggles, and its current row reads the restored
    // date.
    QCOMPARE(changes.currentRow(), 1);
    QCOMPARE(changes.value(QStringLiteral("F_PZdate")).toString(), QStringLiteral("1900-08-14"));
    QVERIFY(t.messages.shown().isEmpty());

    RecordSet none(t.db);
    QVERIFY(none.open(QStringLiteral("select * from T_BGrec where F_setID = ?"), {2}));
    // An empty RecordSet yields Nothing and writes no rows.
    QCOMPARE(approval.toggle(none), ChangeApproval::Outcome::Nothing);
    QCOMPARE(count(t, QStringLiteral("select count(*) from T_BGrec")), 2);
}

void TestDetailWrites::approvalOfAVanishedChangeFails() {
    TestDatabase t;
    QVERIFY(t.isValid());
    t.session.operatorName = QStringLiteral("admin");
    t.db.execute(
        QStringLiteral("insert into T_BGrec(F_setID, F_PZemp, F_PZdate) values(1, '', '1900-08-14')"));
    RecordSet changes(t.db);
    QVERIFY(changes.open(QStringLiteral("select * from T_BGrec where F_setID = ?"), {1}));
    t.db.execute(QStringLiteral("delete from T_BGrec"));

    // The change row was deleted after changes was opened, so writing its approval fails. The
    // result is Failed with the shared operation-failed text, and changes is left neither approved
    // nor holding pending edits.
    QCOMPARE(ChangeApproval(t.services).toggle(changes), ChangeApproval::Outcome::Failed);
    QCOMPARE(t.messages.texts(), QStringList{DataServices::operationFailedText()});
    QVERIFY(!ChangeApproval::isApproved(changes));
    QVERIFY(!changes.hasPendingEdits());
}

void TestDetailWrites::partsFollowTheRecordAndComputeAmounts() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addRecord(t, QStringLiteral("T_BYmain"), QStringLiteral("T_BYdetail"), 1, 3);
    // The second record of item 1 belongs to group 4 with one part 'Q', so the first record shows
    // two parts rows and the second shows one.
    t.db.execute(QStringLiteral("insert into T_BYmain(F_mainID, F_setID) values(4, 1)"));
    t.db.execute(QStringLiteral("insert into T_BYdetail(F_mainID, F_PJcode) values(4, 'Q')"));
    RecordSet records(t.db);
    // The parts table name is given in lower case. The list is attached before records opens, and
    // opening records loads the first record's parts.
    PartsUsedList parts(t.db, QStringLiteral("t_bydetail"), records);
    QVERIFY(records.open(QStringLiteral("select * from T_BYmain where F_setID = ? order by F_ID"), {1}));
    QCOMPARE(parts.rows().rowCount(), 2);
    records.goTo(1);
    QCOMPARE(parts.rows().rowCount(), 1);

    RecordSet& rows = parts.rows();
    // F_totalprice follows price times amount even with the amount given as text: 2.5 times "3" is
    // 7.5.
    QVERIFY(rows.setValue(0, QStringLiteral("F_price"), 2.5));
    QVERIFY(rows.setValue(0, QStringLiteral("F_amount"), QStringLiteral("3")));
    QCOMPARE(rows.value(0, QStringLiteral("F_totalprice")).toDouble(), 7.5);

    // An edit dialog holds one record's parts, or none, while the record list moves on.
    QVERIFY(parts.holdRecord(3));
    // While the list is held on group 3, moving records to rows 1, 0 and 1 leaves the two group-3
    // parts rows in place.
    records.goTo(1);
    records.goTo(0);
    records.goTo(1);
    QCOMPARE(parts.rows().rowCount(), 2);
    // Holding a new record empties the list.
    QVERIFY(parts.holdNewRecord());
    QCOMPARE(parts.rows().rowCount(), 0);
    // The parts picker appends a part: one of it, at its issue price, written with the record later.
    QVERIFY(
        parts.appendPart({QStringLiteral("PJ0008"), QStringLiteral("交流接触器"), QStringLiteral("电气配件"),
                          QStringLiteral("CJX2-2510"), QStringLiteral("个"), QStringLiteral("中国"), 65}));
    QCOMPARE(parts.rows().rowCount(), 1);
    const QStringList fields{QStringLiteral("F_PJcode"), QStringLiteral("F_PJname"),
                             QStringLiteral("F_type"),   QStringLiteral("F_spec"),
                             QStringLiteral("F_unit"),   QStringLiteral("F_amount"),
                             QStringLiteral("F_price"),  QStringLiteral("F_totalprice")};
    QVariantList appended;
    for (const QString& field : fields)
        appended << parts.rows().value(0, field);
    // The appended row gets amount 1, price 65 and total 65, that is 1 times 65.
    QCOMPARE(appended,
             (QVariantList{QStringLiteral("PJ0008"), QStringLiteral("交流接触器"), QStringLiteral("电气配件"),
                           QStringLiteral("CJX2-2510"), QStringLiteral("个"), 1.0, 65.0, 65.0}));
    QVERIFY(parts.rows().hasPendingEdits());
    // follow() ends the hold and its unsaved row, then reloads the current record, row 1, giving
    // its single 'Q' part; moving to row 0 then shows its two parts again.
    QVERIFY(parts.follow());
    QCOMPARE(parts.rows().rowCount(), 1);
    QCOMPARE(parts.rows().value(0, QStringLiteral("F_PJcode")).toString(), QStringLiteral("Q"));
    records.goTo(0);
    QCOMPARE(parts.rows().rowCount(), 2);
}

// Builds main() with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestDetailWrites)
#include "tst_detailwrites.moc"

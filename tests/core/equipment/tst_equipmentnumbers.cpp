/*
 * Checks that equipment numbers stay unique without regard to letter case, even when two
 * workstations save at once. Two stores run on separate connections to one database, and each
 * passes its own check before either saves, so only the database's rule can refuse the later save.
 * Blank numbers may repeat. A database that already repeats numbers still opens, with a warning
 * that lists them. The unique rule applies from the first connect after the repeats are gone.
 */
#include "app/DataModule.h"
#include "db/UniqueCodeIndex.h"
#include "equipment/EquipmentStore.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QtTest>

class TestEquipmentNumbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondWorkstationSavingTheSameNumberIsRefused_data();
    void secondWorkstationSavingTheSameNumberIsRefused();
    void blankNumbersMayRepeat();
    void repeatedNumbersAreReportedUntilResolved();
};

namespace {

// Builds a blank equipment row with only a number and a name set, so the number is the only column
// on which two saves can collide.
TableRecord item(const QString& code) {
    TableRecord record = EquipmentStore::columns().blank();
    record.set(QStringLiteral("F_code"), code);
    record.set(QStringLiteral("F_name"), QStringLiteral("车床"));
    return record;
}

} // namespace

void TestEquipmentNumbers::secondWorkstationSavingTheSameNumberIsRefused_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("same letters") << QStringLiteral("CX-01") << QStringLiteral("CX-01");
    QTest::newRow("other letter case") << QStringLiteral("CX-01") << QStringLiteral("cx-01");
}

// Both forms checked the number before either saved: the one that saves second is refused with the
// form's message, whichever it is.
void TestEquipmentNumbers::secondWorkstationSavingTheSameNumberIsRefused() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    TestDatabase t;
    QVERIFY(t.isValid());
    // Opens a second connection to the same database file, as another workstation would, so
    // neither store's check can see the other's unsaved row.
    Workstation other(t.address());
    QVERIFY(other.opened);
    EquipmentStore here(t.services);
    EquipmentStore there(other.services);
    TableRecord mine = item(first);
    TableRecord theirs = item(second);
    // Both checks pass because neither row is saved yet, so the refusal below can only come from
    // the database's own rule.
    QCOMPARE(here.check(mine), EquipmentStore::Problem::None);
    QCOMPARE(there.check(theirs), EquipmentStore::Problem::None);

    QVERIFY(there.save(theirs));
    // The later save is the one refused. With 'cx-01' against 'CX-01' it is still refused, so
    // numbers are compared without letter case.
    QVERIFY(!here.save(mine));
    QCOMPARE(t.messages.texts(), QStringList{EquipmentStore::duplicateCodeText()});
    QCOMPARE(t.messages.shown().first().kind, Messages::Information);
    // Exactly one row remains, so the refused save left nothing behind.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SETs")).toInt(), 1);
}

void TestEquipmentNumbers::blankNumbersMayRepeat() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // Null, empty and space-only numbers, two of them equal, go straight into the table. Each
    // insert must succeed, so the unique rule leaves blank numbers out.
    for (const QVariant& code : {QVariant(QString()), QVariant(QStringLiteral("")),
                                 QVariant(QStringLiteral("  ")), QVariant(QStringLiteral(""))})
        QVERIFY2(
            t.db.execute(QStringLiteral("insert into SETs(F_code, F_name) values(?, 'imported')"), {code}),
            qPrintable(t.db.lastError()));
    QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_code) values('A-1')")));
    // 'a-1' differs from 'A-1' only in letter case and is refused by the database itself, not only
    // by the store's check.
    QVERIFY(!t.db.execute(QStringLiteral("insert into SETs(F_code) values('a-1')")));
}

// A database made before numbers were unique may repeat them: it opens, the operator is told which
// numbers repeat, and the rule takes hold at the first open after they are resolved.
void TestEquipmentNumbers::repeatedNumbersAreReportedUntilResolved() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // Dropping the unique index lets 'B-7'/'b-7' and two 'A-2' rows in, which recreates a database
    // whose numbers repeat; 'C-1' appears once.
    QVERIFY(
        t.db.execute(QStringLiteral("DROP INDEX %1").arg(UniqueCodeIndex::equipmentNumbers().indexName())));
    QVERIFY(t.db.execute(
        QStringLiteral("insert into SETs(F_code) values('B-7'), ('b-7'), ('A-2'), ('A-2'), ('C-1')")));
    const QString file = t.db.filePath();
    t.db.close();

    // Connecting must still succeed, with exactly one warning, and that warning counts 2 repeated
    // numbers, A-2 first.
    DataModule data(t.folder, t.messages);
    QCOMPARE(data.connect(), DataModule::OpenResult::Opened);
    QCOMPARE(t.messages.shown().size(), 1);
    QCOMPARE(t.messages.shown().first().kind, Messages::Warning);
    QVERIFY2(t.messages.lastText().startsWith(QStringLiteral("有 2 个设备编号被多台设备重复使用：A-2、")),
             qPrintable(t.messages.lastText()));
    // While repeats remain the rule is not in force, so a second 'C-1' is accepted.
    QVERIFY(data.db().execute(QStringLiteral("insert into SETs(F_code) values('C-1')")));

    // Deleting every A-2, B-7 and C-1 row leaves no repeats, so the next connect must restore the
    // rule without showing a message.
    QVERIFY(data.db().execute(QStringLiteral("delete from SETs where F_code in ('A-2', 'B-7', 'C-1')")));
    t.messages.clear();
    QCOMPARE(data.connect(), DataModule::OpenResult::Opened);
    QVERIFY(t.messages.texts().isEmpty());
    QVERIFY(data.db().execute(QStringLiteral("insert into SETs(F_code) values('C-1')")));
    QVERIFY(!data.db().execute(QStringLiteral("insert into SETs(F_code) values('c-1')")));
    // The reconnect used the same file, so the rule took hold on the existing database and not on
    // a new one.
    QCOMPARE(file, data.db().filePath());
}

QTEST_GUILESS_MAIN(TestEquipmentNumbers)
#include "tst_equipmentnumbers.moc"

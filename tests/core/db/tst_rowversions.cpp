#include "db/RecordTable.h"
#include "details/DetailKind.h"
#include "details/DetailRecordStore.h"
#include "equipment/EquipmentStore.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QtTest>

// Two workstations on one register: a save applies only to the row as its form read it.
class TestRowVersions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondSaveOfARowIsRefused_data();
    void secondSaveOfARowIsRefused();
    void savingADeletedRowIsRefused();
    void savesInTurnGoOnFromTheVersionSaved();
    void simultaneousAddsGetTheirOwnKeys();
};

namespace {

TableRecord item(const QString& code, const QString& name) {
    TableRecord record = EquipmentStore::columns().blank();
    record.set(QStringLiteral("F_code"), code);
    record.set(QStringLiteral("F_name"), name);
    return record;
}

// A register open on two workstations, each with its equipment store.
struct TwoDesks {
    TestDatabase t;
    Workstation other{t.address()};
    EquipmentStore here{t.services};
    EquipmentStore there{other.services};

    bool isValid() const { return t.isValid() && other.opened; }
};

QString nameOf(Database& db, qint64 id) {
    return db.scalar(QStringLiteral("select F_name from SETs where F_ID = ?"), {id}).toString();
}

} // namespace

void TestRowVersions::secondSaveOfARowIsRefused_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("saved by another form") << QStringLiteral("form");
    QTest::newRow("moved by a batch change") << QStringLiteral("batch");
}

// Both read the item; the other workstation changes it first. The form's save is refused with the
// message, nothing of it is written, and the other's change stays.
void TestRowVersions::secondSaveOfARowIsRefused() {
    QFETCH(QString, change);
    TwoDesks desks;
    QVERIFY(desks.isValid());
    TestDatabase& t = desks.t;
    EquipmentStore& here = desks.here;
    EquipmentStore& there = desks.there;
    TableRecord added = item(QStringLiteral("A-1"), QStringLiteral("车床"));
    QVERIFY(here.save(added));

    std::optional<TableRecord> mine = here.load(added.id);
    std::optional<TableRecord> theirs = there.load(added.id);
    QVERIFY(mine && theirs);
    if (change == QStringLiteral("form")) {
        theirs->set(QStringLiteral("F_name"), QStringLiteral("铣床"));
        QVERIFY(there.save(*theirs));
    } else {
        QCOMPARE(there.changePath(EquipmentStore::PathColumn::Type, {added.id}, QStringLiteral("\\\\机床")),
                 EquipmentStore::Outcome::Done);
    }
    const QString before = nameOf(t.db, added.id);

    mine->set(QStringLiteral("F_name"), QStringLiteral("磨床"));
    mine->set(QStringLiteral("F_type"), QString());
    QVERIFY(!here.save(*mine));
    QCOMPARE(t.messages.texts(), QStringList{RecordTable::changedText()});
    QCOMPARE(nameOf(t.db, added.id), before);
    if (change == QStringLiteral("batch"))
        QCOMPARE(t.db.scalar(QStringLiteral("select F_type from SETs where F_ID = ?"), {added.id}).toString(),
                 QStringLiteral("\\\\机床"));
}

// A detail row deleted on another workstation is not brought back by a form that still shows it.
void TestRowVersions::savingADeletedRowIsRefused() {
    TestDatabase t;
    QVERIFY(t.isValid());
    Workstation other(t.address());
    QVERIFY(other.opened);
    DetailRecordStore here(t.services, DetailKind::accessories());
    TableRecord accessory = here.blank(7);
    accessory.set(QStringLiteral("F_name"), QStringLiteral("卡盘"));
    QVERIFY(here.save(accessory));
    std::optional<TableRecord> shown = here.load(accessory.id);
    QVERIFY(shown);
    QVERIFY(other.db.execute(QStringLiteral("delete from t_SetREC where F_ID = ?"), {accessory.id}));

    shown->set(QStringLiteral("F_name"), QStringLiteral("三爪卡盘"));
    QVERIFY(!here.save(*shown));
    QCOMPARE(t.messages.texts(), QStringList{RecordTable::deletedText()});
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from t_SetREC")).toInt(), 0);
}

// One form saving again and again, and then the other after reading the row anew, all go through.
void TestRowVersions::savesInTurnGoOnFromTheVersionSaved() {
    TwoDesks desks;
    QVERIFY(desks.isValid());
    EquipmentStore& here = desks.here;
    EquipmentStore& there = desks.there;
    TableRecord record = item(QStringLiteral("B-1"), QStringLiteral("钻床"));
    QVERIFY(here.save(record));
    for (const QString& name : {QStringLiteral("钻床一"), QStringLiteral("钻床二")}) {
        record.set(QStringLiteral("F_name"), name);
        QVERIFY(here.save(record));
    }
    std::optional<TableRecord> reread = there.load(record.id);
    QVERIFY(reread);
    reread->set(QStringLiteral("F_name"), QStringLiteral("钻床三"));
    QVERIFY(there.save(*reread));
    QCOMPARE(nameOf(desks.t.db, record.id), QStringLiteral("钻床三"));
    QVERIFY(desks.t.messages.texts().isEmpty());
    QVERIFY(desks.other.messages.texts().isEmpty());
}

// Items added on two workstations in turn each get their own key, and their link key is that key.
void TestRowVersions::simultaneousAddsGetTheirOwnKeys() {
    TwoDesks desks;
    QVERIFY(desks.isValid());
    EquipmentStore& here = desks.here;
    EquipmentStore& there = desks.there;
    QSet<qint64> keys;
    for (int i = 0; i < 20; ++i) {
        TableRecord mine = item(QStringLiteral("H-%1").arg(i), QStringLiteral("甲"));
        TableRecord theirs = item(QStringLiteral("T-%1").arg(i), QStringLiteral("乙"));
        QVERIFY(here.save(mine));
        QVERIFY(there.save(theirs));
        keys << mine.id << theirs.id;
        QCOMPARE(mine.integer(QStringLiteral("F_mainID")), mine.id);
        QCOMPARE(theirs.integer(QStringLiteral("F_mainID")), theirs.id);
    }
    QCOMPARE(keys.size(), 40);
    QCOMPARE(desks.t.db.scalar(QStringLiteral("select count(*) from SETs where F_mainID = F_ID")).toInt(),
             40);
}

QTEST_GUILESS_MAIN(TestRowVersions)
#include "tst_rowversions.moc"

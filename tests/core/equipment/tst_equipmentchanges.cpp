/*
 * Checks that a write made through a second workstation reaches an equipment list open on the
 * first connection. It must arrive as one changedElsewhere notice followed by an in-place reload.
 * init seeds three items and one blank row, opens the second workstation and loads the list to
 * four rows. Each data row pairs a write run on that workstation with the expected row count and
 * one field of the first seeded item. The whole class is skipped unless a database server is in
 * use.
 */
#include "codes/TreeCodeKind.h"
#include "codes/TreeCodeStore.h"
#include "equipment/EquipmentListModel.h"
#include "equipment/EquipmentQuery.h"
#include "equipment/EquipmentStore.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/Workstation.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

// Several workstations on one server: every write of items on one connection makes the lists open on
// another read their count and rows again, keeping the rows they show in place.
class TestEquipmentChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writesElsewhereRefreshTheOpenList_data();
    void writesElsewhereRefreshTheOpenList();
    void ownWritesAndRefusedWritesSendNoNotice();

private:
    // Saves a blank equipment record with the given code and name and returns its id. It returns 0
    // when the save is refused, which is how the duplicate-code case detects the refusal.
    qint64 addItem(DataServices& services, const QString& code, const QString& name);
    QVariant listedValue(qint64 id, const QString& field);

    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Workstation> m_other;
    std::unique_ptr<EquipmentListModel> m_list;
    QList<qint64> m_items;
};

using Write = std::function<bool(Workstation&, const QList<qint64>& items)>;
// Lets the std::function travel through QTest's data table and QFETCH, which hold column values as
// QVariant.
Q_DECLARE_METATYPE(Write)

qint64 TestEquipmentChanges::addItem(DataServices& services, const QString& code, const QString& name) {
    TableRecord record = EquipmentStore::columns().blank();
    record.set(QStringLiteral("F_code"), code);
    record.set(QStringLiteral("F_name"), name);
    // Every seeded item is filed under \\机床, which the type rename row relies on.
    record.set(QStringLiteral("F_type"), QStringLiteral("\\\\机床"));
    return EquipmentStore(services).save(record) ? record.id : 0;
}

// Reads one field of the listed row holding this id; an invalid QVariant means the id is not among
// the rows now shown.
QVariant TestEquipmentChanges::listedValue(qint64 id, const QString& field) {
    const int row = m_list->rowOfId(id);
    return row < 0 ? QVariant() : m_list->record(row).value(field);
}

void TestEquipmentChanges::init() {
    if (!TestServer::active())
        QSKIP("Only a database server tells other connections about changes.");
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_items.clear();
    // Seeds codes E10, E20 and E30 with names 车床1 to 车床3; E10 is reused later to provoke a refused
    // duplicate save.
    for (int i = 1; i <= 3; ++i)
        m_items << addItem(m_test->services, QStringLiteral("E%1").arg(i * 10),
                           QStringLiteral("车床%1").arg(i));
    // A 0 id means a seed save failed, and the data rows index into m_items.
    QVERIFY(!m_items.contains(0));
    // A row with empty code and name, written straight by SQL. It is the fourth listed row and the
    // one "empty rows cleared" removes, taking the count from 4 to 3.
    QVERIFY(m_test->db.execute(QStringLiteral("insert into SETs (F_code, F_name) values ('', '')")));
    m_other = std::make_unique<Workstation>(m_test->address());
    QVERIFY(m_other->opened);
    // The list reads through the first connection's database, so only the second workstation's
    // writes count as made elsewhere.
    m_list = std::make_unique<EquipmentListModel>(m_test->db);
    m_list->setStatement(EquipmentQuery::statement(EquipmentFilter()));
    QVERIFY(m_list->waitUntilLoaded());
    QCOMPARE(m_list->rowCount(), 4);
}

void TestEquipmentChanges::cleanup() {
    // The list is built on m_test->db, so it is released before the database it reads.
    m_list.reset();
    m_other.reset();
    m_test.reset();
}

void TestEquipmentChanges::writesElsewhereRefreshTheOpenList_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    // Adds a fifth item; the first item's name stays 车床1.
    QTest::newRow("new item") << Write([this](Workstation& w, const QList<qint64>&) {
        return addItem(w.services, QStringLiteral("E05"), QStringLiteral("铣床")) > 0;
    }) << 5 << QStringLiteral("F_name")
                              << QVariant(QStringLiteral("车床1"));
    QTest::newRow("item edited") << Write([](Workstation& w, const QList<qint64>& items) {
        std::optional<TableRecord> record = EquipmentStore(w.services).load(items.at(0));
        if (!record)
            return false;
        record->set(QStringLiteral("F_name"), QStringLiteral("数控车床"));
        return EquipmentStore(w.services).save(*record);
    }) << 4 << QStringLiteral("F_name")
                                 << QVariant(QStringLiteral("数控车床"));
    // Deletes the second seeded item, leaving the first one and the blank row: 4 - 1 = 3 rows.
    QTest::newRow("item deleted") << Write([](Workstation& w, const QList<qint64>& items) {
        return EquipmentStore(w.services).deleteItem(items.at(1), QString());
    }) << 3 << QStringLiteral("F_name")
                                  << QVariant(QStringLiteral("车床1"));
    QTest::newRow("empty rows cleared") << Write([](Workstation& w, const QList<qint64>&) {
        return EquipmentStore(w.services).clearEmptyRows();
    }) << 3 << QStringLiteral("F_name") << QVariant(QStringLiteral("车床1"));
    // Moves only the first item to the type path \\仪表 and succeeds only on Outcome::Done.
    QTest::newRow("type changed") << Write([](Workstation& w, const QList<qint64>& items) {
        return EquipmentStore(w.services)
                   .changePath(EquipmentStore::PathColumn::Type, {items.at(0)}, QStringLiteral("\\\\仪表")) ==
               EquipmentStore::Outcome::Done;
    }) << 4 << QStringLiteral("F_type")
                                  << QVariant(QStringLiteral("\\\\仪表"));
    // Renames equipment-type node 01 so its path goes from \\机床 to \\机械. The first item, filed
    // under \\机床, must then show the new path without being saved itself.
    QTest::newRow("type renamed") << Write([](Workstation& w, const QList<qint64>&) {
        return TreeCodeStore(w.services)
            .rename(QStringLiteral("01"), TreeCodeKind(TreeCodeKind::EquipmentType), QStringLiteral("机械"),
                    QStringLiteral("\\\\机床"), QStringLiteral("\\\\机械"));
    }) << 4 << QStringLiteral("F_type")
                                  << QVariant(QStringLiteral("\\\\机械"));
}

void TestEquipmentChanges::writesElsewhereRefreshTheOpenList() {
    QFETCH(Write, write);
    QFETCH(int, count);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    // Spies are attached before the write, so a notice arriving while write() runs is still
    // counted.
    QSignalSpy noticed(m_list.get(), &EquipmentListModel::changedElsewhere);
    QSignalSpy reset(m_list.get(), &QAbstractItemModel::modelReset);
    QVERIFY(write(*m_other, m_items));
    // Waits up to five seconds for the notice, then for the reload it starts, before reading count
    // and value.
    QVERIFY(noticed.wait(5000));
    QVERIFY(m_list->waitUntilLoaded());
    QCOMPARE(m_list->rowCount(), count);
    QCOMPARE(listedValue(m_items.at(0), field), value);
    // A refresh: the rows stay where they are, so a view keeps its current row.
    QCOMPARE(reset.size(), 0);
    // Notices of one write come as one refresh.
    QTest::qWait(400);
    QCOMPARE(noticed.size(), 1);
}

void TestEquipmentChanges::ownWritesAndRefusedWritesSendNoNotice() {
    QSignalSpy noticed(m_list.get(), &EquipmentListModel::changedElsewhere);
    // This connection's own save is followed by its own refresh, not by a notice.
    QVERIFY(addItem(m_test->services, QStringLiteral("E99"), QStringLiteral("磨床")) > 0);
    // A save refused elsewhere writes nothing and says nothing.
    m_other->messages.clear();
    // E10 already belongs to the first seeded item, so this save is refused and returns 0.
    QCOMPARE(addItem(m_other->services, QStringLiteral("E10"), QStringLiteral("重复")), 0);
    // Gives any stray notice 800 ms to arrive before asserting that none came.
    QTest::qWait(800);
    QCOMPARE(noticed.size(), 0);
}

QTEST_MAIN(TestEquipmentChanges)
#include "tst_equipmentchanges.moc"

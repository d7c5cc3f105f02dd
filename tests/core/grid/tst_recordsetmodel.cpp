/*
 * Checks that RecordSetModel mirrors a RecordSet opened on three rows of t_SetREC: its header and
 * data roles, how it follows the set's sorting, appending, editing, removing, cancelling and
 * reopening through model signals and persistent indexes, and that edits made through the model go
 * into the set's cache only after setEditable(true) and reach the table only on post. Each test
 * builds its own model over the set rebuilt in init. QAbstractItemModelTester checks the model's
 * consistency throughout.
 */
#include "db/RecordSet.h"
#include "grid/GridRoles.h"
#include "grid/RecordSetModel.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QtTest>

class TestRecordSetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsFieldsAndValues();
    void followsRecordSetChanges();
    void editsGoIntoTheCache();

private:
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<RecordSet> m_set;
};

void TestRecordSetModel::init() {
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    // The codes go in as b, a, c. In F_ID order, row 0 is "b" and row 1 is "a", and the tests
    // below rely on that.
    for (const char* code : {"b", "a", "c"})
        QVERIFY(m_test->db.execute(QStringLiteral("insert into t_SetREC (F_code, F_amount) values (?, 1)"),
                                   {QString::fromLatin1(code)}));
    m_set = std::make_unique<RecordSet>(m_test->db);
    QVERIFY(m_set->open(QStringLiteral("select F_ID, F_code, F_amount from t_SetREC order by F_ID")));
    // Names t_SetREC as the update table, which editsGoIntoTheCache later posts to.
    QVERIFY(m_set->setUpdateTable(QStringLiteral("t_SetREC")));
}

// The set was opened on m_test->db, so it is destroyed before the database.
void TestRecordSetModel::cleanup() {
    m_set.reset();
    m_test.reset();
}

void TestRecordSetModel::showsFieldsAndValues() {
    RecordSetModel model(*m_set);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal, GridRoles::FieldNameRole).toString(),
             QStringLiteral("F_code"));
    QVERIFY(!model.headerData(1, Qt::Horizontal, GridRoles::ColumnSumRole).isValid());
    // Row 1 holds "a" because it was inserted second.
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("a"));
    QCOMPARE(model.data(model.index(1, 2), Qt::EditRole).toDouble(), 1.0);
}

void TestRecordSetModel::followsRecordSetChanges() {
    RecordSetModel model(*m_set);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A persistent index follows the "a" cell through the sort and the removal below.
    const QPersistentModelIndex cellOfA = model.index(1, 1);

    // Sorting by code moves "a" from row 1 to row 0. The persistent index can only follow it if
    // the model reports the move as a layout change, because a model reset would invalidate the
    // index.
    m_set->setSort(QStringLiteral("f_code ASC,"));
    QCOMPARE(cellOfA.row(), 0);
    QCOMPARE(cellOfA.data().toString(), QStringLiteral("a"));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // append returns the number of the new row, which the edit below uses.
    const int added = m_set->append();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 4);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(m_set->setValue(added, QStringLiteral("F_code"), QStringLiteral("d")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.data(model.index(added, 1)).toString(), QStringLiteral("d"));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Row 0 is "a" after the sort, so removing it invalidates the persistent index.
    QVERIFY(m_set->remove(0));
    QCOMPARE(removed.count(), 1);
    QVERIFY(!cellOfA.isValid());

    // cancel drops both the appended row and the removal. That leaves three rows, still sorted,
    // with "a" first.
    m_set->cancel();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("a"));

    // Reopening with another query reshapes the model: one column, and only the codes above "a" (b
    // and c), so two rows.
    QVERIFY(m_set->open(QStringLiteral("select F_code from t_SetREC where F_code > ? order by F_code"),
                        {QStringLiteral("a")}));
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.rowCount(), 2);
}

void TestRecordSetModel::editsGoIntoTheCache() {
    RecordSetModel model(*m_set);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The model is read-only until setEditable(true), and setData fails while it is.
    QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x")));

    model.setEditable(true);
    QVERIFY(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    // The text "2.5" is stored in the amount column as the number 2.5.
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("2.5")));
    QCOMPARE(m_set->value(0, QStringLiteral("F_amount")).toDouble(), 2.5);
    QVERIFY(!model.setData(model.index(0, 2), QStringLiteral("many")));
    QVERIFY(m_set->hasPendingEdits());
    // Row 0 is "b". Its table value is still 1 because the edit only sits in the cache until post.
    QCOMPARE(m_test->db.scalar(QStringLiteral("select F_amount from t_SetREC where F_code = 'b'")).toDouble(),
             1.0);
    QVERIFY(m_set->post());
    QCOMPARE(m_test->db.scalar(QStringLiteral("select F_amount from t_SetREC where F_code = 'b'")).toDouble(),
             2.5);
}

QTEST_GUILESS_MAIN(TestRecordSetModel)
#include "tst_recordsetmodel.moc"

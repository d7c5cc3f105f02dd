/*
 * Tests DataClearing on a TestDatabase holding one row each in SETs and T_sgREC and two T_treeCode
 * rows, one flagged type and one depttype. The first case runs clear with the chosen groups, then
 * compares the last message shown and the rows left in each table with the row's expected list.
 * The second case makes the final group's delete fail with a trigger. Every table must then keep
 * its rows, so deletes already done by earlier groups must not survive a later failure.
 */
#include "app/DataClearing.h"
#include "support/TestDatabase.h"

#include <QtTest>

// Clearing groups of tables: only the chosen groups, all or none of them.
class TestDataClearing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clearsOnlyTheChosenGroups_data();
    void clearsOnlyTheChosenGroups();
    void failureInTheLastGroupLeavesEveryGroup();
};

namespace {

// Both T_treeCode rows share code '001' and differ only in F_flag. Clearing types must therefore
// pick rows by the flag, and the departments row must survive.
void fill(TestDatabase& t) {
    QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_code, F_name) values('A-1', '车床')")));
    QVERIFY(t.db.execute(QStringLiteral("insert into T_sgREC(F_SETcode) values('A-1')")));
    QVERIFY(t.db.execute(QStringLiteral("insert into T_treeCode(F_code, F_name, F_likecode, F_flag) "
                                        "values('001', '机床', '001', 'type')")));
    QVERIFY(t.db.execute(QStringLiteral("insert into T_treeCode(F_code, F_name, F_likecode, F_flag) "
                                        "values('001', '车间', '001', 'depttype')")));
}

// Builds the count statement by text substitution; callers pass only fixed table names and
// conditions. The default "1=1" counts every row.
int rows(TestDatabase& t, const QString& table, const QString& where = QStringLiteral("1=1")) {
    return t.db.scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
}

} // namespace

void TestDataClearing::clearsOnlyTheChosenGroups_data() {
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QList<int>>("left"); // SETs, T_sgREC, types, departments, t_code
    QTest::addColumn<QString>("message");
    // -1 in the last column means t_code keeps the count it had before clearing. Those rows come
    // with the TestDatabase and are counted at run time rather than fixed here.
    QTest::newRow("nothing chosen") << QList<int>{} << QList<int>{1, 1, 1, 1, -1}
                                    << QStringLiteral("没有选择要清理的数据！");
    QTest::newRow("types alone") << QList<int>{DataClearing::EquipmentTypes} << QList<int>{1, 1, 0, 1, -1}
                                 << QStringLiteral("数据清理成功！");
    QTest::newRow("equipment and accidents")
        << QList<int>{DataClearing::Equipment, DataClearing::Accidents} << QList<int>{0, 0, 1, 1, -1}
        << QStringLiteral("数据清理成功！");
    QTest::newRow("code lists") << QList<int>{DataClearing::CodeLists} << QList<int>{1, 1, 1, 1, 0}
                                << QStringLiteral("数据清理成功！");
}

void TestDataClearing::clearsOnlyTheChosenGroups() {
    QFETCH(QList<int>, groups);
    QFETCH(QList<int>, left);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    fill(t);
    const int codes = rows(t, QStringLiteral("t_code"));
    QVERIFY(codes > 0);
    // The groups travel through the data table as plain ints, because the column type is
    // QList<int>, and are cast back to DataClearing::Group here.
    QList<DataClearing::Group> chosen;
    for (int group : groups)
        chosen << DataClearing::Group(group);
    DataClearing(t.services).clear(chosen);
    QCOMPARE(t.messages.lastText(), message);
    QCOMPARE(rows(t, QStringLiteral("SETs")), left.at(0));
    QCOMPARE(rows(t, QStringLiteral("T_sgREC")), left.at(1));
    QCOMPARE(rows(t, QStringLiteral("T_treeCode"), QStringLiteral("F_flag = 'type'")), left.at(2));
    QCOMPARE(rows(t, QStringLiteral("T_treeCode"), QStringLiteral("F_flag = 'depttype'")), left.at(3));
    QCOMPARE(rows(t, QStringLiteral("t_code")), left.at(4) < 0 ? codes : left.at(4));
}

void TestDataClearing::failureInTheLastGroupLeavesEveryGroup() {
    TestDatabase t;
    QVERIFY(t.isValid());
    fill(t);
    // The code lists, cleared last, refuse to be deleted.
    if (t.db.isServer()) {
        QVERIFY(t.db.execute(QStringLiteral("create function refuse() returns trigger language plpgsql as "
                                            "$$ begin raise exception 'locked'; end $$")));
        QVERIFY(t.db.execute(QStringLiteral("create trigger no_delete before delete on t_code for each "
                                            "statement execute function refuse()")));
    } else {
        QVERIFY(t.db.execute(QStringLiteral(
            "create trigger no_delete before delete on t_code begin select raise(abort, 'locked'); end")));
    }
    const int codes = rows(t, QStringLiteral("t_code"));
    QList<DataClearing::Group> all;
    // Every group from 0 to GroupCount - 1 is chosen, so the groups before CodeLists delete their
    // rows before t_code refuses.
    for (int group = 0; group < DataClearing::GroupCount; ++group)
        all << DataClearing::Group(group);
    // clear must return false and show the failure text. Counts unchanged from before prove that
    // the earlier groups' deletes were undone as well.
    QVERIFY(!DataClearing(t.services).clear(all));
    QVERIFY(t.messages.lastText().startsWith(QStringLiteral("操作失败，请检查连接...")));
    QCOMPARE(rows(t, QStringLiteral("SETs")), 1);
    QCOMPARE(rows(t, QStringLiteral("T_sgREC")), 1);
    QCOMPARE(rows(t, QStringLiteral("T_treeCode")), 2);
    QCOMPARE(rows(t, QStringLiteral("t_code")), codes);
}

QTEST_GUILESS_MAIN(TestDataClearing)
#include "tst_dataclearing.moc"

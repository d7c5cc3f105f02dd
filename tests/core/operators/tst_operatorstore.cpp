/*
 * Tests OperatorStore, which saves, removes, lists and finds operators together with their grants.
 * save(record, password, repeated, rights) returns a Result, shows any refusal as a message, and
 * on success trims the name and gives the record its id. remove asks the user first; TestDatabase
 * records the messages and answers with what was set. Helpers read OperList and OperLimit directly
 * to check what reached the database.
 */
#include "app/PasswordHasher.h"
#include "operators/OperatorStore.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// Operators and their grants written together: refusals write nothing, grants follow a rename and a
// delete, the super-user and the operator signed in are protected.
class TestOperatorStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedSavesWriteNothing_data();
    void refusedSavesWriteNothing();
    void grantsFollowRenameAndDelete();
    void passwordIsKeptWhenLeftEmpty();
    void superUserAndSignedInOperatorAreProtected();
    void disabledOperatorsAreListedOnlyWhenAsked();
};

namespace {

int operatorCount(TestDatabase& t) {
    // Counts every operator row, including the ones the database starts with.
    return t.db.scalar(QStringLiteral("select count(*) from OperList")).toInt();
}

// The grants stored for one name, sorted, read from the table rather than through the store.
QStringList grantsOf(TestDatabase& t, const QString& name) {
    QStringList names;
    QSqlQuery query = t.db.run(
        QStringLiteral("select F_lmtName from OperLimit where F_OperName = ? order by F_lmtName"), {name});
    while (query.next())
        names << query.value(0).toString();
    return names;
}

OperatorRecord named(const QString& name) {
    OperatorRecord record;
    record.name = name;
    return record;
}

} // namespace

void TestOperatorStore::refusedSavesWriteNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("ownDeptOnly");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    // The Result enum is stored as an int so it fits a QTest column.
    const auto r = [](OperatorStore::Result result) { return int(result); };
    QTest::newRow("blank name") << QStringLiteral("  ") << QString() << QString() << false << QString()
                                << r(OperatorStore::Result::EmptyName)
                                << QStringLiteral("操作员名称不能为空！");
    // The repeated password is compared exactly, so one trailing blank is a mismatch.
    QTest::newRow("repeat differs by a blank")
        << QStringLiteral("张三") << QStringLiteral("pw") << QStringLiteral("pw ") << false << QString()
        << r(OperatorStore::Result::PasswordMismatch) << QStringLiteral("验正码不正确，请重新确认输入！");
    // "Admin" collides with the existing admin, and "CLERK" below with the clerk saved in the
    // test: names are compared without regard to case.
    QTest::newRow("Admin beside admin")
        << QStringLiteral("Admin") << QString() << QString() << false << QString()
        << r(OperatorStore::Result::Duplicate) << QStringLiteral("操作员名称重复，请重新输入！");
    QTest::newRow("existing name in other case")
        << QStringLiteral("CLERK") << QString() << QString() << false << QString()
        << r(OperatorStore::Result::Duplicate) << QStringLiteral("操作员名称重复，请重新输入！");
    // A department that is blank after trimming counts as none when the operator is restricted to
    // it.
    QTest::newRow("restricted without department")
        << QStringLiteral("张三") << QString() << QString() << true << QStringLiteral("  ")
        << r(OperatorStore::Result::NoDepartment) << QStringLiteral("请选择所属部门！");
}

void TestOperatorStore::refusedSavesWriteNothing() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(bool, ownDeptOnly);
    QFETCH(QString, dept);
    QFETCH(int, result);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    OperatorStore store(t.services);
    OperatorRecord clerk = named(QStringLiteral("clerk"));
    // clerk is saved first, so the count and the cleared messages start after it.
    QCOMPARE(store.save(clerk, {}, {}, {}), OperatorStore::Result::Saved);
    const int before = operatorCount(t);
    t.messages.clear();

    OperatorRecord record = named(name);
    record.ownDeptOnly = ownDeptOnly;
    record.dept = dept;
    // Each refusal shows exactly one message, adds no row and leaves the id at 0.
    QCOMPARE(int(store.save(record, password, repeated, store.offeredRights())), result);
    QCOMPARE(t.messages.texts(), QStringList{message});
    QCOMPARE(operatorCount(t), before);
    QCOMPARE(record.id, 0);
}

void TestOperatorStore::grantsFollowRenameAndDelete() {
    TestDatabase t;
    QVERIFY(t.isValid());
    OperatorStore store(t.services);
    const QStringList offered = store.offeredRights();
    QVERIFY(offered.size() >= 3);

    // A quote in a name is a name like any other.
    OperatorRecord record = named(QStringLiteral(" O'Brien "));
    record.ownDeptOnly = true;
    record.dept = QStringLiteral("001002");
    // The first two offered rights are granted; the saved record comes back trimmed and with an
    // id.
    QCOMPARE(store.save(record, QStringLiteral("pw"), QStringLiteral("pw"), offered.mid(0, 2)),
             OperatorStore::Result::Saved);
    QVERIFY(record.id > 0);
    QCOMPARE(record.name, QStringLiteral("O'Brien"));
    QCOMPARE(record.dept, QStringLiteral("001002"));
    QCOMPARE(store.grantedRights(QStringLiteral("O'Brien")), offered.mid(0, 2));

    // Renamed: the grants move; unrestricted: the department goes.
    record.name = QStringLiteral("O'Hara");
    record.ownDeptOnly = false;
    // The rights passed replace the stored ones under the new name, and the old name keeps none.
    // Clearing ownDeptOnly also clears the department.
    QCOMPARE(store.save(record, {}, {}, {offered.at(2)}), OperatorStore::Result::Saved);
    QVERIFY(grantsOf(t, QStringLiteral("O'Brien")).isEmpty());
    QCOMPARE(grantsOf(t, QStringLiteral("O'Hara")), QStringList{offered.at(2)});
    QCOMPARE(store.find(record.id)->dept, QString());

    // remove asks for confirmation, and the queued Yes lets it go on; the grants go with the
    // operator.
    t.messages.answer(Messages::Yes);
    QCOMPARE(store.remove(record), OperatorStore::Result::Saved);
    QVERIFY(!store.find(record.id));
    QVERIFY(grantsOf(t, QStringLiteral("O'Hara")).isEmpty());
}

void TestOperatorStore::passwordIsKeptWhenLeftEmpty() {
    TestDatabase t;
    QVERIFY(t.isValid());
    OperatorStore store(t.services);
    OperatorRecord record = named(QStringLiteral("clerk"));
    // The blanks are part of the password. The stored value is checked through
    // PasswordHasher::verify, not by comparing text.
    QCOMPARE(store.save(record, QStringLiteral(" secret "), QStringLiteral(" secret "), {}),
             OperatorStore::Result::Saved);
    const auto stored = [&] {
        return t.db.scalar(QStringLiteral("select F_PassWord from OperList where F_ID = ?"), {record.id})
            .toString();
    };
    QVERIFY(PasswordHasher::verify(stored(), QStringLiteral(" secret ")));

    record.memo = QStringLiteral("仓库");
    // An empty password with an empty repeat keeps the stored hash.
    QCOMPARE(store.save(record, {}, {}, {}), OperatorStore::Result::Saved);
    QVERIFY(PasswordHasher::verify(stored(), QStringLiteral(" secret ")));

    QCOMPARE(store.save(record, QStringLiteral("new"), QStringLiteral("new"), {}),
             OperatorStore::Result::Saved);
    QVERIFY(PasswordHasher::verify(stored(), QStringLiteral("new")));

    // A change saved from a version another workstation has changed meanwhile is refused.
    OperatorRecord stale = record;
    // This save succeeds; stale still holds the state from before it, so saving stale is refused.
    QCOMPARE(store.save(record, {}, {}, {}), OperatorStore::Result::Saved);
    QCOMPARE(store.save(stale, {}, {}, {}), OperatorStore::Result::Refused);
}

void TestOperatorStore::superUserAndSignedInOperatorAreProtected() {
    TestDatabase t;
    QVERIFY(t.isValid());
    OperatorStore store(t.services);
    QList<OperatorRecord> all = store.list(true);
    // The super-user is looked up without regard to case, as the store treats it.
    auto admin = std::find_if(all.begin(), all.end(), [](const OperatorRecord& r) {
        return r.name.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0;
    });
    QVERIFY(admin != all.end());
    // mayChange refuses admin with a message, and save and remove refuse it as well, each remove
    // showing its own text.
    QVERIFY(!store.mayChange(*admin, false));
    QCOMPARE(t.messages.lastText(), QStringLiteral("此用户为系统默认用户，不能修改和编辑！"));
    OperatorRecord changed = *admin;
    changed.memo = QStringLiteral("changed");
    QCOMPARE(store.save(changed, {}, {}, {}), OperatorStore::Result::Refused);
    QCOMPARE(store.remove(*admin), OperatorStore::Result::Refused);
    QCOMPARE(t.messages.lastText(), QStringLiteral("此用户为系统默认用户，不能删除！"));
    QVERIFY(store.find(admin->id));

    OperatorRecord clerk = named(QStringLiteral("clerk"));
    QCOMPARE(store.save(clerk, {}, {}, {}), OperatorStore::Result::Saved);
    // The session name differs from "clerk" only in case, yet disabling and removing that operator
    // are both refused, and the stored row stays enabled.
    t.session.operatorName = QStringLiteral("Clerk");
    clerk.disabled = true;
    QCOMPARE(store.save(clerk, {}, {}, {}), OperatorStore::Result::Refused);
    QCOMPARE(store.remove(clerk), OperatorStore::Result::Refused);
    QVERIFY(!store.find(clerk.id)->disabled);
}

void TestOperatorStore::disabledOperatorsAreListedOnlyWhenAsked() {
    TestDatabase t;
    QVERIFY(t.isValid());
    OperatorStore store(t.services);
    OperatorRecord record = named(QStringLiteral("away"));
    record.disabled = true;
    QCOMPARE(store.save(record, {}, {}, {}), OperatorStore::Result::Saved);
    // list(false) leaves disabled operators out; list(true) includes them.
    const auto names = [&](bool all) {
        QStringList listed;
        for (const OperatorRecord& r : store.list(all))
            listed << r.name;
        return listed;
    };
    QVERIFY(!names(false).contains(QStringLiteral("away")));
    QVERIFY(names(true).contains(QStringLiteral("away")));
}

QTEST_GUILESS_MAIN(TestOperatorStore)
#include "tst_operatorstore.moc"

/*
 * Checks that RightsApplier::apply leaves visible exactly the commands and menu groups that match
 * the session operator's granted rights codes. Each data row grants codes to one fixed operator in
 * an OperatorFixture, sets the session's operator name, applies, and compares the fixture's
 * visible commands and groups; no message may be shown. A second test applies twice in a row, to
 * show that the later operator's rights replace the earlier ones, including which commands can
 * still be triggered.
 */
#include "operators/RightsApplier.h"
#include "operators/RightsCatalogue.h"
#include "support/OperatorFixture.h"

#include <QtTest>

// Which main-window commands and menus an operator sees after logging in.
class TestRightsApplier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsFollowTheRights_data();
    void commandsFollowTheRights();
    void aNewOperatorReplacesTheOldRights();
};

namespace {

// Every command of the fixture's registry, in its order.
QStringList allCommands() {
    QStringList ids{QStringLiteral("exit")};
    for (const RightsCatalogue::Right& right : RightsCatalogue::rights())
        ids << QString::number(right.code);
    // Codes 901 to 906 follow the catalogue's codes and come before rename, the order the
    // super-user row expects from visibleCommands.
    for (int code = 901; code <= 906; ++code)
        ids << QString::number(code);
    return ids << QStringLiteral("rename");
}

} // namespace

void TestRightsApplier::commandsFollowTheRights_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("granted");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("groups");
    // exit and rename appear in every expected list, even with no rights granted, so no right
    // governs them.
    const QStringList ungoverned{QStringLiteral("exit"), QStringLiteral("rename")};
    QTest::newRow("no rights") << QStringLiteral("张三") << QList<int>{} << ungoverned << QStringList{};
    // Granting 201 brings into view 201 itself, 901 and the group 编辑, as the expected lists
    // record.
    QTest::newRow("only 201") << QStringLiteral("张三") << QList<int>{201}
                              << QStringList{QStringLiteral("exit"), QStringLiteral("201"),
                                             QStringLiteral("901"), QStringLiteral("rename")}
                              << QStringList{QStringLiteral("编辑")};
    // Three granted codes give their three commands, plus 906, and three groups in the order
    // shown.
    QTest::newRow("206, 301, 505") << QStringLiteral("张三") << QList<int>{206, 301, 505}
                                   << QStringList{QStringLiteral("exit"), QStringLiteral("206"),
                                                  QStringLiteral("301"),  QStringLiteral("505"),
                                                  QStringLiteral("906"),  QStringLiteral("rename")}
                                   << QStringList{QStringLiteral("编辑"), QStringLiteral("输出"),
                                                  QStringLiteral("数据")};
    // Here 101 is granted to 张三 while the session names 李四, so 李四 sees only the ungoverned
    // commands: rights are looked up for the session's operator.
    QTest::newRow("rights of another operator")
        << QStringLiteral("李四") << QList<int>{101} << ungoverned << QStringList{};
    // The name has a leading blank and a capital letter, yet with no rights rows it still gets
    // every command and every catalogue group.
    QTest::newRow("super-user without rights rows")
        << QStringLiteral(" Admin") << QList<int>{} << allCommands() << RightsCatalogue::groups();
}

void TestRightsApplier::commandsFollowTheRights() {
    QFETCH(QString, name);
    QFETCH(QList<int>, granted);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, groups);
    OperatorFixture f;
    QVERIFY(f.isValid());
    // Grants always go to 张三, whatever name the row sets on the session.
    for (int code : granted)
        f.grant(QStringLiteral("张三"), code);
    // The operator name is set after the grants and before apply, which reads it from the session.
    f.data.session().operatorName = name;
    RightsApplier::apply(f.data.services(), f.commands);
    QCOMPARE(f.visibleCommands(), visible);
    QCOMPARE(f.visibleGroups(), groups);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestRightsApplier::aNewOperatorReplacesTheOldRights() {
    OperatorFixture f;
    QVERIFY(f.isValid());
    f.grant(QStringLiteral("张三"), 102);
    // Applying first as admin shows every command, so the second apply has to hide commands as
    // well as show them.
    f.data.session().operatorName = QStringLiteral("admin");
    RightsApplier::apply(f.data.services(), f.commands);
    f.data.session().operatorName = QStringLiteral("张三");
    RightsApplier::apply(f.data.services(), f.commands);
    QCOMPARE(f.visibleCommands(),
             (QStringList{QStringLiteral("exit"), QStringLiteral("102"), QStringLiteral("rename")}));
    // After the second apply, trigger returns false for 203, which 张三 was not granted.
    QVERIFY(!f.commands.trigger(QStringLiteral("203")));
    // With only 102 granted, 文件 is the single group expected.
    QCOMPARE(f.visibleGroups(), QStringList{QStringLiteral("文件")});
}

QTEST_GUILESS_MAIN(TestRightsApplier)
#include "tst_rightsapplier.moc"

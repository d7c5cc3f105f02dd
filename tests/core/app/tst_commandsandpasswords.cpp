/*
 * Tests CommandRegistry and PasswordHasher. Commands are added by id with a right, caption, group,
 * optional owner object and action. They run only while visible, go when their owner object is
 * destroyed, and decide whether their group shows. Passwords must verify only against the exact
 * text, differ between two hashes of one password, and keep no plain text.
 */
#include "app/CommandRegistry.h"
#include "app/PasswordHasher.h"

#include <QSignalSpy>
#include <QtTest>

class TestCommandsAndPasswords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsRunOnlyWhileVisible();
    void commandsGoWithTheirOwner();
    void groupIsVisibleWhileAnyGovernedCommandIs();
    void passwords_data();
    void passwords();
    void hashesAreSaltedAndOneWay();
};

void TestCommandsAndPasswords::commandsRunOnlyWhileVisible() {
    CommandRegistry registry;
    int runs = 0;
    // Added with no owner object, so only the registry's own calls affect it here.
    registry.add(CommandId::Delete, RightCode::Delete, QStringLiteral("删除"), QStringLiteral("编辑"),
                 nullptr, [&] { ++runs; });
    QSignalSpy spy(&registry, &CommandRegistry::visibilityChanged);
    QVERIFY(registry.trigger(CommandId::Delete));
    // Hiding emits visibilityChanged once; trigger then returns false for the hidden command and
    // for one never added, so runs stays 1, while find still returns the hidden entry.
    registry.setVisible(CommandId::Delete, false);
    QCOMPARE(spy.size(), 1);
    QVERIFY(!registry.trigger(CommandId::Delete));
    QVERIFY(!registry.trigger(CommandId::Add));
    QCOMPARE(runs, 1);
    QCOMPARE(registry.find(CommandId::Delete)->caption, QStringLiteral("删除"));
}

void TestCommandsAndPasswords::commandsGoWithTheirOwner() {
    CommandRegistry registry;
    auto owner = std::make_unique<QObject>();
    int runs = 0;
    registry.add(CommandId::Add, RightCode::Add, QStringLiteral("新增"), QStringLiteral("编辑"), owner.get(),
                 [&] { ++runs; });
    QVERIFY(registry.trigger(CommandId::Add));
    // A command taken over by another owner stays when the first owner goes.
    QObject second;
    // Delete is added under the first owner, then added again under the second; after the first
    // owner goes, Add is removed but Delete runs the second action, which brings runs to 2.
    registry.add(CommandId::Delete, RightCode::Delete, QStringLiteral("删除"), QStringLiteral("编辑"),
                 owner.get(), [] {});
    registry.add(CommandId::Delete, RightCode::Delete, QStringLiteral("删除"), QStringLiteral("编辑"),
                 &second, [&] { ++runs; });
    owner.reset();
    QVERIFY(!registry.contains(CommandId::Add));
    QVERIFY(!registry.trigger(CommandId::Add));
    QVERIFY(registry.trigger(CommandId::Delete));
    QCOMPARE(runs, 2);
}

void TestCommandsAndPasswords::groupIsVisibleWhileAnyGovernedCommandIs() {
    CommandRegistry registry;
    const QString file = QStringLiteral("文件");
    // Exit has RightCode::None; after the two commands with rights are hidden the group hides,
    // although Exit is still visible, so commands without a right don't keep their group shown.
    registry.add(CommandId::Exit, RightCode::None, QStringLiteral("退出系统"), file, nullptr, [] {});
    registry.add(CommandId::CodeLists, RightCode::Options, QStringLiteral("选项..."), file, nullptr, [] {});
    registry.add(CommandId::ChangePassword, RightCode::ChangePassword, QStringLiteral("更改密码"), file,
                 nullptr, [] {});
    QVERIFY(registry.isGroupVisible(file));
    registry.setVisible(CommandId::CodeLists, false);
    QVERIFY(registry.isGroupVisible(file));
    registry.setVisible(CommandId::ChangePassword, false);
    QVERIFY(!registry.isGroupVisible(file));
}

void TestCommandsAndPasswords::passwords_data() {
    QTest::addColumn<QString>("password");
    // Rows cover empty text, trailing blanks, non-ASCII text and quotes.
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("secret");
    QTest::newRow("trailing blanks") << QStringLiteral("pass  ");
    QTest::newRow("chinese") << QStringLiteral("设备管理2026");
    QTest::newRow("quote") << QStringLiteral("a'b\"c");
}

void TestCommandsAndPasswords::passwords() {
    QFETCH(QString, password);
    const QString stored = PasswordHasher::hash(password);
    QVERIFY(!stored.isEmpty());
    QVERIFY(PasswordHasher::verify(stored, password));
    QVERIFY(!PasswordHasher::verify(stored, password + QLatin1Char('x')));
    // For a non-empty password, a trimmed, upper-cased and changed form fails and so does empty
    // text; the guard is needed because for the empty row, empty text is the right password.
    if (!password.isEmpty()) {
        QVERIFY(!PasswordHasher::verify(stored, password.trimmed().toUpper() + QStringLiteral("?")));
        QVERIFY(!PasswordHasher::verify(stored, QString()));
    }
}

void TestCommandsAndPasswords::hashesAreSaltedAndOneWay() {
    const QString a = PasswordHasher::hash(QStringLiteral("secret"));
    const QString b = PasswordHasher::hash(QStringLiteral("secret"));
    // Two hashes of one password differ, so each gets its own salt; the plain text does not
    // appear, and the stored form starts with the argon2id prefix.
    QVERIFY(a != b);
    QVERIFY(!a.contains(QStringLiteral("secret")));
    QVERIFY(a.startsWith(QStringLiteral("$argon2id$")));
    // An empty stored value matches only an empty password.
    QVERIFY(PasswordHasher::verify(QString(), QString()));
    QVERIFY(!PasswordHasher::verify(QString(), QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestCommandsAndPasswords)
#include "tst_commandsandpasswords.moc"

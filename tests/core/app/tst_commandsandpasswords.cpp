#include "app/CommandRegistry.h"
#include "app/PasswordHasher.h"

#include <QSignalSpy>
#include <QtTest>

class TestCommandsAndPasswords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsRunOnlyWhileVisible();
    void groupIsVisibleWhileAnyNumberedCommandIs();
    void passwords_data();
    void passwords();
    void hashesAreSaltedAndOneWay();
};

void TestCommandsAndPasswords::commandsRunOnlyWhileVisible() {
    CommandRegistry registry;
    int runs = 0;
    registry.add(QStringLiteral("delete"), 203, QStringLiteral("删除"), QStringLiteral("编辑"),
                 [&] { ++runs; });
    QSignalSpy spy(&registry, &CommandRegistry::visibilityChanged);
    QVERIFY(registry.trigger(QStringLiteral("delete")));
    registry.setVisible(QStringLiteral("delete"), false);
    QCOMPARE(spy.size(), 1);
    QVERIFY(!registry.trigger(QStringLiteral("delete")));
    QVERIFY(!registry.trigger(QStringLiteral("unknown")));
    QCOMPARE(runs, 1);
    QCOMPARE(registry.findByCode(203)->caption, QStringLiteral("删除"));
}

void TestCommandsAndPasswords::groupIsVisibleWhileAnyNumberedCommandIs() {
    CommandRegistry registry;
    registry.add(QStringLiteral("exit"), 0, QStringLiteral("退出系统"), QStringLiteral("文件"), [] {});
    registry.add(QStringLiteral("company"), 101, QStringLiteral("公司信息"), QStringLiteral("文件"), [] {});
    registry.add(QStringLiteral("password"), 102, QStringLiteral("更改密码"), QStringLiteral("文件"), [] {});
    QVERIFY(registry.isGroupVisible(QStringLiteral("文件")));
    registry.setVisible(QStringLiteral("company"), false);
    QVERIFY(registry.isGroupVisible(QStringLiteral("文件")));
    registry.setVisible(QStringLiteral("password"), false);
    QVERIFY(!registry.isGroupVisible(QStringLiteral("文件")));
}

void TestCommandsAndPasswords::passwords_data() {
    QTest::addColumn<QString>("password");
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
    if (!password.isEmpty()) {
        QVERIFY(!PasswordHasher::verify(stored, password.trimmed().toUpper() + QStringLiteral("?")));
        QVERIFY(!PasswordHasher::verify(stored, QString()));
    }
}

void TestCommandsAndPasswords::hashesAreSaltedAndOneWay() {
    const QString a = PasswordHasher::hash(QStringLiteral("secret"));
    const QString b = PasswordHasher::hash(QStringLiteral("secret"));
    QVERIFY(a != b);
    QVERIFY(!a.contains(QStringLiteral("secret")));
    QVERIFY(a.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(PasswordHasher::verify(QString(), QString()));
    QVERIFY(!PasswordHasher::verify(QString(), QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestCommandsAndPasswords)
#include "tst_commandsandpasswords.moc"

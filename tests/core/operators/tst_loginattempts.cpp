/*
 * Tests LoginAttempts, which takes one name and password per confirm() call and returns the next
 * step: ask for the name again, ask for the password again, logged in, or ended. Failures counts
 * wrong passwords only. OperatorFixture supplies the data, the commands, a recorder of shown
 * messages and the login log, and each test checks all of them after the calls. The tests cover
 * the limit of wrong passwords, refused names, exact password matching, the super-user, the
 * session values a login sets and the list of names offered.
 */
#include "operators/LoginAttempts.h"
#include "operators/LoginService.h"
#include "support/OperatorFixture.h"

#include <QtTest>

using Mode = LoginAttempts::Mode;
using Outcome = LoginAttempts::Outcome;

// Needed so Mode can be a QTest data column.
Q_DECLARE_METATYPE(LoginAttempts::Mode)

// Logging in: which names and passwords are accepted, how wrong ones are counted, and what a login
// fixes for the rest of the run.
class TestLoginAttempts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fourthWrongPasswordEndsTheLogin_data();
    void fourthWrongPasswordEndsTheLogin();
    void refusedNamesNeverCount_data();
    void refusedNamesNeverCount();
    void passwordMustMatchExactly_data();
    void passwordMustMatchExactly();
    void superUserInAnyCaseAndNeverDisabled();
    void loginFixesTheLoginValues();
    void nameListSkipsBlankNames();
};

namespace {

// The message shown after each wrong password that still allows another try.
const QString wrongText = QStringLiteral("用户名或密码不正确，请重新输入！");

} // namespace

void TestLoginAttempts::fourthWrongPasswordEndsTheLogin_data() {
    // The two modes differ in the log text and in the final error message.
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("logText");
    QTest::addColumn<QString>("finalText");
    QTest::newRow("start-up") << Mode::StartUp << QStringLiteral("登录失败！")
                              << QStringLiteral("非法操作员!");
    QTest::newRow("change operator") << Mode::ChangeOperator << QStringLiteral("更换操作员失败！")
                                     << QStringLiteral("更换操作员失败!");
}

void TestLoginAttempts::fourthWrongPasswordEndsTheLogin() {
    QFETCH(Mode, mode);
    QFETCH(QString, logText);
    QFETCH(QString, finalText);
    OperatorFixture f;
    QVERIFY(f.isValid());
    f.addOperator(QStringLiteral("张三"), QStringLiteral("right"));
    f.grant(QStringLiteral("张三"), 201);
    // The operator logged in before: a failed change of operator must leave everything as it was, and
    // the log names the operator who was tried.
    LoginAttempts earlier(f.data, Mode::StartUp, f.commands);
    // An admin session is set up first, so the test can check that a failed attempt leaves it in
    // place.
    QCOMPARE(earlier.confirm(QStringLiteral("admin"), QString()), Outcome::LoggedIn);
    const QList<CommandId> visibleBefore = f.visibleCommands();
    f.messages.clear();

    LoginAttempts attempts(f.data, mode, f.commands);
    // Each of the first three wrong passwords asks again, raises failures by one and shows
    // wrongText; nothing is logged yet.
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(attempts.confirm(QStringLiteral("张三"), QStringLiteral("wrong")), Outcome::AskPassword);
        QCOMPARE(attempts.failures(), i);
    }
    QCOMPARE(f.messages.texts(), QStringList(3, wrongText));
    QVERIFY(f.logRows().isEmpty());

    // The fourth wrong password ends the attempt: one more message, of kind Error, and one log row
    // of "name|text".
    QCOMPARE(attempts.confirm(QStringLiteral("张三"), QStringLiteral("wrong")), Outcome::Ended);
    QCOMPARE(f.messages.shown().size(), 4);
    QCOMPARE(f.messages.lastText(), finalText);
    QCOMPARE(f.messages.shown().last().kind, Messages::Error);
    QCOMPARE(f.logRows(), QStringList{QStringLiteral("张三|") + logText});
    // Ending changes nothing of the earlier login: session, remembered name and visible commands
    // are as before.
    QCOMPARE(f.data.session().operatorName, QStringLiteral("admin"));
    QCOMPARE(f.rememberedName(), QStringLiteral("admin"));
    QCOMPARE(f.visibleCommands(), visibleBefore);
}

void TestLoginAttempts::refusedNamesNeverCount_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("请选择用户！");
    QTest::newRow("unknown") << QStringLiteral("nobody")
                             << QStringLiteral("此操作员并不存在，请重新选择操作员！");
    // A name with quotes is matched as plain text and simply not found.
    QTest::newRow("quote") << QStringLiteral("x' or '1'='1")
                           << QStringLiteral("此操作员并不存在，请重新选择操作员！");
    QTest::newRow("disabled") << QStringLiteral("停用者")
                              << QStringLiteral("此操作员已被禁用，请与系统管理员联系！");
}

void TestLoginAttempts::refusedNamesNeverCount() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    OperatorFixture f;
    QVERIFY(f.isValid());
    // The 1 marks 停用者 as the operator the "disabled" row expects to be refused.
    f.addOperator(QStringLiteral("停用者"), QString(), 1);
    f.addOperator(QStringLiteral("张三"), QStringLiteral("right"));
    LoginAttempts attempts(f.data, Mode::StartUp, f.commands);
    // Six tries, more than the four that end a run of wrong passwords, and each only asks for the
    // name again without counting.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(attempts.confirm(name, QString()), Outcome::AskName);
    QCOMPARE(f.messages.texts(), QStringList(6, text));
    QCOMPARE(attempts.failures(), 0);
    QVERIFY(f.logRows().isEmpty());
    QVERIFY(f.data.session().operatorName.isEmpty());

    // Three wrong passwords still leave one more try.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(attempts.confirm(QStringLiteral("张三"), QStringLiteral("wrong")), Outcome::AskPassword);
    QCOMPARE(attempts.confirm(QStringLiteral("张三"), QStringLiteral("right")), Outcome::LoggedIn);
}

void TestLoginAttempts::passwordMustMatchExactly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << QStringLiteral("Secret") << QStringLiteral("Secret") << true;
    QTest::newRow("other case") << QStringLiteral("Secret") << QStringLiteral("secret") << false;
    // The password keeps its blanks while the name is trimmed: " 王五 " below still finds 王五.
    QTest::newRow("trailing blanks kept") << QStringLiteral("pw  ") << QStringLiteral("pw  ") << true;
    QTest::newRow("trailing blanks missing") << QStringLiteral("pw  ") << QStringLiteral("pw") << false;
    // An empty stored password matches only an empty entry, not a blank.
    QTest::newRow("empty") << QString() << QString() << true;
    QTest::newRow("empty stored, typed") << QString() << QStringLiteral(" ") << false;
}

void TestLoginAttempts::passwordMustMatchExactly() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    OperatorFixture f;
    QVERIFY(f.isValid());
    f.addOperator(QStringLiteral("王五"), stored);
    LoginAttempts attempts(f.data, Mode::StartUp, f.commands);
    QCOMPARE(attempts.confirm(QStringLiteral(" 王五 "), typed),
             accepted ? Outcome::LoggedIn : Outcome::AskPassword);
    // The session holds the trimmed name.
    QCOMPARE(f.data.session().operatorName, accepted ? QStringLiteral("王五") : QString());
}

void TestLoginAttempts::superUserInAnyCaseAndNeverDisabled() {
    OperatorFixture f;
    QVERIFY(f.isValid());
    // admin is marked disabled in the table, yet still logs in.
    f.data.db().execute(QStringLiteral("update OperList set F_Flag = 1 where F_Name = 'admin'"));
    // Hidden commands become visible again after a super-user login.
    for (CommandId command : {CommandId::ChangePassword, CommandId::Add, CommandId::DetailAdd})
        f.commands.setVisible(command, false);
    LoginAttempts attempts(f.data, Mode::StartUp, f.commands);
    // The name is trimmed and matched without regard to case, and the session keeps it as typed:
    // "ADMIN".
    QCOMPARE(attempts.confirm(QStringLiteral("  ADMIN "), QString()), Outcome::LoggedIn);
    QCOMPARE(f.data.session().operatorName, QStringLiteral("ADMIN"));
    QVERIFY(f.messages.shown().isEmpty());
    QCOMPARE(f.visibleCommands().size(), f.commands.commands().size());
    QCOMPARE(f.visibleGroups(), (QStringList{QStringLiteral("文件"), QStringLiteral("编辑"),
                                             QStringLiteral("输出"), QStringLiteral("数据")}));
}

void TestLoginAttempts::loginFixesTheLoginValues() {
    OperatorFixture f;
    QVERIFY(f.isValid());
    const QString dept = QStringLiteral("\\总部\\设备科");
    f.addOperator(QStringLiteral("李四"), QStringLiteral("pw"), 0, dept);
    // Settings are taken by position: entry k is the k-th row in key order.
    const QMap<int, QString> entries{{1, QStringLiteral("自编号")},
                                     {12, QStringLiteral("3")},
                                     {13, QStringLiteral("0")},
                                     {14, QStringLiteral("4")}};
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        f.data.db().execute(QStringLiteral("update KeyValue set F_Value = ? where F_ID = "
                                           "(select F_ID from KeyValue order by F_ID limit 1 offset ?)"),
                            {it.value(), it.key() - 1});

    LoginAttempts attempts(f.data, Mode::StartUp, f.commands);
    QCOMPARE(attempts.confirm(QStringLiteral("李四 "), QStringLiteral("pw")), Outcome::LoggedIn);
    const Session& session = f.data.session();
    QCOMPARE(session.operatorName, QStringLiteral("李四"));
    QCOMPARE(session.operatorDept, dept);
    QCOMPARE(session.setting(1), QStringLiteral("自编号"));
    // The three formats are built from the values written at positions 12 to 14.
    QCOMPARE(session.formatA(), QStringLiteral("0."));
    QCOMPARE(session.formatB(), QStringLiteral("￥,0.00#"));
    QCOMPARE(session.formatC(), QStringLiteral("￥,0.00##"));
    QCOMPARE(f.rememberedName(), QStringLiteral("李四"));
    // The name is remembered both in the fixture and where LoginService reads the last operator.
    QCOMPARE(LoginService(f.data).lastOperatorName(), QStringLiteral("李四"));
}

void TestLoginAttempts::nameListSkipsBlankNames() {
    OperatorFixture f;
    QVERIFY(f.isValid());
    // The blank and the null name are left out of the list, while "王五 " keeps its trailing blank;
    // admin is already in the fixture.
    for (const QString& name : {QStringLiteral(" "), QString(), QStringLiteral("王五 ")})
        f.addOperator(name, QString());
    QCOMPARE(LoginService(f.data).operatorNames(),
             (QStringList{QStringLiteral("admin"), QStringLiteral("王五 ")}));
}

QTEST_GUILESS_MAIN(TestLoginAttempts)
#include "tst_loginattempts.moc"

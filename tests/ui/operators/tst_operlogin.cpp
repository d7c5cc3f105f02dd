/*
 * Tests the login dialog both through its static showLogin entry point, which runs it modally, and
 * as a directly shown widget. The fixture holds one operator with a known password and one granted
 * right, and it records each name passed to the show-operator callback. It scripts modal runs by
 * queuing a zero-delay timer that finds the active modal dialog, types entries and confirms them.
 * The outcome table covers start-up and operator-change modes: how many wrong tries are allowed,
 * which messages and log rows appear, and whether the session, remembered name, shown names and
 * visible commands change. Other tests cover the window's contents, the closing rules, the offer
 * to set an admin password, and moving through the window with Enter.
 */
#include "app/PasswordHasher.h"
#include "operators/TfrmModPass.h"
#include "operators/TfrmOperLogin.h"
#include "support/OperatorFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using Mode = LoginAttempts::Mode;

// Registering the mode enum with the meta-type system lets it serve as a QTest data column and a
// QFETCH type.
Q_DECLARE_METATYPE(LoginAttempts::Mode)

// The login window as the operator uses it: at start-up and when changing the operator.
class TestOperLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowOffersTheNamesAndRemembersTheLastOne();
    void onlyTheButtonsCloseTheWindow();
    void outcome_data();
    void outcome();
    void adminWithEmptyPasswordIsOfferedToSetOne();
    void enterLeadsFromNameToLogin();
    void grabWindow();
};

namespace {

struct Fixture : OperatorFixture {
    QStringList shownNames;

    Fixture() {
        addOperator(QStringLiteral("张三"), QStringLiteral("right"));
        // The granted right lets outcome check that a successful login changes which command
        // groups are visible.
        grant(QStringLiteral("张三"), 201);
    }

    // The callback captures this fixture, so it must not outlive it; each call appends the name
    // the dialog reports as shown.
    TfrmOperLogin::ShowOperator showOperator() {
        return [this](const QString& name) { shownNames << name; };
    }

    // Runs the login window modally, typing each "name|password" entry and pressing 确定 while the
    // window stays open, then 取消 if it is still open.
    bool runLogin(Mode mode, const QStringList& entries) {
        // The timer fires only once the modal loop inside showLogin is running, which is why the
        // dialog is looked up as the active modal widget rather than passed in.
        QTimer::singleShot(0, [entries] {
            auto* dialog = qobject_cast<TfrmOperLogin*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            for (const QString& entry : entries) {
                // Each entry is split at the first '|': section 0 is typed into the editable name
                // combo, and everything after it becomes the password, so "admin|" means an empty
                // password.
                dialog->nameBox()->setEditText(entry.section(QLatin1Char('|'), 0, 0));
                dialog->passwordBox()->setText(entry.section(QLatin1Char('|'), 1));
                dialog->confirm();
                // Once a confirm closes the dialog, the remaining entries are ignored; an empty
                // list goes straight to cancel.
                if (!dialog->isVisible())
                    return;
            }
            dialog->cancel();
        });
        // Returns showLogin's result, which outcome compares with loggedIn.
        return TfrmOperLogin::showLogin(data, mode, commands, showOperator());
    }
};

} // namespace

void TestOperLogin::windowOffersTheNamesAndRemembersTheLastOne() {
    Fixture f;
    QVERIFY(f.isValid());
    // The name is stored as the Config section's last operator, and the dialog preselects it as
    // the current text.
    f.data.config().setValue(QStringLiteral("Config"), QStringLiteral("CurOperName"), QStringLiteral("张三"));
    TfrmOperLogin dialog(f.data, Mode::StartUp, f.commands, f.showOperator());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("登录窗口"));
    QStringList items;
    for (int i = 0; i < dialog.nameBox()->count(); ++i)
        items << dialog.nameBox()->itemText(i);
    // admin is listed first even though the fixture added only the other operator.
    QCOMPARE(items, (QStringList{QStringLiteral("admin"), QStringLiteral("张三")}));
    QCOMPARE(dialog.nameBox()->currentText(), QStringLiteral("张三"));
    QVERIFY(dialog.nameBox()->isEditable());
    QCOMPARE(dialog.passwordBox()->echoMode(), QLineEdit::Password);
    // With a remembered name preselected, focus starts in the password box;
    // enterLeadsFromNameToLogin, which sets no remembered name, finds it in the name box.
    QCOMPARE(QApplication::focusWidget(), dialog.passwordBox());
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    // Texts are gathered from every label and button, so the check does not depend on which widget
    // holds which text.
    for (const QString& text :
         {QStringLiteral("请输入正确的操作员编号及密码，系统管理员“admin”，系统初始密码为空："),
          QStringLiteral("姓  名："), QStringLiteral("密  码："), QStringLiteral("确定"),
          QStringLiteral("取消")})
        QVERIFY2(texts.contains(text), qPrintable(text));
}

void TestOperLogin::onlyTheButtonsCloseTheWindow() {
    Fixture f;
    QVERIFY(f.isValid());
    TfrmOperLogin dialog(f.data, Mode::StartUp, f.commands, f.showOperator());
    // No title-bar close, system menu, minimize or maximize hint is set, and close() and Alt+F4
    // are both refused, so only cancel hides the window, with a Rejected result.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!dialog.close());
    QTest::keyClick(&dialog, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(dialog.isVisible());
    dialog.cancel();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestOperLogin::outcome_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("messages");

    const QString wrong = QStringLiteral("张三|wrong");
    const QString right = QStringLiteral("张三|right");
    const QString retry = QStringLiteral("用户名或密码不正确，请重新输入！");
    const QString unknown = QStringLiteral("此操作员并不存在，请重新选择操作员！");
    // At start-up, each of three wrong passwords brings the retry message. The fourth ends the
    // login with a final message and one log row in "name|text" form.
    QTest::newRow("start-up, four wrong passwords")
        << Mode::StartUp << QStringList(4, wrong) << false << QStringList{QStringLiteral("张三|登录失败！")}
        << (QStringList(3, retry) << QStringLiteral("非法操作员!"));
    QTest::newRow("start-up, cancelled")
        << Mode::StartUp << QStringList{} << false << QStringList{} << QStringList{};
    // A right password on the fourth try still succeeds, so the limit is reached only by a fourth
    // wrong one, and earlier failed tries write no log row.
    QTest::newRow("start-up, right at the fourth try") << Mode::StartUp << (QStringList(3, wrong) << right)
                                                       << true << QStringList{} << QStringList(3, retry);
    // Change mode allows the same count of tries but ends with its own final message and log text.
    QTest::newRow("change, four wrong passwords")
        << Mode::ChangeOperator << QStringList(4, wrong) << false
        << QStringList{QStringLiteral("张三|更换操作员失败！")}
        << (QStringList(3, retry) << QStringLiteral("更换操作员失败!"));
    QTest::newRow("change, cancelled after a wrong password")
        << Mode::ChangeOperator << QStringList{wrong} << false << QStringList{} << QStringList{retry};
    // Unknown names bring a separate message and are not counted. After three wrong tries and five
    // unknown names, the right password on the ninth entry still logs in.
    QTest::newRow("change, unknown names do not count")
        << Mode::ChangeOperator
        << (QStringList(3, wrong) << QStringList(5, QStringLiteral("nobody|right")) << right) << true
        << QStringList{} << (QStringList(3, retry) << QStringList(5, unknown));
}

void TestOperLogin::outcome() {
    QFETCH(Mode, mode);
    QFETCH(QStringList, entries);
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, log);
    QFETCH(QStringList, messages);
    Fixture f;
    QVERIFY(f.isValid());
    // Change mode needs someone logged in first. " admin|" logs admin in with the empty password
    // despite the leading blank, and answering No declines the offer to set one. Clearing the
    // messages leaves only the tested run's messages to compare.
    if (mode == Mode::ChangeOperator) {
        f.messages.answer(Messages::No);
        QVERIFY(f.runLogin(Mode::StartUp, {QStringLiteral(" admin|")}));
        f.messages.clear();
    }
    const QString before = f.data.session().operatorName;
    const QList<CommandId> visibleBefore = f.visibleCommands();
    f.shownNames.clear();

    QCOMPARE(f.runLogin(mode, entries), loggedIn);
    QCOMPARE(f.messages.texts(), messages);
    QCOMPARE(f.logRows(), log);
    if (loggedIn) {
        QCOMPARE(f.data.session().operatorName, QStringLiteral("张三"));
        QCOMPARE(f.rememberedName(), QStringLiteral("张三"));
        QCOMPARE(f.shownNames, QStringList{QStringLiteral("张三")});
        // After login only the granted right's group remains visible.
        QCOMPARE(f.visibleGroups(), QStringList{QStringLiteral("编辑")});
    } else {
        // A failed or cancelled login leaves the session, the remembered name and the visible
        // commands as they were before.
        QCOMPARE(f.data.session().operatorName, before);
        QCOMPARE(f.rememberedName(), before);
        QVERIFY(f.shownNames.isEmpty());
        QCOMPARE(f.visibleCommands(), visibleBefore);
    }
}

void TestOperLogin::adminWithEmptyPasswordIsOfferedToSetOne() {
    Fixture f;
    QVERIFY(f.isValid());
    // With No answered, the offer appears for admin's empty password but not for the other
    // operator's login, so the count stays at one.
    const QString offer = LoginAttempts::offerPasswordText();
    f.messages.answer(Messages::No);
    QVERIFY(f.runLogin(Mode::StartUp, {QStringLiteral("admin|")}));
    QCOMPARE(f.messages.texts(), QStringList{offer});
    QVERIFY(f.runLogin(Mode::StartUp, {QStringLiteral("张三|right")}));
    QCOMPARE(f.messages.texts(), QStringList{offer});

    // Declined, the offer comes again at the next login; accepted, the password dialog sets one.
    QTimer fill;
    // The password dialog opens only partway through the login dialog's modal run, so the timer
    // polls every 10 ms until that dialog is the active modal widget, stops itself, and fills only
    // the new boxes because the old password is empty.
    QObject::connect(&fill, &QTimer::timeout, [&fill] {
        if (auto* dialog = qobject_cast<TfrmModPass*>(QApplication::activeModalWidget())) {
            fill.stop();
            dialog->newPasswordBox()->setText(QStringLiteral("新密码"));
            dialog->repeatBox()->setText(QStringLiteral("新密码"));
            dialog->confirm();
        }
    });
    fill.start(10);
    QVERIFY(f.runLogin(Mode::StartUp, {QStringLiteral("admin|")}));
    // Messages accumulate across runs: the first offer, this run's offer, then the success
    // message.
    QCOMPARE(f.messages.texts(), (QStringList{offer, offer, QStringLiteral("更改口令成功！")}));
    f.messages.clear();
    // From now on admin must use the new password, and no offer follows.
    QVERIFY(f.runLogin(Mode::StartUp, {QStringLiteral("admin|新密码")}));
    QVERIFY(f.messages.texts().isEmpty());
}

void TestOperLogin::enterLeadsFromNameToLogin() {
    Fixture f;
    QVERIFY(f.isValid());
    f.addOperator(QStringLiteral("wang"), QStringLiteral("right"));
    TfrmOperLogin dialog(f.data, Mode::StartUp, f.commands, f.showOperator());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.nameBox());
    // Return in the name box moves focus to the password box, and Return there moves it to the 确定
    // button. Return on that button accepts, so the result is read from the directly shown dialog.
    QTest::keyClicks(dialog.nameBox(), QStringLiteral("wang"));
    QTest::keyClick(dialog.nameBox(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.passwordBox());
    QTest::keyClicks(dialog.passwordBox(), QStringLiteral("right"));
    QTest::keyClick(dialog.passwordBox(), Qt::Key_Return);
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("确定"));
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.shownNames, QStringList{QStringLiteral("wang")});
    QVERIFY(f.messages.shown().isEmpty());
}

void TestOperLogin::grabWindow() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write a picture of the window");
    QDir().mkpath(out);
    Fixture f;
    QVERIFY(f.isValid());
    // Remembering admin preselects it, so the picture shows a filled name and a masked password.
    f.data.config().setValue(QStringLiteral("Config"), QStringLiteral("CurOperName"),
                             QStringLiteral("admin"));
    TfrmOperLogin dialog(f.data, Mode::StartUp, f.commands, f.showOperator());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.passwordBox()->setText(QStringLiteral("secret"));
    QVERIFY(dialog.grab().save(out + QStringLiteral("/login.png")));
}

QTEST_MAIN(TestOperLogin)
#include "tst_operlogin.moc"

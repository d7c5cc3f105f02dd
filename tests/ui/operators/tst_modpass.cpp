/*
 * Drives the password-change dialog against a fixture that holds one operator with a known
 * password and makes that operator the session's current operator. The data-driven outcome test
 * types an old password, a new one and its repeat, calls confirm, and then checks four things: the
 * single message and its kind, whether the dialog closed, and which password the stored hash now
 * verifies. The cancel test checks that nothing is stored or reported. The grab test writes a
 * picture only when an output folder is set in the environment.
 */
#include "app/PasswordHasher.h"
#include "operators/TfrmModPass.h"
#include "support/OperatorFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

// Changing the current operator's password.
class TestModPass : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcome_data();
    void outcome();
    void cancelChangesNothing();
    void grabWindow();
};

namespace {

struct Fixture : OperatorFixture {
    Fixture() {
        addOperator(QStringLiteral("张三"), QStringLiteral("old pw"));
        // The session's operator name decides whose password the dialog changes, and outcome
        // checks that the dialog's label shows this name.
        data.session().operatorName = QStringLiteral("张三");
    }
};

} // namespace

// kind holds a Messages value as an int so it can be a plain test column; changed says whether the
// dialog closes and the stored hash moves to newPassword.
void TestModPass::outcome_data() {
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("changed");
    // The old password carries a trailing blank, so the old password is compared exactly: "old pw
    // " against the stored "old pw" is refused with a warning.
    QTest::newRow("wrong old password")
        << QStringLiteral("old pw ") << QStringLiteral("new") << QStringLiteral("new")
        << QStringLiteral("旧口令输入错误，不能更改！") << int(Messages::Warning) << false;
    QTest::newRow("repeat differs") << QStringLiteral("old pw") << QStringLiteral("new")
                                    << QStringLiteral("neu") << QStringLiteral("新口令错误，不能更改！")
                                    << int(Messages::Information) << false;
    // The repeat differs from the new password only by surrounding blanks, and that alone refuses
    // the change, so blanks are not trimmed before the two are compared.
    QTest::newRow("repeat differs in blanks")
        << QStringLiteral("old pw") << QStringLiteral(" new pw  ") << QStringLiteral("new pw")
        << QStringLiteral("新口令错误，不能更改！") << int(Messages::Information) << false;
    QTest::newRow("changed, blanks kept")
        << QStringLiteral("old pw") << QStringLiteral(" new pw  ") << QStringLiteral(" new pw  ")
        << QStringLiteral("更改口令成功！") << int(Messages::Information) << true;
    // A null QString in both boxes succeeds, so an empty new password is accepted.
    QTest::newRow("changed to empty")
        << QStringLiteral("old pw") << QString() << QString() << QStringLiteral("更改口令成功！")
        << int(Messages::Information) << true;
}

void TestModPass::outcome() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QFETCH(int, kind);
    QFETCH(bool, changed);
    Fixture f;
    QVERIFY(f.isValid());
    TfrmModPass dialog(f.data);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The exact comparison pins the trailing blank after the name in the operator label.
    QCOMPARE(dialog.operatorText(), QStringLiteral("当前操作员：张三 "));
    dialog.oldPasswordBox()->setText(oldPassword);
    dialog.newPasswordBox()->setText(newPassword);
    dialog.repeatBox()->setText(repeated);
    dialog.confirm();

    // Comparing with a one-element list fails on zero messages as well as on extra ones.
    QCOMPARE(f.messages.texts(), QStringList{message});
    QCOMPARE(int(f.messages.shown().first().kind), kind);
    QCOMPARE(dialog.isVisible(), !changed);
    const QString stored = f.storedPassword(QStringLiteral("张三"));
    // The hash still verifies the old password exactly when the row expects no change.
    QCOMPARE(PasswordHasher::verify(stored, QStringLiteral("old pw")), !changed);
    if (changed) {
        QVERIFY(PasswordHasher::verify(stored, newPassword));
        // A text that differs from the new password must not verify; for " new pw  " this tries
        // "new pwx", and for the empty password it tries "x".
        QVERIFY(!PasswordHasher::verify(stored, newPassword.trimmed() + QLatin1Char('x')));
        // When the new password had surrounding blanks, the trimmed form must fail, so the hash
        // was made from the untrimmed text.
        if (newPassword != newPassword.trimmed())
            QVERIFY(!PasswordHasher::verify(stored, newPassword.trimmed()));
    }
    // On a repeat mismatch both new-password boxes are emptied while the old password stays, so
    // the operator retypes only the new one.
    if (message == QStringLiteral("新口令错误，不能更改！")) {
        QVERIFY(dialog.newPasswordBox()->text().isEmpty());
        QVERIFY(dialog.repeatBox()->text().isEmpty());
        QCOMPARE(dialog.oldPasswordBox()->text(), oldPassword);
    }
}

// Cancel with all three boxes correctly filled must hide the dialog, leave the stored hash string
// equal to before, and show no message.
void TestModPass::cancelChangesNothing() {
    Fixture f;
    QVERIFY(f.isValid());
    const QString before = f.storedPassword(QStringLiteral("张三"));
    TfrmModPass dialog(f.data);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("更改密码"));
    dialog.show();
    dialog.oldPasswordBox()->setText(QStringLiteral("old pw"));
    dialog.newPasswordBox()->setText(QStringLiteral("new"));
    dialog.repeatBox()->setText(QStringLiteral("new"));
    dialog.cancel();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.storedPassword(QStringLiteral("张三")), before);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestModPass::grabWindow() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write a picture of the window");
    // The grab is skipped unless the variable is set; mkpath creates the folder, and the exposure
    // wait makes sure the window is painted before grab.
    QDir().mkpath(out);
    Fixture f;
    QVERIFY(f.isValid());
    TfrmModPass dialog(f.data);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.oldPasswordBox()->setText(QStringLiteral("old pw"));
    QVERIFY(dialog.grab().save(out + QStringLiteral("/modpass.png")));
}

QTEST_MAIN(TestModPass)
#include "tst_modpass.moc"

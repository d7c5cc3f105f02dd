/*
 * Tests the operators management window with admin signed in. add and modify hand their
 * per-operator dialog to a prepareDialog hook, so each test fills and saves that dialog from
 * inside the hook. The tests cover four cases: two adds in one dialog session both save and reset
 * the dialog between saves; modifying shows granted rights but blank password boxes and keeps the
 * old hash when they stay blank; the admin user can be neither modified nor deleted; and disabled
 * operators are listed only on request. Rights and hashes are read back through OperatorStore and
 * direct queries, not through the window.
 */
#include "app/DataModule.h"
#include "app/PasswordHasher.h"
#include "common/FilledComboBox.h"
#include "operators/OperatorStore.h"
#include "operators/TFrmLimitGl.h"
#include "operators/TfrmOperGl.h"
#include "support/ProgramFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

// The operators window as the administrator uses it: adding operators one after another, changing one
// without seeing its password, the super-user kept out of reach, the disabled ones shown on request.
class TestTfrmOperGl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoAddsInARowStartFromAnEmptyDialog();
    void modifyShowsTheGrantsButNoPassword();
    void superUserIsNeitherOpenedNorDeleted();
    void disabledOperatorsShowOnRequest();
    void grabWindows();
};

namespace {

struct Fixture : ProgramFixture {
    Fixture() { signIn(QStringLiteral("admin")); }
    // Rights are read straight from the store, so the check does not depend on what the window
    // displays.
    QStringList grantsOf(const QString& name) { return OperatorStore(data.services()).grantedRights(name); }
};

// The same password goes into both boxes, and each index in rights ticks the row at that position
// in the rights list.
void fill(TFrmLimitGl& dialog, const QString& name, const QString& password, const QList<int>& rights) {
    dialog.nameBox()->setEditText(name);
    dialog.passwordBox()->setText(password);
    dialog.repeatBox()->setText(password);
    for (int row : rights)
        dialog.rightsList()->item(row)->setCheckState(Qt::Checked);
}

} // namespace

void TestTfrmOperGl::twoAddsInARowStartFromAnEmptyDialog() {
    Fixture f;
    QVERIFY(f.isValid());
    TfrmOperGl window(f.data);
    int opened = 0;
    // Both adds run inside this one hook call on the same dialog, so opened stays at 1 while two
    // operators are saved.
    window.prepareDialog = [&](TFrmLimitGl& dialog) {
        ++opened;
        QVERIFY(dialog.isAdding());
        // The chooser is replaced to return a fixed code instead of asking, so pickDepartment
        // fills the department box without interaction.
        dialog.setChooser([](TreeCodeKind, const QString&) { return QStringLiteral("001002"); });
        fill(dialog, QStringLiteral("张三"), QStringLiteral("pw"), {0, 1});
        dialog.ownDeptOnlyBox()->setChecked(true);
        QVERIFY(dialog.deptPanel()->isVisibleTo(&dialog));
        dialog.pickDepartment();
        QVERIFY(dialog.save());

        // After a save while adding, the name, rights, own-department flag and its panel,
        // department and password all start empty again.
        QCOMPARE(dialog.nameBox()->currentText(), QString());
        QVERIFY(dialog.grantedRights().isEmpty());
        QVERIFY(!dialog.ownDeptOnlyBox()->isChecked());
        QVERIFY(!dialog.deptPanel()->isVisibleTo(&dialog));
        QCOMPARE(dialog.deptBox()->text(), QString());
        QCOMPARE(dialog.passwordBox()->text(), QString());

        // The second operator is saved with an empty password and one right.
        fill(dialog, QStringLiteral("李四"), QString(), {2});
        QVERIFY(dialog.save());
    };
    window.add();
    QCOMPARE(opened, 1);
    QVERIFY(window.listedNames().contains(QStringLiteral("张三")));
    // The window's current row follows the last saved operator.
    QCOMPARE(window.current()->name, QStringLiteral("李四"));
    QCOMPARE(f.grantsOf(QStringLiteral("张三")).size(), 2);
    QCOMPARE(f.grantsOf(QStringLiteral("李四")).size(), 1);
    QVERIFY(f.messages.shown().isEmpty());

    QVERIFY(window.selectName(QStringLiteral("张三")));
    // Selecting the first operator shows the own-department flag it was saved with.
    QVERIFY(window.findChild<QCheckBox*>()->isChecked());
}

void TestTfrmOperGl::modifyShowsTheGrantsButNoPassword() {
    Fixture f;
    QVERIFY(f.isValid());
    OperatorStore store(f.data.services());
    OperatorRecord clerk;
    clerk.name = QStringLiteral("clerk");
    const QStringList offered = store.offeredRights();
    // save takes the password and its repeat; the offered right at index 3 gives the clerk exactly
    // one right.
    QCOMPARE(store.save(clerk, QStringLiteral("secret"), QStringLiteral("secret"), {offered.at(3)}),
             OperatorStore::Result::Saved);
    TfrmOperGl window(f.data);
    QVERIFY(window.selectName(QStringLiteral("clerk")));
    bool accepted = false;
    window.prepareDialog = [&](TFrmLimitGl& dialog) {
        QVERIFY(!dialog.isAdding());
        QCOMPARE(dialog.nameBox()->currentText(), QStringLiteral("clerk"));
        QCOMPARE(dialog.passwordBox()->text(), QString());
        QCOMPARE(dialog.repeatBox()->text(), QString());
        QCOMPARE(dialog.grantedRights(), QStringList{offered.at(3)});
        dialog.memoBox()->setPlainText(QStringLiteral("仓库管理"));
        // Every right is ticked while both password boxes stay empty; the hash check below shows
        // that save keeps the previous password.
        dialog.tickAll(true);
        QVERIFY(dialog.save());
        accepted = dialog.result() == QDialog::Accepted;
    };
    window.modify();
    QVERIFY(accepted);
    QCOMPARE(window.current()->memo, QStringLiteral("仓库管理"));
    QCOMPARE(f.grantsOf(QStringLiteral("clerk")), offered);
    const QString hash =
        f.data.services().queryText(QStringLiteral("select F_PassWord from OperList where F_Name = 'clerk'"));
    QVERIFY(PasswordHasher::verify(hash, QStringLiteral("secret")));
}

void TestTfrmOperGl::superUserIsNeitherOpenedNorDeleted() {
    Fixture f;
    QVERIFY(f.isValid());
    TfrmOperGl window(f.data);
    // "ADMIN" selects the admin row regardless of letter case, and the list check below also
    // ignores case.
    QVERIFY(window.selectName(QStringLiteral("ADMIN")));
    bool opened = false;
    // The hook must not run, because modify refuses the admin user before any dialog is prepared.
    window.prepareDialog = [&](TFrmLimitGl&) { opened = true; };
    window.modify();
    QVERIFY(!opened);
    QCOMPARE(f.messages.lastText(), QStringLiteral("此用户为系统默认用户，不能修改和编辑！"));
    window.remove();
    QCOMPARE(f.messages.lastText(), QStringLiteral("此用户为系统默认用户，不能删除！"));
    QVERIFY(window.listedNames().contains(QStringLiteral("admin"), Qt::CaseInsensitive));
}

void TestTfrmOperGl::disabledOperatorsShowOnRequest() {
    Fixture f;
    QVERIFY(f.isValid());
    OperatorRecord away;
    away.name = QStringLiteral("away");
    away.disabled = true;
    // Empty password, empty repeat and no rights are still saved for a disabled operator.
    QCOMPARE(OperatorStore(f.data.services()).save(away, {}, {}, {}), OperatorStore::Result::Saved);
    TfrmOperGl window(f.data);
    QVERIFY(!window.listedNames().contains(QStringLiteral("away")));
    window.showDisabledBox()->setChecked(true);
    QVERIFY(window.listedNames().contains(QStringLiteral("away")));

    QVERIFY(window.selectName(QStringLiteral("away")));
    // remove asks for confirmation; answering Yes lets the deletion go ahead.
    f.messages.answer(Messages::Yes);
    window.remove();
    QVERIFY(!window.listedNames().contains(QStringLiteral("away")));
}

void TestTfrmOperGl::grabWindows() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    Fixture f;
    TfrmOperGl window(f.data);
    window.show();
    QTest::qWait(100);
    QVERIFY(window.grab().save(out + QStringLiteral("/opergl.png")));
    // The limit dialog is built for an empty record, with the own-department box ticked so its
    // department panel appears in the picture.
    TFrmLimitGl dialog(f.data, OperatorRecord{});
    dialog.ownDeptOnlyBox()->setChecked(true);
    dialog.show();
    QTest::qWait(100);
    QVERIFY(dialog.grab().save(out + QStringLiteral("/limitgl.png")));
}

QTEST_MAIN(TestTfrmOperGl)
#include "tst_tfrmopergl.moc"

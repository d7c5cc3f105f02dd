/*
 * Tests the company information window against a fresh program fixture. Refill empties the fields,
 * yet saving still keeps the stored backup folder. Save asks before creating a missing folder and
 * writes nothing when that is declined, and reload throws away unsaved edits. The double-click
 * test swaps openUrl for a recorder: a bare host gains http, a file URL and an address with '+'
 * are refused, and a plain address becomes a mailto with a subject.
 */
#include "app/CompanyInfoStore.h"
#include "app/DataModule.h"
#include "maintenance/TFrmUserInfo.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QUrl>
#include <QtTest>

// The company information window: saving, "重填" keeping the backup folder, and what a double click
// hands to the system.
class TestTFrmUserInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refillKeepsTheBackupFolderAndSaveWrites();
    void doubleClicksOpenOnlyWebPagesAndAddresses();
    void grabWindow();
};

void TestTFrmUserInfo::refillKeepsTheBackupFolderAndSaveWrites() {
    ProgramFixture f;
    QVERIFY(f.isValid());
    const QString folder = f.dir.filePath(QStringLiteral("备份"));
    QVERIFY(f.data.db().execute(QStringLiteral("update SysInfo set F_BakPath = ?"), {folder}));
    TFrmUserInfo window(f.data);
    // Refill empties the fields, but the backup folder set just above must still be stored by the
    // later save.
    window.refill();
    QCOMPARE(window.box(QStringLiteral("公司名称"))->text(), QString());
    window.box(QStringLiteral("公司名称"))->setText(QStringLiteral("华东机械厂"));

    // The folder is missing: declined, nothing is written.
    f.messages.answer(Messages::No);
    QVERIFY(!window.save());
    // A declined save must leave the stored name different from the typed one.
    QVERIFY(CompanyInfoStore(f.data.services()).load()->name != QStringLiteral("华东机械厂"));
    QVERIFY(window.save());
    QVERIFY(QFileInfo(folder).isDir());
    const CompanyInfo stored = *CompanyInfoStore(f.data.services()).load();
    QCOMPARE(stored.name, QStringLiteral("华东机械厂"));
    // The backup folder survives the refill and is saved with the new name.
    QCOMPARE(stored.backupFolder, folder);

    window.box(QStringLiteral("公司名称"))->setText(QStringLiteral("改了"));
    // Reload reads the stored record back, so the unsaved edit is replaced by the saved name.
    window.reload();
    QCOMPARE(window.box(QStringLiteral("公司名称"))->text(), QStringLiteral("华东机械厂"));
}

void TestTFrmUserInfo::doubleClicksOpenOnlyWebPagesAndAddresses() {
    ProgramFixture f;
    QVERIFY(f.isValid());
    TFrmUserInfo window(f.data);
    QList<QUrl> opened;
    window.openUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    window.box(QStringLiteral("主页"))->setText(QStringLiteral("www.example.com"));
    // A double click on the homepage box must reach openUrl, which records the address with http
    // added.
    QTest::mouseDClick(window.box(QStringLiteral("主页")), Qt::LeftButton);
    window.box(QStringLiteral("主页"))->setText(QStringLiteral("file:///etc/passwd"));
    // A file URL is refused and never reaches openUrl.
    QVERIFY(!window.openHomepage());
    window.box(QStringLiteral("电子邮箱"))->setText(QStringLiteral("a+b@example.com"));
    // An address containing '+' is refused and not recorded.
    QVERIFY(!window.openEmail());
    window.box(QStringLiteral("电子邮箱"))->setText(QStringLiteral("sales@example.com"));
    QTest::mouseDClick(window.box(QStringLiteral("电子邮箱")), Qt::LeftButton);
    // Only the two accepted addresses are recorded, in click order.
    QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("http://www.example.com")),
                                  QUrl(QStringLiteral("mailto:sales@example.com?subject"))}));
}

void TestTFrmUserInfo::grabWindow() {
    // Screenshots are written only when the variable names an output folder; otherwise the test is
    // skipped.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    ProgramFixture f;
    TFrmUserInfo window(f.data);
    window.show();
    QTest::qWait(100);
    QVERIFY(window.grab().save(out + QStringLiteral("/userinfo.png")));
}

QTEST_MAIN(TestTFrmUserInfo)
#include "tst_tfrmuserinfo.moc"

/*
 * Exercises SafeFileTarget, which writes output through a temporary file beside the target and
 * moves it into place on commit. The expected order is prepare(), which checks the target and
 * creates the temporary file, then writing to temporaryPath(), then commit() or discard().
 * Destroying an uncommitted object leaves no temporary file behind. Refusals cover the open
 * database and its side files under any spelling of the path, existing files without Replace,
 * folders, missing folders and empty names, and each must leave the folder unchanged. Further
 * cases check a target that appears before commit, the in-use check after closing, and the
 * permissions each readers choice gives.
 */
#include "app/SafeFileTarget.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class TestSafeFileTarget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedTargetsAreLeftAlone_data();
    void refusedTargetsAreLeftAlone();
    void completeFileReplacesTargetOnlyWhenAllowed();
    void unfinishedWriteLeavesTargetAndNoTemporaryFile();
    void fileAppearingWhileWritingIsNotReplaced();
    void databaseClosedIsNoLongerProtected();
    void readersDecideThePermissions();
};

namespace {

// Returns an empty array for an unreadable file, which a comparison then treats as different
// content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates any existing content, and is true only if the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Hidden files are listed too, so a leftover temporary file starting with a dot would still be
// counted.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

void TestSafeFileTarget::refusedTargetsAreLeftAlone_data() {
    QTest::addColumn<QString>("relativeTarget");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("message");
    const QString inUse = QStringLiteral("不能写入正在使用的数据库文件");
    // The database is refused whether named directly, through a '..' detour, through a link, or as
    // its -wal, -shm or -journal side file, and all of these give the same message.
    QTest::newRow("database in use") << QStringLiteral("data/trSETs.db") << true << inUse;
    QTest::newRow("through dot-dot") << QStringLiteral("data/../data/trSETs.db") << true << inUse;
    QTest::newRow("through a link") << QStringLiteral("link.db") << true << inUse;
    QTest::newRow("write-ahead log") << QStringLiteral("data/trSETs.db-wal") << true << inUse;
    QTest::newRow("shared memory") << QStringLiteral("data/trSETs.db-shm") << true << inUse;
    QTest::newRow("rollback journal") << QStringLiteral("data/trSETs.db-journal") << true << inUse;
    // Messages are checked by prefix only, so details after the prefix do not affect the result.
    QTest::newRow("existing, not asked")
        << QStringLiteral("old.xlsx") << false << QStringLiteral("目标文件已经存在");
    QTest::newRow("a folder") << QStringLiteral("data") << true << QStringLiteral("目标是一个文件夹");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/out.xlsx") << true
                                    << QStringLiteral("目标文件夹不存在");
    QTest::newRow("no name") << QString() << true << QStringLiteral("没有指定要写入的文件");
}

void TestSafeFileTarget::refusedTargetsAreLeftAlone() {
    QFETCH(QString, relativeTarget);
    QFETCH(bool, replace);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    // link.db is a link to the open database, created anew for each row.
    QVERIFY(QFile::link(t.db.filePath(), t.dir.filePath(QStringLiteral("link.db"))));
    QVERIFY(writeFile(t.dir.filePath(QStringLiteral("old.xlsx")), "old"));
    // An empty relative path stays an empty target instead of turning into the folder path.
    const QString target = relativeTarget.isEmpty() ? QString() : t.dir.filePath(relativeTarget);
    // Content is recorded only when the target is an existing file, for the comparison at the end.
    const QByteArray before = QFileInfo(target).isFile() ? contentOf(target) : QByteArray();
    const QStringList filesBefore = filesIn(t.dir.path());

    SafeFileTarget file(target,
                        replace ? SafeFileTarget::Existing::Replace : SafeFileTarget::Existing::Refuse);
    QVERIFY(!file.prepare());
    QVERIFY2(file.errorString().startsWith(message), qPrintable(file.errorString()));
    // A refused prepare creates no temporary file, and commit after it also fails.
    QVERIFY(file.temporaryPath().isEmpty());
    QVERIFY(!file.commit());
    QCOMPARE(filesIn(t.dir.path()), filesBefore);
    if (QFileInfo(target).isFile())
        QCOMPARE(contentOf(target), before);
}

void TestSafeFileTarget::completeFileReplacesTargetOnlyWhenAllowed() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("清单.xlsx"));

    SafeFileTarget first(target);
    QVERIFY(first.prepare());
    QVERIFY(QFileInfo(first.temporaryPath()).isFile());
    // The temporary file is created in the same folder as the target.
    QCOMPARE(QFileInfo(first.temporaryPath()).absolutePath(), QFileInfo(target).absolutePath());
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(writeFile(first.temporaryPath(), "first"));
    QVERIFY(first.commit());
    QCOMPARE(contentOf(target), QByteArray("first"));

    SafeFileTarget refused(target);
    // The default for existing files is to refuse, so a second writer without Replace is turned
    // away.
    QVERIFY(!refused.prepare());

    SafeFileTarget second(target, SafeFileTarget::Existing::Replace);
    QVERIFY(second.prepare());
    QVERIFY(writeFile(second.temporaryPath(), "second"));
    // Until commit, the old content stays in place.
    QCOMPARE(contentOf(target), QByteArray("first"));
    QVERIFY(second.commit());
    QCOMPARE(contentOf(target), QByteArray("second"));
    // After commit, only the target remains and no temporary file is left.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("清单.xlsx")});
}

void TestSafeFileTarget::unfinishedWriteLeavesTargetAndNoTemporaryFile() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(writeFile(target, "kept"));
    {
        SafeFileTarget dropped(target, SafeFileTarget::Existing::Replace);
        QVERIFY(dropped.prepare());
        QVERIFY(writeFile(dropped.temporaryPath(), "half"));
    }
    // The block above ended without commit, yet the final folder listing shows that its temporary
    // file is gone.
    SafeFileTarget discarded(target, SafeFileTarget::Existing::Replace);
    QVERIFY(discarded.prepare());
    QVERIFY(writeFile(discarded.temporaryPath(), "half"));
    // After discard(), commit fails and the target keeps its content.
    discarded.discard();
    QVERIFY(!discarded.commit());

    SafeFileTarget vanished(target, SafeFileTarget::Existing::Replace);
    QVERIFY(vanished.prepare());
    // Commit also fails when the temporary file has disappeared.
    QVERIFY(QFile::remove(vanished.temporaryPath()));
    QVERIFY(!vanished.commit());

    QCOMPARE(contentOf(target), QByteArray("kept"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("report.pdf")});
}

void TestSafeFileTarget::fileAppearingWhileWritingIsNotReplaced() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    SafeFileTarget file(target);
    QVERIFY(file.prepare());
    QVERIFY(writeFile(file.temporaryPath(), "ours"));
    // The target appears between prepare and commit. Without Replace, commit checks again and
    // refuses, keeping the other content and leaving no temporary file.
    QVERIFY(writeFile(target, "theirs"));
    QVERIFY(!file.commit());
    QVERIFY(file.errorString().startsWith(QStringLiteral("目标文件已经存在")));
    QCOMPARE(contentOf(target), QByteArray("theirs"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("out.xlsx")});
}

void TestSafeFileTarget::databaseClosedIsNoLongerProtected() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString path = t.db.filePath();
    // A second connection keeps the database open, so closing the first one does not lift the
    // protection. Only after both are closed does the check turn false, and then for the -wal path
    // too.
    Database second;
    QVERIFY(second.open(path));
    t.db.close();
    QVERIFY(SafeFileTarget::isDatabaseInUse(path));
    second.close();
    QVERIFY(!SafeFileTarget::isDatabaseInUse(path));
    QVERIFY(!SafeFileTarget::isDatabaseInUse(path + QStringLiteral("-wal")));
}

void TestSafeFileTarget::readersDecideThePermissions() {
    QTemporaryDir dir;
    // Writes one file through the full prepare, write and commit sequence with the given readers
    // setting.
    const auto written = [&dir](const QString& name, SafeFileTarget::Readers readers) {
        SafeFileTarget file(dir.filePath(name), SafeFileTarget::Existing::Refuse, readers);
        return file.prepare() && writeFile(file.temporaryPath(), "x") && file.commit();
    };
    QVERIFY(written(QStringLiteral("backup.back"), SafeFileTarget::Readers::OwnerOnly));
    QVERIFY(written(QStringLiteral("list.xlsx"), SafeFileTarget::Readers::Everyone));
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // OwnerOnly leaves no group or other read or write bits, while Everyone lets others read.
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("backup.back"))).permissions() & others,
             QFileDevice::Permissions());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("list.xlsx"))).permissions() & QFileDevice::ReadOther);
}

QTEST_GUILESS_MAIN(TestSafeFileTarget)
#include "tst_safefiletarget.moc"

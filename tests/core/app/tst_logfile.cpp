/*
 * Checks the application's log file in two cases. A failed SQL statement sent through the data
 * services must leave in the current file the statement text, the engine's message, the database
 * file name and the user-facing failure text, while the bound values stay out. With a small size
 * limit and two rotations, the newest lines must stay in a bounded current file plus two older
 * files. Once the LogFile object is destroyed, messages must stop reaching the file.
 */
#include "app/DataServices.h"
#include "app/LogFile.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

// The log keeps why an operation failed, and never grows without bound.
class TestLogFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedStatementLeavesItsTextAndTheEnginesMessage();
    void rotationKeepsTheNewestFilesWithinTheLimit();
};

namespace {

// Reads a whole file as UTF-8. A missing or unreadable file gives an empty string, so the later
// contains() checks fail rather than pass.
QString contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void TestLogFile::failedStatementLeavesItsTextAndTheEnginesMessage() {
    TestDatabase base;
    QVERIFY(base.isValid());
    // The LogFile must exist before the failing statement runs, so that the failure is recorded,
    // and it lives until the end of the test.
    const LogFile log(base.folder.logFolder());
    QVERIFY(!base.services.execSql(QStringLiteral("update NoSuchTable set F_name = ? where F_ID = ?"),
                                   {QStringLiteral("secret value"), 1}));
    QCOMPARE(base.messages.lastText(), DataServices::operationFailedText());

    const QString text = contents(log.currentFile());
    QVERIFY2(text.contains(QStringLiteral("update NoSuchTable set F_name = ? where F_ID = ?")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("no such table")));
    QVERIFY(text.contains(QStringLiteral("trsets.database")));
    QVERIFY(text.contains(DataServices::operationFailedText().trimmed()));
    // Bound values may be password hashes: they stay out of the log.
    QVERIFY(!text.contains(QStringLiteral("secret value")));
}

void TestLogFile::rotationKeepsTheNewestFilesWithinTheLimit() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("log"));
    {
        // The limit is 400 bytes with two rotated files. Forty numbered warnings are expected to
        // fill the current file more than twice, so "message 000" missing from rotated file 2
        // shows that the oldest content was dropped.
        const LogFile log(folder, 400, 2);
        for (int i = 0; i < 40; ++i)
            qWarning("message %03d", i);
        QVERIFY(QFileInfo(log.currentFile()).size() <= 400);
        QVERIFY(contents(log.currentFile()).contains(QStringLiteral("message 039")));
        QVERIFY(QFileInfo::exists(log.rotatedFile(1)));
        QVERIFY(QFileInfo::exists(log.rotatedFile(2)));
        QVERIFY(!QFileInfo::exists(log.rotatedFile(3)));
        QVERIFY(!contents(log.rotatedFile(2)).contains(QStringLiteral("message 000")));
    }
    // Once the instance is gone, messages no longer reach the file.
    const qint64 before = QFileInfo(QDir(folder).filePath(QStringLiteral("trsets.log"))).size();
    qWarning("after");
    QCOMPARE(QFileInfo(QDir(folder).filePath(QStringLiteral("trsets.log"))).size(), before);
}

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"

/*
 * Tests `trsets import` on one register that initTestCase creates once. The data rows run in order
 * against it, so each row sees what earlier rows left. Each row writes a CSV file and runs the
 * import in-process. It then checks the exit status, a message on standard output for success or
 * on the error stream for failure, and the full list of items. Failing rows expect the list to be
 * exactly what it was before: a file imports every row or none.
 */
#include "CommandLine.h"
#include "db/Database.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// trsets import as a script uses it: what it prints, its exit status and what the register holds.
class TestImportCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void importsEveryRowOrNone_data();
    void importsEveryRowOrNone();

private:
    QTemporaryDir m_dir;
    QString m_home;
};

namespace {

struct Run {
    int status = 0;
    QString out;
    QString err;
};

Run run(const QStringList& words) {
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = CommandLine(QStringList{QStringLiteral("trsets")} + words).run(out, err);
    return r;
}

QStringList items(const QString& home) {
    Database db;
    if (!db.open(home + QStringLiteral("/data/trSETs.db")))
        return {QStringLiteral("not opened")};
    QStringList out;
    QSqlQuery q =
        db.run(QStringLiteral("select F_code, F_name, F_amount, F_buyDate from SETs order by F_ID"));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(q.value(0).toString(), q.value(1).toString())
                   .arg(q.value(2).toDouble())
                   .arg(q.value(3).toString());
    return out;
}

} // namespace

void TestImportCommand::initTestCase() {
    // The home folder has a non-ASCII name, so paths of that kind are exercised; init must succeed
    // or every row fails.
    m_home = m_dir.filePath(QStringLiteral("程序"));
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--home"), m_home}).status, 0);
}

void TestImportCommand::importsEveryRowOrNone_data() {
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("expected");
    // The last heading names an unknown column; the sound file still imports with a value in it.
    const QString heading = QStringLiteral("设备编号,设备名称,数量,购置日期,不认识的列\n");
    const QStringList none;
    QTest::newRow("bad number") << heading + QStringLiteral("A-1,车床,1,2021-3-5,\nA-2,铣床,两台,,\n") << none
                                << 1 << QStringLiteral("第 3 行，字段“数量”：“两台”不是数字") << none;
    // Codes differing only in letter case count as the same number.
    QTest::newRow("number repeated in the file")
        << heading + QStringLiteral("A-1,车床,1,,\na-1,铣床,1,,\n") << none << 1
        << QStringLiteral("第 3 行，字段“设备编号”：设备编号“a-1”在导入的行中重复") << none;
    QTest::newRow("no such sheet") << heading + QStringLiteral("A-1,车床,1,,\n")
                                   << QStringList{QStringLiteral("--sheet"), QStringLiteral("Sheet9")} << 1
                                   << QStringLiteral("没有名为“Sheet9”的表") << none;
    QTest::newRow("nothing to import")
        << QStringLiteral("甲,乙\n1,2\n") << none << 1 << QStringLiteral("没有要导入的行") << none;
    // The all-empty row is skipped, quoted "1,500" is read as 1500, and 2021/3/5 is stored as
    // 2021-03-05.
    QTest::newRow("sound file") << heading +
                                       QStringLiteral("A-1,车床,1,2021/3/5,x\n,,,,\nA-2,铣床,\"1,500\",,\n")
                                << QStringList{QStringLiteral("--sheet"), QStringLiteral("list")} << 0
                                << QStringLiteral("已从表“list”导入 2 台设备")
                                << QStringList{QStringLiteral("A-1 车床 1 2021-03-05"),
                                               QStringLiteral("A-2 铣床 1500 1900-08-14")};
    // "a-2" collides with the stored "A-2", so the list stays as the sound file left it.
    QTest::newRow("number already in the register")
        << heading + QStringLiteral("a-2,又一台,1,,\n") << none << 1
        << QStringLiteral("设备编号“a-2”已经有设备使用")
        << QStringList{QStringLiteral("A-1 车床 1 2021-03-05"), QStringLiteral("A-2 铣床 1500 1900-08-14")};
}

// The cases run in order on one register: faults leave it as it was, the sound file adds its rows.
void TestImportCommand::importsEveryRowOrNone() {
    QFETCH(QString, csv);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(QStringList, expected);
    const QString path = m_dir.filePath(QStringLiteral("list.csv"));
    {
        // The same path is rewritten for every row; Truncate drops the previous contents, and the
        // block closes the file before import reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(csv.toUtf8());
    }
    const Run r =
        run(QStringList{QStringLiteral("import"), path, QStringLiteral("--home"), m_home} + options);
    QCOMPARE(r.status, status);
    QVERIFY2((status == 0 ? r.out : r.err).contains(said), qPrintable(r.out + r.err));
    QCOMPARE(items(m_home), expected);
}

QTEST_GUILESS_MAIN(TestImportCommand)
#include "tst_importcommand.moc"

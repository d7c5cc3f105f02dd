#include "CommandLine.h"
#include "app/ProgramFolder.h"
#include "db/Database.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

class TestDemoCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillsANewDatabaseOnce();
    void refusesFaultyArguments_data();
    void refusesFaultyArguments();
};

namespace {

struct Run {
    int status;
    QString out;
    QString err;
};

Run run(const QStringList& arguments) {
    Run result{};
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CommandLine command(QStringList{QStringLiteral("trsets")} + arguments);
    result.status = command.run(out, err);
    return result;
}

} // namespace

void TestDemoCommand::fillsANewDatabaseOnce() {
    QTemporaryDir home;
    const QStringList arguments{QStringLiteral("demo"), QStringLiteral("--home"), home.path(),
                                QStringLiteral("--items"), QStringLiteral("50")};
    const Run first = run(arguments);
    QCOMPARE(first.status, 0);
    QVERIFY2(first.out.contains(QStringLiteral("已建立演示数据库")), qPrintable(first.out));

    const QString file = ProgramFolder::databaseFileIn(ProgramFolder(home.path()).defaultDataFolder());
    {
        Database db;
        QVERIFY(db.open(file));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM SETs")).toInt(), 50);
    }
    const Run second = run(arguments);
    QCOMPARE(second.status, 1);
    QVERIFY2(second.err.contains(QStringLiteral("数据库已经存在")), qPrintable(second.err));
}

void TestDemoCommand::refusesFaultyArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no count") << QStringList{QStringLiteral("demo")};
    QTest::newRow("count not a number")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("many")};
    QTest::newRow("negative count") << QStringList{QStringLiteral("demo"), QStringLiteral("--items"),
                                                   QStringLiteral("-5")};
    QTest::newRow("more than ten million")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("10000001")};
    QTest::newRow("largest integer") << QStringList{QStringLiteral("demo"), QStringLiteral("--items"),
                                                    QStringLiteral("2147483647")};
    QTest::newRow("count for another command")
        << QStringList{QStringLiteral("init"), QStringLiteral("--items"), QStringLiteral("5")};
}

// Faulty arguments stop before anything is created.
void TestDemoCommand::refusesFaultyArguments() {
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    const Run result = run(arguments + QStringList{QStringLiteral("--home"), home.path()});
    QCOMPARE(result.status, 2);
    QVERIFY(!result.err.isEmpty());
    QVERIFY(
        !QFileInfo::exists(ProgramFolder::databaseFileIn(ProgramFolder(home.path()).defaultDataFolder())));
}

QTEST_GUILESS_MAIN(TestDemoCommand)
#include "tst_democommand.moc"

/*
 * Tests `trsets report`, which renders a named equipment report of the register into a PDF.
 * initTestCase fills a temporary home with a 30-item demo. The tests run the command in-process
 * and read each PDF back through the external pdftotext tool. Its text is stripped of whitespace
 * so matches do not depend on layout. QtTest runs the functions in declaration order, so the
 * list.pdf written by printsTheListWithEveryItem is already there for the "existing file" failure
 * row.
 */
#include "CommandLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// trsets report: an equipment report of the register's list to PDF, and the exit codes of what
// goes wrong.
class TestReportCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void printsTheListWithEveryItem();
    void printsAFormOfTheChosenItem();
    void failuresExitNonZero_data();
    void failuresExitNonZero();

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

// pdftotext with "-" writes the text to standard output. NFKC folds compatibility forms, such as a
// full-width colon into ":", which is why the total is matched with an ASCII colon. All whitespace
// is then removed; if the tool is missing or fails, the result is empty.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

void TestReportCommand::initTestCase() {
    m_home = m_dir.filePath(QStringLiteral("程序"));
    // The demo also installs the report templates; the list template's presence under Qr is
    // checked.
    const Run r = run({QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("30"),
                       QStringLiteral("--home"), m_home});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(m_home + QStringLiteral("/Qr/frSetList.trt")));
}

void TestReportCommand::printsTheListWithEveryItem() {
    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    // The report is chosen here by its display title, while later calls name template files such
    // as frSetList.
    const Run r = run({QStringLiteral("report"), QStringLiteral("设备档案列表"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--home"), m_home});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("已把“设备档案列表”的")));
    const QString text = pdfText(pdf);
    // Equipment numbers look like SB, four digits, a dash and seven digits.
    const QRegularExpression number(QStringLiteral("SB\\d{4}-\\d{7}"));
    QStringList printed;
    for (auto it = number.globalMatch(text); it.hasNext();)
        printed << it.next().captured();
    // At most the 30 demo items and more than 10 of them; each number is expected once, in
    // ascending order.
    QVERIFY(printed.size() > 10 && printed.size() <= 30);
    QStringList sorted = printed;
    sorted.sort();
    QCOMPARE(printed, sorted);
    // removeDuplicates returns how many entries it removed, so 0 means no number was printed
    // twice.
    QCOMPARE(printed.removeDuplicates(), 0);
    // The total line must state exactly as many items as the numbers found.
    QVERIFY2(text.contains(QStringLiteral("合计:%1台").arg(printed.size())), qPrintable(text.right(200)));
}

void TestReportCommand::printsAFormOfTheChosenItem() {
    const QString listPdf = m_dir.filePath(QStringLiteral("first.pdf"));
    QCOMPARE(run({QStringLiteral("report"), QStringLiteral("frSetList"), QStringLiteral("--pdf"), listPdf,
                  QStringLiteral("--home"), m_home})
                 .status,
             0);
    // The list supplies real numbers; the second one is chosen so a form that defaults to the
    // first item would not pass.
    auto numbers = QRegularExpression(QStringLiteral("SB\\d{4}-\\d{7}")).globalMatch(pdfText(listPdf));
    const QString first = numbers.next().captured();
    const QString second = numbers.next().captured();
    const QString pdf = m_dir.filePath(QStringLiteral("form.pdf"));
    const Run r = run({QStringLiteral("report"), QStringLiteral("frSetRKcard"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--item"), second, QStringLiteral("--home"), m_home});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("的 1 页")));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("设备入库单")));
    QVERIFY(text.contains(second));
    // The asset card prints a card per listed item; --item makes that item the whole list.
    const QString card = m_dir.filePath(QStringLiteral("card.pdf"));
    const Run c = run({QStringLiteral("report"), QStringLiteral("frSetCard"), QStringLiteral("--pdf"), card,
                       QStringLiteral("--item"), second, QStringLiteral("--home"), m_home});
    QVERIFY2(c.status == 0, qPrintable(c.err));
    QVERIFY(c.out.contains(QStringLiteral("的 1 页")));
    QVERIFY(pdfText(card).contains(second));
    // The first number being absent shows --item narrowed the card report to one item.
    QVERIFY(!pdfText(card).contains(first));
    // An existing file is replaced only with --force.
    QCOMPARE(run({QStringLiteral("report"), QStringLiteral("frSetRKcard"), QStringLiteral("--pdf"), pdf,
                  QStringLiteral("--home"), m_home, QStringLiteral("--force")})
                 .status,
             0);
}

void TestReportCommand::failuresExitNonZero_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // x.pdf is never written; failuresExitNonZero checks after every row that it still does not
    // exist.
    const QString pdf = m_dir.filePath(QStringLiteral("x.pdf"));
    // Usage faults (unknown report, missing --pdf, --pdf with another command) exit 2; faults
    // found while running exit 1.
    QTest::newRow("unknown report") << QStringList{QStringLiteral("report"), QStringLiteral("frNothing"),
                                                   QStringLiteral("--pdf"),  pdf,
                                                   QStringLiteral("--home"), m_home}
                                    << 2 << QStringLiteral("没有这个设备报表：frNothing");
    QTest::newRow("no pdf") << QStringList{QStringLiteral("report"), QStringLiteral("frSetList"),
                                           QStringLiteral("--home"), m_home}
                            << 2 << QStringLiteral("report 需要报表名称和 --pdf 文件名");
    QTest::newRow("pdf elsewhere") << QStringList{QStringLiteral("check"), QStringLiteral("--pdf"), pdf} << 2
                                   << QStringLiteral("--pdf 和 --item 只能用于 report 命令");
    QTest::newRow("unknown item") << QStringList{QStringLiteral("report"), QStringLiteral("frSetCard"),
                                                 QStringLiteral("--pdf"),  pdf,
                                                 QStringLiteral("--item"), QStringLiteral("没有"),
                                                 QStringLiteral("--home"), m_home}
                                  << 1 << QStringLiteral("没有编号为 没有 的设备");
    // list.pdf was written by printsTheListWithEveryItem, and there is no --force, so the run must
    // stop.
    QTest::newRow("existing file") << QStringList{QStringLiteral("report"),
                                                  QStringLiteral("frSetList"),
                                                  QStringLiteral("--pdf"),
                                                  m_dir.filePath(QStringLiteral("list.pdf")),
                                                  QStringLiteral("--home"),
                                                  m_home}
                                   << 1 << QStringLiteral("文件已经存在");
    // This home was never initialised, so there is no database to open.
    QTest::newRow("no database") << QStringList{QStringLiteral("report"),
                                                QStringLiteral("frSetList"),
                                                QStringLiteral("--pdf"),
                                                pdf,
                                                QStringLiteral("--home"),
                                                m_dir.filePath(QStringLiteral("空"))}
                                 << 1 << QStringLiteral("无法打开数据库");
}

void TestReportCommand::failuresExitNonZero() {
    QFETCH(QStringList, words);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run r = run(words);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.pdf"))));
}

QTEST_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"

/*
 * Drives each event kind's manager window through its print action and reads the printed report
 * back as text. The preview is caught through the window's showPreview hook, written to a PDF and
 * turned into text with pdftotext. A fresh Fixture for each test fixes the clock, signs in,
 * inserts two items and adds events through addEvent, which also gives parts to the kinds that
 * have them. The data-driven test gets one row per report of every kind. The other tests cover a
 * list longer than the window loads at once, an empty list and the designer hook.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "events/EventManagerWindow.h"
#include "report/PreparedReport.h"
#include "report/ReportPreview.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <memory>

// The managers' 打印 through their kinds' report templates, read back from the PDF the preview writes:
// every listed record and no other, the parts of each record on the detail forms, the date range the
// list was chosen by, nothing for an empty list.
class TestEventManagerPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyReportPrintsTheListedRecords_data();
    void everyReportPrintsTheListedRecords();
    void printsEveryRowNotOnlyThoseOnScreen();
    void emptyListPrintsNothing();
    void designOpensTheReportWithItsDatasets();
};

namespace {

struct Fixture : ProgramFixture {
    Fixture() {
        // QVERIFY returns from the enclosing function on failure, so the checks sit in a lambda. A
        // failed check then ends only the setup, and QtTest still records the failure.
        [&] {
            QVERIFY(isValid());
            // The fixed clock sets the default range the test expects: the print must read
            // 2025-03-01 to 2025-03-20. Events on 03-02 and 03-20 fall inside it and one on 02-27
            // does not.
            data.clock().fix(QDateTime(QDate(2025, 3, 20), QTime(9, 30)));
            loadSettings();
            signIn(QStringLiteral("admin"));
            const QString item = QStringLiteral("insert into SETs(F_mainID, F_code, F_name, F_useFlag) "
                                                "values(?, ?, ?, ?)");
            // Item 11 has F_useFlag 0 and item 13 has 1. Events of item 13 are expected to stay
            // out of both the list and the print.
            exec(item, {11, QStringLiteral("SB-1"), QStringLiteral("数控磨床"), 0});
            exec(item, {13, QStringLiteral("SB-3"), QStringLiteral("旧钻床"), 1});
        }();
    }

    void exec(const QString& sql, const QVariantList& params = {}) {
        // On failure the message is the database's last error, not the statement.
        QVERIFY2(data.db().execute(sql, params), qPrintable(data.db().lastError()));
    }

    // An event of the item with that key, named `name` (its F_SETname), on the date; for the kinds with
    // parts two parts "<name>甲", "<name>乙" of 2 and 3 units.
    void addEvent(const EventKind& kind, qint64 item, const QString& name, const QString& date) {
        // The counter goes up before the insert, so the first event gets group 1. The event's
        // F_mainID and its parts rows share this number.
        ++group;
        QStringList columns{kind.equipmentColumn, QStringLiteral("F_SETcode"), QStringLiteral("F_SETname"),
                            kind.dateColumn};
        // The code follows the key: 11 gets SB-1 and any other key gets SB-3, which matches the
        // fixture's two items.
        QVariantList values{item, item == 11 ? QStringLiteral("SB-1") : QStringLiteral("SB-3"), name, date};
        // Each of the kind's optional date columns gets the same fixed value, so no insert leaves
        // one of them unset.
        for (const QString& optional : kind.optionalDates) {
            columns << optional;
            values << QStringLiteral("1900-08-14");
        }
        // Only kinds with parts write F_mainID. It is the key that the parts rows below point at.
        if (kind.hasParts()) {
            columns << QStringLiteral("F_mainID");
            values << group;
        }
        // One placeholder per column. For example, four base columns plus one optional date plus
        // F_mainID give six "?" bound to six values in the same order.
        exec(QStringLiteral("insert into %1(%2) values(%3)")
                 .arg(kind.table, columns.join(QLatin1Char(',')),
                      QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
             values);
        if (!kind.hasParts())
            return;
        // Each event gets two parts: amount 2 with total 20 and amount 3 with total 30, at price
        // 10. Both share the code PJ-<group> and differ only by the name suffix.
        for (const auto& [suffix, amount] : {std::pair{u"甲", 2}, {u"乙", 3}})
            exec(QStringLiteral("insert into %1(F_mainID, F_PJcode, F_PJname, F_amount, F_price, "
                                "F_totalprice) values(?, ?, ?, ?, 10, ?)")
                     .arg(kind.partsTable),
                 {group, QStringLiteral("PJ-%1").arg(group), name + QString::fromUtf16(suffix), amount,
                  amount * 10});
    }

    std::unique_ptr<EventManagerWindow> window(EventKind::Id kind) {
        auto w = std::make_unique<EventManagerWindow>(data, kind);
        // QVERIFY expands to a bare return, which would not compile in a function returning a
        // value. On failure only the lambda returns and the window is still handed back.
        [&] { QVERIFY(w->waitUntilLoaded()); }();
        return w;
    }

    // Events added so far. It is also the F_mainID of the last one.
    qint64 group = 0;
};

// pdftotext writes to stdout ("-"), and the process gets up to 60 s. NFKC folds compatibility
// forms such as full-width punctuation, so expectations can use a plain ':'. Removing spaces lets
// an expected phrase match however the PDF text spaces its glyphs. If the tool fails, the result
// is empty.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .remove(QLatin1Char(' '));
}

// Prints the window's report and returns the text of its PDF; empty when nothing was shown.
QString printed(EventManagerWindow& w, int report, const QString& pdf, int* pages = nullptr) {
    QString text;
    // The hook replaces showing the preview. The text is read after print returns, so only a call
    // made during print counts. If the hook is never called or writePdf fails, the result stays
    // empty.
    w.showPreview = [&](ReportPreview& preview) {
        if (pages)
            *pages = preview.report().pageCount();
        if (preview.writePdf(pdf))
            text = pdfText(pdf);
    };
    w.print(report);
    return text;
}

} // namespace

void TestEventManagerPrint::everyReportPrintsTheListedRecords_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("report");
    // Each row is named after its template and carries the kind's id and the report's index within
    // that kind.
    for (EventKind::Id id : EventKind::all()) {
        const EventKind& kind = EventKind::of(id);
        for (int r = 0; r < kind.reports.size(); ++r)
            QTest::newRow(qPrintable(kind.reports.at(r).templateName)) << int(id) << r;
    }
}

void TestEventManagerPrint::everyReportPrintsTheListedRecords() {
    QFETCH(int, kind);
    QFETCH(int, report);
    Fixture f;
    const EventKind& k = EventKind::of(EventKind::Id(kind));
    const WindowReport& r = k.reports.at(report);
    // Of the four events, only 事件一 and 事件二 should be listed. 上月事件 falls before the range, and 停用事件
    // belongs to the item with flag 1.
    f.addEvent(k, 11, QStringLiteral("事件一"), QStringLiteral("2025-03-02"));
    f.addEvent(k, 11, QStringLiteral("事件二"), QStringLiteral("2025-03-20"));
    f.addEvent(k, 11, QStringLiteral("上月事件"), QStringLiteral("2025-02-27"));
    f.addEvent(k, 13, QStringLiteral("停用事件"), QStringLiteral("2025-03-05"));
    auto w = f.window(k.id);
    QCOMPARE(w->count(), 2);
    // The button runs the first report; its drop-down offers each by caption.
    QAction* print = w->action(QStringLiteral("打印"));
    QVERIFY(print && print->isVisible());
    // The drop-down is checked only when there is a choice. If the menu has fewer entries than
    // report + 1, captions.value returns an empty string and the compare fails.
    if (k.reports.size() > 1) {
        QStringList captions;
        for (QAction* item : print->menu()->actions())
            captions << item->text();
        QCOMPARE(captions.value(report), r.caption);
    }

    int pages = 0;
    const QString text = printed(*w, report, f.dir.filePath(QStringLiteral("report.pdf")), &pages);
    // On an empty text the failure message shows every message the program raised.
    QVERIFY2(!text.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    QVERIFY(text.contains(QStringLiteral("事件一")));
    QVERIFY(text.contains(QStringLiteral("事件二")));
    QVERIFY(!text.contains(QStringLiteral("上月事件")));
    QVERIFY(!text.contains(QStringLiteral("停用事件")));
    // The range line is expected on every report that shows a date range, except the template
    // frSetBGman1.
    QCOMPARE(text.contains(QStringLiteral("统计日期:自2025年03月01日至2025年03月20日")),
             r.showsDateRange && r.templateName != QStringLiteral("frSetBGman1"));
    // Part names appear only on reports with parts. Each listed event contributes its "甲" and "乙"
    // parts.
    QCOMPARE(text.contains(QStringLiteral("事件一甲")), r.withParts);
    QCOMPARE(text.contains(QStringLiteral("事件二乙")), r.withParts);
    if (r.withParts)
        QVERIFY(!text.contains(QStringLiteral("上月事件甲")));
    // A report whose caption ends in "表格" is checked for two pages, one for each listed record.
    // Other reports without parts must print the total line for the two records.
    const bool form = r.caption.endsWith(QStringLiteral("表格"));
    if (form)
        QCOMPARE(pages, 2); // one record a page
    else if (!r.withParts)
        QVERIFY2(text.contains(QStringLiteral("合计:2条")), qPrintable(text));

    // Without the "from" date the range reads from the system's start.
    if (r.showsDateRange && !form) {
        // With the from date unticked, the 02-27 event joins the list, giving 3 rows. The event of
        // the flagged item stays out.
        w->fromBox()->setChecked(false);
        QVERIFY(w->waitUntilLoaded());
        QCOMPARE(w->count(), 3);
        const QString all = printed(*w, report, f.dir.filePath(QStringLiteral("all.pdf")));
        QVERIFY(all.contains(QStringLiteral("统计日期:自启用系统至2025年03月20日")));
        QVERIFY(all.contains(QStringLiteral("上月事件")));
    }
}

void TestEventManagerPrint::printsEveryRowNotOnlyThoseOnScreen() {
    Fixture f;
    const EventKind& k = EventKind::of(EventKind::Id::Accident);
    // Names are zero-padded to three digits, 事故000 to 事故449, so no name is contained in another
    // and each contains() checks one row. The day is 1 + i % 20, always 01 to 20 and inside the
    // default range: i = 19 gives day 20, i = 20 gives day 01.
    const int events = 450; // more than the pages the list reads while shown
    // Sets F_useFlag to 0 on every item before any event is added.
    f.exec(QStringLiteral("update SETs set F_useFlag = 0"));
    for (int i = 0; i < events; ++i)
        f.addEvent(k, 11, QStringLiteral("事故%1").arg(i, 3, 10, QLatin1Char('0')),
                   QStringLiteral("2025-03-%1").arg(1 + i % 20, 2, 10, QLatin1Char('0')));
    auto w = f.window(k.id);
    QCOMPARE(w->count(), events);
    const QString text = printed(*w, 0, f.dir.filePath(QStringLiteral("all.pdf")));
    // The total line must count all 450 rows, not only those the window had loaded.
    QVERIFY2(text.contains(QStringLiteral("合计:%1条").arg(events)),
             qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    for (int i = 0; i < events; ++i)
        QVERIFY2(text.contains(QStringLiteral("事故%1").arg(i, 3, 10, QLatin1Char('0'))),
                 qPrintable(QString::number(i)));
}

void TestEventManagerPrint::emptyListPrintsNothing() {
    Fixture f;
    // No events are added, so the repair list is empty.
    auto w = f.window(EventKind::Id::Repair);
    QCOMPARE(w->count(), 0);
    int shown = 0;
    w->showPreview = [&](ReportPreview&) { ++shown; };
    // Every report of the kind is tried. None may reach the preview hook or show any message.
    for (int r = 0; r < w->kind().reports.size(); ++r)
        w->print(r);
    QCOMPARE(shown, 0);
    QVERIFY(f.messages.texts().isEmpty());
}

// 设置 follows the design right and opens the designer on the chosen report with the datasets its
// printing binds, also while the list is empty.
void TestEventManagerPrint::designOpensTheReportWithItsDatasets() {
    Fixture f;
    // Signs in a user given only {210}.
    f.signIn(QStringLiteral("李明"), {210});
    auto restricted = f.window(EventKind::Id::Repair);
    QVERIFY(!restricted->action(QStringLiteral("设置"))->isVisible());
    int opened = 0;
    // Calling design(0) directly must not open the designer while the action is hidden.
    restricted->showDesigner = [&](const QString&, const QList<ReportDataBinding>&) { ++opened; };
    restricted->design(0);
    QCOMPARE(opened, 0);

    // After the grant, a new window shows 设置. Its menu holds three entries, and the first two
    // checked below open different templates.
    f.grant(302);
    auto w = f.window(EventKind::Id::Repair);
    QCOMPARE(w->count(), 0);
    QAction* design = w->action(QStringLiteral("设置"));
    QVERIFY(design->isVisible());
    QCOMPARE(design->menu()->actions().size(), 3);
    QString name;
    QList<ReportDataBinding> bindings;
    w->showDesigner = [&](const QString& templateName, const QList<ReportDataBinding>& bound) {
        name = templateName;
        bindings = bound;
    };
    design->menu()->actions().at(0)->trigger();
    QCOMPARE(name, QStringLiteral("frSetWXman"));
    // The first entry binds two datasets: the detail frxDD is tied to the master frxDM.
    QCOMPARE(bindings.size(), 2);
    QCOMPARE(bindings.at(0).name, QStringLiteral("frxDM"));
    QCOMPARE(bindings.at(1).name, QStringLiteral("frxDD"));
    QCOMPARE(bindings.at(1).masterDataSet, QStringLiteral("frxDM"));
    // The list's datasets: what the designer's preview reads is what the window lists.
    const EventKind& k = EventKind::of(EventKind::Id::Repair);
    f.addEvent(k, 11, QStringLiteral("事件一"), QStringLiteral("2025-03-02"));
    f.addEvent(k, 11, QStringLiteral("上月事件"), QStringLiteral("2025-02-27"));
    // The events were inserted after the window loaded, so the list is refreshed before the
    // designer reads it.
    w->refreshList();
    QVERIFY(w->waitUntilLoaded());
    design->menu()->actions().at(2)->trigger();
    QCOMPARE(name, QStringLiteral("frSetWXman2"));
    QCOMPARE(bindings.size(), 1);
    // The bound statement is wrapped in a count with its own params. Only 事件一 lies in the default
    // range, so 1 shows that the binding carries the window's current filter.
    const SqlStatement& list = bindings.at(0).statement;
    QCOMPARE(
        f.data.db().scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) l").arg(list.text), list.params).toInt(),
        1);
}

QTEST_MAIN(TestEventManagerPrint)
#include "tst_eventmanagerprint.moc"

/*
 * Drives the main window's report commands through MainWindowFixture, with demo equipment added
 * first when asked for. A fixture with no rights signs in as admin; one with rights signs in a
 * second operator holding only those rights. Each preview goes through the fixture's replaceable
 * shown hook instead of opening a window, so a test can count previews or work the preview's
 * navigation, zoom and exports. The report manager is built on its own with two callbacks that
 * record which row is designed or previewed.
 */
#include "app/CommandRegistry.h"
#include "demo/DemoData.h"
#include "main/EquipmentBrowser.h"
#include "main/EquipmentSearchBar.h"
#include "main/TFrmMain.h"
#include "report/EquipmentReportCommands.h"
#include "report/PreparedReport.h"
#include "report/ReportCatalogue.h"
#include "report/ReportPageView.h"
#include "report/ReportPreview.h"
#include "report/TFrmReportGl.h"
#include "support/ui/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// The main window's report commands as the operator uses them: governed by rights, nothing for an
// empty list, the preview of the list as filtered with its navigation, zoom and exports, the report
// manager, and a broken template reported.
class TestReportCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsFollowRightsAndAnEmptyListPrintsNothing();
    void departmentReportPreviewsTheFilteredList();
    void reportManagerDesignsAndPreviewsTheChosenReport();
    void brokenTemplateIsReportedAndNothingShown();
};

namespace {

struct Fixture : MainWindowFixture {
    // The window must be open before the report commands are looked up and their showPreview hook
    // is routed to shown.
    explicit Fixture(int items, const QList<int>& rights = {}) {
        if (items > 0)
            DemoData(data.db()).fill(items);
        if (rights.isEmpty())
            signIn(QStringLiteral("admin"));
        else
            signIn(QStringLiteral("李明"), rights);
        openWindow();
        commands = window->findChild<EquipmentReportCommands*>();
        commands->showPreview = [this](ReportPreview& preview) { shown(preview); };
    }
    EquipmentReportCommands* commands = nullptr;
    // Does nothing by default; a test replaces it to count or inspect previews.
    std::function<void(ReportPreview&)> shown = [](ReportPreview&) {};
};

// The wait result is ignored; a PDF that is missing or fails to convert gives empty or partial
// text. NFKC folds width variants so that text such as "合计:" can be matched.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

void TestReportCommands::commandsFollowRightsAndAnEmptyListPrintsNothing() {
    // With rights 303 and 308 only, the list report and the repair sheet show, the labels and the
    // report manager don't, and triggering the department report returns false.
    Fixture f(0, {303, 308});
    CommandRegistry& commands = f.window->commands();
    QVERIFY(commands.isVisible(CommandId::EquipmentListReport));
    QVERIFY(commands.isVisible(CommandId::RepairSheet));
    QVERIFY(!commands.isVisible(CommandId::EquipmentLabels));
    QVERIFY(!commands.isVisible(CommandId::ReportManager));
    QVERIFY(!commands.trigger(CommandId::DepartmentReport));
    QStringList captions;
    for (QAction* action : f.window->menu(QStringLiteral("输出"))->actions()) {
        if (action->isVisible() && !action->isSeparator())
            captions << action->text();
    }
    QVERIFY(captions.contains(QStringLiteral("设备档案列表")));
    QVERIFY(captions.contains(QStringLiteral("设备维修单")));
    QVERIFY(!captions.contains(QStringLiteral("设备标签")));

    // On an empty list the list report triggers but shows no preview and no message.
    int previews = 0;
    f.shown = [&](ReportPreview&) { ++previews; };
    QCOMPARE(f.browser()->count(), 0);
    QVERIFY(commands.trigger(CommandId::EquipmentListReport));
    QCOMPARE(previews, 0);
    QVERIFY(f.messages.texts().isEmpty());
}

void TestReportCommands::departmentReportPreviewsTheFilteredList() {
    Fixture f(60);
    EquipmentSearchBar* bar = f.window->searchBar();
    bar->setField(QStringLiteral("设备名称"));
    // Filters on the first character of the first name in code order. The test needs 1 < listed <
    // 60, so the filter must both match and narrow the list.
    const QString name =
        f.data.db().scalar(QStringLiteral("SELECT F_name FROM SETs ORDER BY F_code")).toString();
    bar->setValue(name.left(1));
    f.browser()->waitUntilLoaded();
    const int listed = f.browser()->count();
    QVERIFY(listed > 1 && listed < 60);
    const SqlStatement before = f.browser()->orderedStatement();

    int previews = 0;
    f.shown = [&](ReportPreview& preview) {
        ++previews;
        QCOMPARE(preview.currentPage(), 1);
        preview.lastPage();
        QCOMPARE(preview.currentPage(), preview.report().pageCount());
        preview.previousPage();
        preview.firstPage();
        // Page 99 is past the end and lands on the last page.
        preview.goToPage(99);
        QCOMPARE(preview.currentPage(), preview.report().pageCount());
        preview.setZoomChoice(0);
        QCOMPARE(preview.pageView()->fit(), ReportPageView::Fit::WholePage);
        preview.setZoomChoice(4); // 100%
        QCOMPARE(preview.pageView()->fit(), ReportPageView::Fit::Percent);
        preview.resize(900, 700);
        preview.show();
        QVERIFY(preview.grab().save(f.dir.filePath(QStringLiteral("preview.png"))));

        const QString pdf = f.dir.filePath(QStringLiteral("部门.pdf"));
        preview.askSaveFile = [&](const QString&, const QString&) { return pdf; };
        preview.exportPdf();
        const QString text = pdfText(pdf);
        // Only the listed items, each once, grouped by department.
        const QRegularExpression number(QStringLiteral("SB\\d{4}-\\d{7}"));
        int found = 0;
        for (auto it = number.globalMatch(text); it.hasNext(); it.next())
            ++found;
        QCOMPARE(found, listed);
        QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("合计:%1台").arg(listed)));

        const QString png = f.dir.filePath(QStringLiteral("部门.png"));
        preview.askSaveFile = [&](const QString&, const QString&) { return png; };
        // Pictures are written one per page, named from the chosen path with -page appended:
        // 部门-1.png, 部门-2.png and so on.
        preview.exportPictures();
        for (int page = 1; page <= preview.report().pageCount(); ++page)
            QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("部门-%1.png").arg(page))));
    };
    QVERIFY(f.window->commands().trigger(CommandId::DepartmentReport));
    QCOMPARE(previews, 1);
    // The list on screen keeps its order.
    QCOMPARE(f.browser()->orderedStatement(), before);
}

void TestReportCommands::reportManagerDesignsAndPreviewsTheChosenReport() {
    QList<int> designed;
    QList<int> asked;
    // The first callback records design requests and the second records preview requests. With no
    // row chosen yet, neither callback runs.
    TFrmReportGl manager([&](int index) { designed << index; }, [&](int index) { asked << index; });
    QCOMPARE(manager.windowTitle(), QStringLiteral("报表管理器"));
    QCOMPARE(manager.list()->count(), 9);
    QCOMPARE(manager.list()->item(8)->text(), QStringLiteral("设备入库单"));
    manager.previewChosen();
    manager.designChosen();
    QVERIFY(asked.isEmpty());
    QVERIFY(designed.isEmpty());
    manager.list()->setCurrentRow(4);
    manager.previewChosen();
    QCOMPARE(asked, QList<int>{4});
    manager.list()->setCurrentRow(2);
    manager.designChosen();
    QCOMPARE(designed, QList<int>{2});
}

void TestReportCommands::brokenTemplateIsReportedAndNothingShown() {
    Fixture f(5);
    // Overwrites frSetList with a template whose expression is incomplete. The command still
    // triggers, but it must show no preview and must report the expression in its last message.
    QFile file(ReportCatalogue(f.folder).path(QStringLiteral("frSetList")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<report version=\"1\"><band type=\"masterData\" dataSet=\"frxMain\"><text>[1 "
               "+]</text></band></report>");
    file.close();
    int previews = 0;
    f.shown = [&](ReportPreview&) { ++previews; };
    QVERIFY(f.window->commands().trigger(CommandId::EquipmentListReport));
    QCOMPARE(previews, 0);
    QVERIFY2(f.messages.lastText().contains(QStringLiteral("表达式“1 +”有误")),
             qPrintable(f.messages.lastText()));
}

QTEST_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"

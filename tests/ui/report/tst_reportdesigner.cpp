/*
 * Tests the report designer through its own widgets, the way an operator uses it. Each test builds
 * a Fixture that signs in as admin and opens the main window, with demo items only when asked for.
 * It then drives a ReportDesigner, either opened modally by EquipmentReportCommands or built
 * directly on the bindings of a named report. Mouse input goes through the canvas's toCanvas
 * mapping from a band and millimetre point to widget pixels. Printed output is checked by writing
 * the preview to PDF and reading its text back with pdftotext. Message boxes are answered
 * beforehand through the fixture's messages object, and their texts are checked afterwards.
 */
#include "app/CommandRegistry.h"
#include "demo/DemoData.h"
#include "main/EquipmentBrowser.h"
#include "main/TFrmMain.h"
#include "report/EquipmentReportCommands.h"
#include "report/EquipmentReports.h"
#include "report/PreparedReport.h"
#include "report/ReportCatalogue.h"
#include "report/ReportPreview.h"
#include "report/ReportTemplateReader.h"
#include "report/designer/ReportDesignCanvas.h"
#include "report/designer/ReportDesigner.h"
#include "report/designer/ReportFieldList.h"
#include "report/designer/ReportPageSetupDialog.h"
#include "report/designer/ReportPropertyPanel.h"
#include "support/ui/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <QtTest>

// The report designer as the operator uses it: opened from the report manager on the list's
// datasets (an empty list too), objects placed, typed into, moved with the mouse and the keys,
// aligned, copied and pasted, undone and redone, the page set up, saved and printed by the next
// command without a restart; closing with unsaved changes asks; a damaged template is left alone.
class TestReportDesigner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportManagerOpensTheDesignerOnTheListsDatasets();
    void savedChangesPrintWithTheNextCommand();
    void mouseAndKeysArrangeObjects();
    void pageSetupChangesThePaper();
    void closingWithUnsavedChangesAsks_data();
    void closingWithUnsavedChangesAsks();
    void damagedTemplateIsLeftAndANewOneOffered();
    void grabPictures();
};

namespace {

// Main-window fixture for one test. Items above zero are filled as demo data before sign-in, so
// zero leaves the list empty. commands is looked up among the window's children once it is open,
// and stays null if there is none.
struct Fixture : MainWindowFixture {
    explicit Fixture(int items) {
        if (items > 0)
            DemoData(data.db()).fill(items);
        signIn(QStringLiteral("admin"));
        openWindow();
        commands = window->findChild<EquipmentReportCommands*>();
    }
    // Builds the bindings a named report prints with, from the browser's last statement and
    // current id. The find result is dereferenced without a check, so the name must be one
    // EquipmentReports knows.
    QList<ReportDataBinding> bindings(const QString& name) {
        return EquipmentReports::bindings(*EquipmentReports::find(name), browser()->lastStatement(),
                                          browser()->currentId(), false);
    }
    // Makes sure the named template exists in the fixture's folder before returning its path, so
    // tests can open or read the file straight away.
    QString path(const QString& name) {
        const ReportCatalogue catalogue(folder);
        catalogue.ensure(name);
        return catalogue.path(name);
    }
    EquipmentReportCommands* commands = nullptr;
};

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs pdftotext with layout kept, writing to standard output and waiting up to 30 seconds. The
// text is NFKC-normalised so full-width characters match plain ones. When the tool fails or is
// absent the result is empty.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Collects the child names under each top-level item whose text equals the dataset name. An
// unknown dataset gives an empty list.
QStringList fieldsOf(ReportFieldList* list, const QString& dataSet) {
    QStringList fields;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* set = list->topLevelItem(i);
        if (set->text(0) != dataSet)
            continue;
        for (int f = 0; f < set->childCount(); ++f)
            fields << set->child(f)->text(0);
    }
    return fields;
}

// Clicks at a point given in millimetres inside a band, converted to widget pixels by the canvas.
void click(ReportDesignCanvas* canvas, int band, const QPointF& mm,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(canvas, Qt::LeftButton, modifiers, canvas->toCanvas(band, mm).toPoint());
}

// Press, one move, release. The move is sent by hand with the left button held, so the canvas sees
// a drag and not a click.
void drag(ReportDesignCanvas* canvas, const QPoint& from, const QPoint& to) {
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

void TestReportDesigner::reportManagerOpensTheDesignerOnTheListsDatasets() {
    Fixture f(0); // an empty list opens the designer too
    QString title;
    QStringList mainFields;
    QStringList detailFields;
    int faults = -1;
    // design() runs the designer modally and does not return while it is open, so its state is
    // read from a zero-delay timer that fires inside that modal loop. Rejecting the dialog lets
    // design() return. The values start as -1 or empty, so a timer that never finds the dialog
    // fails the checks below.
    QTimer::singleShot(0, [&] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        QVERIFY(designer);
        title = designer->windowTitle();
        mainFields = fieldsOf(designer->fieldList(), QStringLiteral("frxMain"));
        detailFields = fieldsOf(designer->fieldList(), QStringLiteral("frxDetail1"));
        faults = designer->faultCount();
        designer->reject();
    });
    // Opens the designer for report 4; the title check below names its template.
    f.commands->design(4);
    QCOMPARE(title, QStringLiteral("报表设计 - 资产设备档案卡（frSetCard.trt）"));
    QVERIFY(mainFields.contains(QStringLiteral("F_code"), Qt::CaseInsensitive));
    QVERIFY(mainFields.contains(QStringLiteral("F_useDept"), Qt::CaseInsensitive));
    QVERIFY(detailFields.contains(QStringLiteral("F_mainID"), Qt::CaseInsensitive));
    QCOMPARE(faults, 0); // the shipped template reads only what is bound
    QVERIFY(f.messages.texts().isEmpty());
}

void TestReportDesigner::savedChangesPrintWithTheNextCommand() {
    Fixture f(3);
    ReportDesigner designer(f.data, f.bindings(QStringLiteral("frSetList")));
    QVERIFY(designer.openTemplate(f.path(QStringLiteral("frSetList")), QStringLiteral("设备档案列表")));
    designer.resize(1280, 820);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    ReportDesignCanvas* canvas = designer.canvas();
    ReportPropertyPanel* panel = designer.properties();

    // The title is changed in the property panel.
    click(canvas, 0, {100, 10});
    // A click inside the title selects it alone, as object 1 of band 0.
    QVERIFY(canvas->selection() == ReportObjectRefs({{0, 1}}));
    panel->textEdit()->setPlainText(QStringLiteral("设备档案总表"));
    panel->applyText();

    // A text placed from the 插入 menu with a misspelt field is marked, then put right.
    designer.action(QStringLiteral("文本"))->trigger();
    // With the 文本 tool armed, one click places a new text and then unchecks the tool. The point
    // 1,1 snaps to 0,0, and the object gets the default 30 by 6 size.
    click(canvas, 0, {1, 1});
    QCOMPARE(canvas->selection().size(), 1);
    const ReportObjectRef placed = canvas->selection().first();
    QCOMPARE(designer.document().object(placed).rect, QRectF(0, 0, 30, 6)); // on the grid
    QVERIFY(!designer.action(QStringLiteral("文本"))->isChecked());
    // The panel checks field references as they are typed, before anything is applied. Once
    // applied, the misspelt field counts as one fault.
    panel->textEdit()->setPlainText(QStringLiteral("打印：[frxMain.\"F_nmae\"]"));
    QCOMPARE(panel->faultLabel()->text(), QStringLiteral("数据集“frxMain”中没有字段“F_nmae”"));
    panel->applyText();
    QCOMPARE(designer.faultCount(), 1);
    panel->textEdit()->setPlainText(QStringLiteral("打印：[DATE()]印章"));
    panel->applyText();
    QCOMPARE(designer.faultCount(), 0);
    QVERIFY(panel->faultLabel()->text().isEmpty());

    // Undone twice and redone once: the placed text is there, without its last wording.
    designer.findChild<QAction*>(QStringLiteral("撤销"))->trigger();
    designer.findChild<QAction*>(QStringLiteral("撤销"))->trigger();
    designer.findChild<QAction*>(QStringLiteral("重做"))->trigger();
    QCOMPARE(designer.document().object(placed).text, QStringLiteral("打印：[frxMain.\"F_nmae\"]"));
    QCOMPARE(designer.faultCount(), 1);
    // The placed object is removed directly on the document, so only the title change gets saved.
    // The trailing asterisk in the window title marks unsaved changes.
    designer.document().removeObjects({placed});
    QVERIFY(designer.windowTitle().endsWith(QStringLiteral(" *")));

    // The file as it was before saving must reappear byte for byte as the .bak copy.
    const QByteArray before = bytesOf(designer.document().path());
    designer.action(QStringLiteral("保存"))->trigger();
    QVERIFY(!designer.document().isModified());
    QVERIFY(!designer.windowTitle().endsWith(QStringLiteral(" *")));
    QCOMPARE(bytesOf(designer.document().path() + QStringLiteral(".bak")), before);
    designer.reject();
    QVERIFY(f.messages.texts().isEmpty());

    // The next printing reads the saved template.
    int previews = 0;
    // Replacing showPreview captures the preview instead of showing it, and writes it to PDF.
    f.commands->showPreview = [&](ReportPreview& preview) {
        ++previews;
        QVERIFY(preview.writePdf(f.dir.filePath(QStringLiteral("list.pdf"))));
    };
    // The list report, triggered through the main window's command registry, reads its template
    // from disk. So the saved title shows and the old one is gone, without a restart.
    QVERIFY(f.window->commands().trigger(CommandId::EquipmentListReport));
    QCOMPARE(previews, 1);
    const QString text = pdfText(f.dir.filePath(QStringLiteral("list.pdf")));
    QVERIFY2(text.contains(QStringLiteral("设备档案总表")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("设备档案列表")));

    // The designer's preview prints what is designed, saved or not.
    ReportDesigner again(f.data, f.bindings(QStringLiteral("frSetList")));
    QVERIFY(again.openTemplate(f.path(QStringLiteral("frSetList")), QStringLiteral("设备档案列表")));
    again.document().changeObjects({{0, 1}}, QStringLiteral("文本"),
                                   [](ReportObject& o) { o.text = QStringLiteral("未保存的标题"); });
    int pages = 0;
    again.showPreview = [&](ReportPreview& preview) {
        pages = preview.report().pageCount();
        QVERIFY(preview.writePdf(f.dir.filePath(QStringLiteral("designed.pdf"))));
    };
    again.action(QStringLiteral("预览"))->trigger();
    QCOMPARE(pages, 1);
    QVERIFY(pdfText(f.dir.filePath(QStringLiteral("designed.pdf"))).contains(QStringLiteral("未保存的标题")));
    // Rejecting with the unsaved change asks whether to save. No leaves the file as it was saved
    // above.
    f.messages.answer(Messages::No);
    again.reject();
}

void TestReportDesigner::mouseAndKeysArrangeObjects() {
    Fixture f(0);
    ReportDesigner designer(f.data, f.bindings(QStringLiteral("frSetList")));
    QVERIFY(
        designer.openTemplate(f.dir.filePath(QStringLiteral("Qr/frMine.trt")), QStringLiteral("我的报表")));
    designer.resize(1280, 820);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    ReportDesignCanvas* canvas = designer.canvas();
    ReportDesignDocument& doc = designer.document();
    QCOMPARE(doc.report().bands.size(), 3); // a new template: page header, master data, page footer
    QCOMPARE(doc.band(1).dataSet, QStringLiteral("frxMain"));

    // Two texts are placed in the page header. Both points snap to the 2.5 mm grid: 10,2 becomes
    // 10,2.5, and 60,5 stays where it is.
    for (const QPointF& at : {QPointF(10, 2), QPointF(60, 5)}) {
        designer.action(QStringLiteral("文本"))->trigger();
        click(canvas, 0, at);
    }
    QCOMPARE(doc.band(0).objects.size(), 2);
    QCOMPARE(doc.band(0).objects[1].rect, QRectF(60, 5, 30, 6));

    // Dragged by the mouse, the second object's top meets the first's and its left falls on the grid.
    const QPoint from = canvas->toCanvas(0, {70, 8}).toPoint();
    drag(canvas, from, canvas->toCanvas(0, {82, 5.4}).toPoint());
    QCOMPARE(doc.band(0).objects[1].rect, QRectF(72.5, 2.5, 30, 6));

    // A frame drawn over both chooses both; they are aligned and given the same size.
    drag(canvas, canvas->toCanvas(0, {5, 0.5}).toPoint(), canvas->toCanvas(0, {110, 9}).toPoint());
    QCOMPARE(canvas->selection().size(), 2);
    QVERIFY(designer.action(QStringLiteral("左对齐"))->isEnabled());
    designer.action(QStringLiteral("左对齐"))->trigger();
    QCOMPARE(doc.band(0).objects[1].rect.left(), 10.0);

    // The arrow keys move what is chosen, Shift and the arrows resize it.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(doc.band(0).objects[0].rect, QRectF(15, 2.5, 30, 8.5));
    QCOMPARE(doc.band(0).objects[1].rect, QRectF(15, 2.5, 30, 8.5));

    // Copied and pasted into the master data band; Delete removes what is chosen.
    designer.action(QStringLiteral("复制"))->trigger();
    click(canvas, 1, {150, 1});
    QCOMPARE(canvas->currentBand(), 1);
    designer.action(QStringLiteral("粘贴"))->trigger();
    QCOMPARE(doc.band(1).objects.size(), 2);
    QCOMPARE(canvas->selection().size(), 2);
    QTest::keyClick(canvas, Qt::Key_Delete);
    QCOMPARE(doc.band(1).objects.size(), 0);

    // A band's height is dragged at its lower edge.
    const QPointF edge = canvas->toCanvas(1, {100, doc.band(1).height});
    drag(canvas, edge.toPoint(), (edge + QPointF(0, 5 * canvas->dotsPerMm())).toPoint());
    QCOMPARE(doc.band(1).height, 12.5);
    QCOMPARE(designer.properties()->bandHeightBox()->value(), 12.5); // the chosen band's properties follow

    // Everything undoes back to the new template.
    while (doc.undoStack()->canUndo())
        designer.findChild<QAction*>(QStringLiteral("撤销"))->trigger();
    QCOMPARE(doc.band(0).objects.size(), 0);
    QCOMPARE(doc.band(1).height, 7.0);
    QVERIFY(!doc.isModified());
    designer.reject();
    QVERIFY(f.messages.texts().isEmpty());
}

void TestReportDesigner::pageSetupChangesThePaper() {
    Fixture f(0);
    ReportDesigner designer(f.data, {});
    QVERIFY(
        designer.openTemplate(f.dir.filePath(QStringLiteral("Qr/frMine.trt")), QStringLiteral("我的报表")));
    QCOMPARE(designer.document().report().paperWidth, 210.0);
    // runPageSetup is called with the dialog instead of showing it, and returning true applies
    // what it set. A5 in landscape gives 210 by 148, and the untouched top margin stays 10.
    designer.runPageSetup = [](ReportPageSetupDialog& dialog) {
        dialog.choosePaper(QStringLiteral("A5"));
        dialog.setLandscape(true);
        dialog.marginBox(0)->setValue(15);
        return true;
    };
    designer.pageSetup();
    const ReportTemplate& r = designer.document().report();
    QCOMPARE(QSizeF(r.paperWidth, r.paperHeight), QSizeF(210, 148));
    QCOMPARE(r.leftMargin, 15.0);
    QCOMPARE(r.topMargin, 10.0);
    // A cancelled setup returns false and adds no undo step, so the stack still holds only the
    // first setup.
    designer.runPageSetup = [](ReportPageSetupDialog&) { return false; };
    designer.pageSetup();
    QCOMPARE(designer.document().undoStack()->count(), 1);
    f.messages.answer(Messages::No);
    designer.reject();
}

// Each row gives whether the document was changed, the reply to the save question (0 when the
// question must not come up), and whether the file ends up saved.
void TestReportDesigner::closingWithUnsavedChangesAsks_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer"); // 0: not asked
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing changed") << false << 0 << false;
    QTest::newRow("changes kept") << true << int(Messages::Yes) << true;
    QTest::newRow("changes dropped") << true << int(Messages::No) << false;
}

void TestReportDesigner::closingWithUnsavedChangesAsks() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    Fixture f(0);
    const QString path = f.path(QStringLiteral("frSetBq"));
    const QByteArray before = bytesOf(path);
    ReportDesigner designer(f.data, f.bindings(QStringLiteral("frSetBq")));
    QVERIFY(designer.openTemplate(path, QStringLiteral("设备标签")));
    designer.show();
    // Changing a band height marks the document modified, so closing asks.
    if (changed)
        designer.document().setBandHeight(0, 40);
    if (answer)
        f.messages.answer(answer);
    QVERIFY(designer.close());
    QVERIFY(!designer.isVisible());
    if (answer)
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("报表模板“设备标签”已修改，是否保存？")});
    else
        QVERIFY(f.messages.texts().isEmpty());
    // The file differs from before, and holds the new height, only when Yes saved it.
    QCOMPARE(bytesOf(path) != before, saved);
    ReportTemplateReader reader;
    QCOMPARE(reader.readFile(path)->bands[0].height == 40, saved);
}

void TestReportDesigner::damagedTemplateIsLeftAndANewOneOffered() {
    Fixture f(0);
    const QString path = f.path(QStringLiteral("frSetCard"));
    // A template cut off in the middle of an element, written over the catalogue's file so it
    // cannot be read.
    const QByteArray damaged("<report version=\"1\"><band type=\"pageHeader\"><text>unfinished");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();
    const QString other = f.dir.filePath(QStringLiteral("Qr/frSetCard2.trt"));

    { // Declined: the designer does not open.
        ReportDesigner designer(f.data, f.bindings(QStringLiteral("frSetCard")));
        f.messages.answer(Messages::No);
        QVERIFY(!designer.openTemplate(path, QStringLiteral("资产设备档案卡")));
        QVERIFY(f.messages.lastText().startsWith(QStringLiteral("报表模板“frSetCard.trt”无法读取")));
        QVERIFY(f.messages.lastText().contains(QStringLiteral("要以另一个名称新建一个报表模板吗？")));
    }
    { // The damaged file's own name is refused.
        ReportDesigner designer(f.data, f.bindings(QStringLiteral("frSetCard")));
        // The save-as prompt returns the damaged file's own path, which the designer refuses.
        designer.askSaveFile = [&](const QString&, const QString&) { return path; };
        f.messages.answer(Messages::Yes);
        QVERIFY(!designer.openTemplate(path, QStringLiteral("资产设备档案卡")));
        QCOMPARE(f.messages.lastText(),
                 QStringLiteral("无法读取的报表模板“frSetCard.trt”不会被覆盖，请换一个名称。"));
    }
    { // Accepted: a new template under the other name, saved there.
        ReportDesigner designer(f.data, f.bindings(QStringLiteral("frSetCard")));
        QString suggested;
        // Returns the other path without its .trt ending. The document's path still ends in .trt,
        // so the designer adds the extension back.
        designer.askSaveFile = [&](const QString&, const QString& proposal) {
            suggested = proposal;
            return other.chopped(4);
        };
        f.messages.answer(Messages::Yes);
        QVERIFY(designer.openTemplate(path, QStringLiteral("资产设备档案卡")));
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("frSetCard_新.trt"));
        QCOMPARE(designer.document().path(), other);
        // The new template starts with the default 210 mm paper width.
        QCOMPARE(designer.document().report().paperWidth, 210.0);
        QVERIFY(designer.save());
        QVERIFY(ReportTemplateReader().readFile(other));
        designer.reject();
    }
    // After all three attempts the damaged file is unchanged, and no backup of it was made.
    QCOMPARE(bytesOf(path), damaged);
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
}

void TestReportDesigner::grabPictures() {
    // Pictures are written only when TRSETS_GRAB_DIR names a folder; otherwise the test is
    // skipped.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    Fixture f(12);
    // Each shot gives a template, its caption, the objects to select and a band to select. A band
    // of -1 selects the objects instead.
    const QList<std::tuple<QString, QString, ReportObjectRefs, int>> shots{
        {QStringLiteral("frSetCard"), QStringLiteral("资产设备档案卡"), {{0, 4}, {0, 5}}, -1},
        {QStringLiteral("frSetList"), QStringLiteral("设备档案列表"), {}, 2},
    };
    for (const auto& [name, caption, objects, band] : shots) {
        ReportDesigner designer(f.data, f.bindings(name));
        QVERIFY(designer.openTemplate(f.path(name), caption));
        designer.resize(1280, 820);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        if (band >= 0)
            designer.canvas()->selectBand(band);
        else
            designer.canvas()->select(objects);
        QTest::qWait(50); // the panel's rows settle
        QVERIFY(designer.grab().save(out + QStringLiteral("/designer-%1.png").arg(name)));
    }
}

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"

/*
 * Drives the parts catalogue window (TfrmGoodSet) and the parts picker (TDlgGoodXz) against a
 * fresh ProgramFixture database, with parts written straight into t_goods by the Fixture. The
 * filters, keys, commands and dialogs are then worked as an operator would, and each result is
 * read back through the list browser, the grid footer, the status text, the recorded messages or
 * SQL queries. Modal dialogs are answered by whenShown, which must be armed before the step that
 * opens them, because that step blocks until the dialog closes. Printing and exporting go to files
 * in the fixture's folder and are read back with pdftotext or SheetReader.
 */
#include "app/DataModule.h"
#include "common/DataGrid.h"
#include "common/ExitQuestion.h"
#include "common/FilledComboBox.h"
#include "common/GridExporter.h"
#include "common/NumberEdit.h"
#include "db/Transaction.h"
#include "demo/DemoParts.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "parts/PartListBrowser.h"
#include "parts/PartListModel.h"
#include "parts/PartsListTarget.h"
#include "parts/TDLGgoodJTH.h"
#include "parts/TDlgGoodXz.h"
#include "parts/TfrmGoodEdit.h"
#include "parts/TfrmGoodSet.h"
#include "report/PreparedReport.h"
#include "report/ReportPreview.h"
#include "report/designer/ReportDesigner.h"
#include "report/designer/ReportFieldList.h"
#include "support/ProgramFixture.h"
#include "support/SheetReader.h"
#include "support/ui/OperatorTyping.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <random>

// The parts catalogue window and the parts picker as the operator uses them: filtering, the footer sum,
// the keys and the rights behind them, adding, editing, deleting and receiving parts through the
// window, sorting by a title, the export read back, and the picker choosing a code or adding parts each
// once per opening, and the list printed on its report template and that template designed.
class TestPartWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueFiltersAndSumsTheStock();
    void changingCommandsFollowThePartsRight();
    void emptyListRefusesEditAndMovement();
    void addReceiveAndDeleteThroughTheWindow();
    void titleClicksSortInTheList();
    void exportWritesEveryRowAsListed();
    void printAndDesignUseTheListTemplate();
    void chooseGoodReturnsTheChosenOrTheGivenCode();
    void pickGoodsAddsEachPartOncePerOpening();
    void newPartFromThePickerBecomesCurrent();
    void grabPictures();
};

namespace {

// Codes written one after another, separated by blanks.
QStringList codeList(const char* codes) {
    // Empty pieces are skipped, so doubled or trailing blanks add no empty code.
    return QString::fromLatin1(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Fixture : ProgramFixture {
    // QVERIFY in a constructor returns only from the constructor, so a failed check is recorded
    // but the test body still runs. With no rights given, the sign-in passes an empty list.
    explicit Fixture(const QString& name = QStringLiteral("admin"), const QList<int>& rights = {}) {
        QVERIFY(isValid());
        signIn(name, rights);
        loadSettings();
    }

    // Every part gets the same spec, unit and memo, with F_price1 18.5 and F_price2 15; only the
    // code, name, type, address and stock vary. The returned id is the row's last insert id.
    qint64 addPart(const QString& code, const QString& name, const QString& type, double stock,
                   const QString& address = QStringLiteral("浙江宁波")) {
        data.db().execute(
            QStringLiteral(
                "insert into t_goods(F_code, F_name, F_type, F_spec, F_unit, F_address, F_price1, "
                "F_price2, F_amount, F_mem) values(?, ?, ?, '6205-2RS', '个', ?, 18.5, 15, ?, '')"),
            {code, name, type, address, stock});
        return data.db().lastInsertId();
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) {
        return data.db().scalar(sql, params);
    }
};

// Moves the current record through every row and reads its code, so it leaves the last row
// current. A list that never loads gives {"timeout"}, which makes the comparison fail with a
// readable value.
QStringList codes(PartListBrowser& browser) {
    QStringList listed;
    if (!browser.waitUntilLoaded())
        return {QStringLiteral("timeout")};
    for (int row = 0; row < browser.count(); ++row) {
        browser.moveTo(row);
        listed << browser.currentRecord().value(QStringLiteral("F_code")).toString();
    }
    return listed;
}

// Presses the key in the window's grid as the operator does, the window active (a modal window that
// closed may have left none active).
void press(QDialog& window, Qt::Key key) {
    // Keys go to the grid's view only while the window is active, so activation is awaited first.
    // A failed wait returns from press only, and the test carries on.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.findChild<DataGrid*>()->view(), key);
}

// Lets queued filter changes run and the list land.
bool settle(PartListBrowser& browser) {
    // Filter edits are queued, so they must run before waiting for the load; otherwise the wait
    // could see the previous list.
    QCoreApplication::processEvents();
    return browser.waitUntilLoaded();
}

// Runs the action once the modal window of that type shows, then closes the window if it is still open.
template <typename Window> void whenShown(std::function<void(Window&)> act) {
    // The timer has no parent and deletes itself once it finds the window. It polls every 10 ms
    // because the caller is blocked in the dialog's own event loop.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // Only a modal widget of the requested type triggers the action; any other modal window is
        // ignored and polling goes on.
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll->stop();
        poll->deleteLater();
        act(*window);
        // A step that failed to close the window must not leave the test waiting.
        if (window->isVisible())
            window->reject();
    });
    poll->start();
}

class RecordingTarget : public PartsListTarget {
public:
    // Takes every part offered and always reports success, so the test sees exactly what the
    // picker sent.
    bool appendPart(const CatalogPart& part) override {
        parts << part;
        return true;
    }
    QList<CatalogPart> parts;
};

} // namespace

// Stocks 5, 12 and 2.5 give a footer sum of 19.5. The search "a1" also matches B-200 through its
// address 上海A1厂, so the match is not case-sensitive and covers the address. The category 机械
// matches both 机械配件 and 机械. With the search cleared, A1-100 and C-300 remain: 5 + 2.5 = 7.5.
void TestPartWindows::catalogueFiltersAndSumsTheStock() {
    Fixture f;
    f.addPart(QStringLiteral("A1-100"), QStringLiteral("深沟球轴承"), QStringLiteral("机械配件"), 5);
    f.addPart(QStringLiteral("B-200"), QStringLiteral("交流接触器"), QStringLiteral("电气配件"), 12,
              QStringLiteral("上海A1厂"));
    f.addPart(QStringLiteral("C-300"), QStringLiteral("密封圈"), QStringLiteral("机械"), 2.5);
    TfrmGoodSet window(f.data);
    window.show();
    PartListBrowser& browser = *window.browser();
    QVERIFY(settle(browser));
    QCOMPARE(window.statusText(2), QStringLiteral("记录数：3"));
    DataGrid* grid = browser.grid();
    QCOMPARE(grid->footerText(grid->columnOfField(QStringLiteral("F_code"))), QStringLiteral("合  计"));
    QCOMPARE(grid->footerText(grid->columnOfField(QStringLiteral("F_amount"))).toDouble(), 19.5);

    OperatorTyping::replace(window.searchBox(), QStringLiteral("a1"));
    QVERIFY(settle(browser));
    QCOMPARE(codes(browser), codeList("A1-100 B-200"));
    window.categoryBox()->setEditText(QStringLiteral("机械"));
    QVERIFY(settle(browser));
    QCOMPARE(codes(browser), codeList("A1-100"));
    QCOMPARE(window.statusText(2), QStringLiteral("记录数：1"));
    window.searchBox()->clear();
    QVERIFY(settle(browser));
    QCOMPARE(codes(browser), codeList("A1-100 C-300"));
    QCOMPARE(grid->footerText(grid->columnOfField(QStringLiteral("F_amount"))).toDouble(), 7.5);
    QVERIFY(f.messages.texts().isEmpty());

    // Escape asks the exit question. Answering No must leave the window open, and exactly one
    // question is asked.
    f.messages.answer(Messages::No);
    QTest::keyClick(grid->view(), Qt::Key_Escape);
    QCOMPARE(f.messages.texts(), QStringList{ExitQuestion::text(QStringLiteral("配件资料管理"))});
    QVERIFY(window.isVisible());
}

// The commands that change the store are there only for an operator holding the parts right; their keys
// do nothing without it.
void TestPartWindows::changingCommandsFollowThePartsRight() {
    // Runs once without rights and once with right 212; command visibility, the F3 outcome and the
    // picker's add button must all match that flag. Export stays visible either way.
    for (const bool holds : {false, true}) {
        Fixture f(QStringLiteral("张三"), holds ? QList<int>{212} : QList<int>{});
        TfrmGoodSet window(f.data);
        window.show();
        QVERIFY(settle(*window.browser()));
        for (TfrmGoodSet::Command which :
             {TfrmGoodSet::Movement, TfrmGoodSet::Add, TfrmGoodSet::Edit, TfrmGoodSet::Delete})
            QCOMPARE(window.command(which)->isVisible(), holds);
        QVERIFY(window.command(TfrmGoodSet::Export)->isVisible());
        // The list is empty here, so holding the right makes F3 show the empty-list edit message,
        // while lacking it makes F3 silent.
        press(window, Qt::Key_F3);
        QCOMPARE(f.messages.texts(), holds ? QStringList{TfrmGoodSet::emptyEditText()} : QStringList{});

        TDlgGoodXz picker(f.data);
        picker.start(nullptr);
        picker.show();
        QCOMPARE(picker.addButton()->isVisible(), holds);
    }
}

// On an empty list, F3 and F5 each raise one error-kind message and F4 raises nothing. The
// messages are cleared before each key so that each comparison sees only that key's result.
void TestPartWindows::emptyListRefusesEditAndMovement() {
    Fixture f;
    TfrmGoodSet window(f.data);
    window.show();
    QVERIFY(settle(*window.browser()));
    for (const auto& [key, text] : {std::pair{Qt::Key_F3, TfrmGoodSet::emptyEditText()},
                                    std::pair{Qt::Key_F5, TfrmGoodSet::emptyMovementText()}}) {
        f.messages.clear();
        press(window, key);
        QCOMPARE(f.messages.texts(), QStringList{text});
        QCOMPARE(f.messages.shown().first().kind, Messages::Error);
    }
    f.messages.clear();
    press(window, Qt::Key_F4);
    QVERIFY(f.messages.texts().isEmpty());
}

// F2 adds a part that becomes current and counted; F5 receives stock the list shows at once; F4 asks
// and deletes only on yes.
void TestPartWindows::addReceiveAndDeleteThroughTheWindow() {
    Fixture f;
    f.addPart(QStringLiteral("B-200"), QStringLiteral("交流接触器"), QStringLiteral("电气配件"), 12);
    f.addPart(QStringLiteral("D-400"), QStringLiteral("保险丝"), QStringLiteral("电气配件"), 7);
    TfrmGoodSet window(f.data);
    window.show();
    PartListBrowser& browser = *window.browser();
    QVERIFY(settle(browser));

    // The form is filled and saved inside the modal loop that F2 opens below; it has to be armed
    // before the key press.
    whenShown<TfrmGoodEdit>([](TfrmGoodEdit& form) {
        form.categoryBox()->setEditText(QStringLiteral("机械配件"));
        form.codeBox()->setText(QStringLiteral("C-300"));
        form.nameBox()->setText(QStringLiteral("密封圈"));
        form.issuePriceBox()->setValue(4);
        form.purchasePriceBox()->setValue(3);
        form.stockBox()->setValue(3);
        form.save();
    });
    press(window, Qt::Key_F2);
    QVERIFY(settle(browser));
    QCOMPARE(browser.currentRecord().value(QStringLiteral("F_code")).toString(), QStringLiteral("C-300"));
    QCOMPARE(window.statusText(2), QStringLiteral("记录数：3"));

    // Receiving 5 on C-300, whose stock was 3, must show 8 at once and write one t_GoodJTHrec row
    // with F_OperFlag 1 and amount 5.
    whenShown<TDLGgoodJTH>([](TDLGgoodJTH& dialog) {
        dialog.quantityBox()->setValue(5);
        dialog.save();
    });
    press(window, Qt::Key_F5);
    QVERIFY(settle(browser));
    QCOMPARE(browser.currentRecord().value(QStringLiteral("F_code")).toString(), QStringLiteral("C-300"));
    QCOMPARE(browser.currentRecord().value(QStringLiteral("F_amount")).toDouble(), 8.0);
    QCOMPARE(f.value(QStringLiteral("select count(*) from t_GoodJTHrec where F_GoodCode = 'C-300' and "
                                    "F_OperFlag = 1 and F_amount = 5"))
                 .toInt(),
             1);

    // The first F4 is answered No, so the question text is checked and the three rows remain.
    f.messages.clear();
    f.messages.answer(Messages::No);
    press(window, Qt::Key_F4);
    QCOMPARE(f.messages.texts(), QStringList{TfrmGoodSet::deleteQuestion(QStringLiteral("密封圈"))});
    QCOMPARE(f.messages.texts().first(), QStringLiteral("真的要删除当前配件 \"密封圈\"？"));
    QVERIFY(settle(browser));
    QCOMPARE(browser.count(), 3);
    // The second F4 removes C-300. Its receipt row in t_GoodJTHrec stays, so the count is still 1.
    press(window, Qt::Key_F4);
    QVERIFY(settle(browser));
    QCOMPARE(codes(browser), codeList("B-200 D-400"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from t_GoodJTHrec")).toInt(), 1);
}

// Each click on a title sorts ascending, then descending, in the list's query; the remarks never sort.
void TestPartWindows::titleClicksSortInTheList() {
    // Stocks A-1 5, B-2 1 and C-3 9 give B-2 A-1 C-3 ascending and C-3 A-1 B-2 on the second
    // click. Clicking the memo title changes neither the order nor the F_amount DESC clause.
    Fixture f;
    f.addPart(QStringLiteral("A-1"), QStringLiteral("甲"), QStringLiteral("机械配件"), 5);
    f.addPart(QStringLiteral("B-2"), QStringLiteral("乙"), QStringLiteral("机械配件"), 1);
    f.addPart(QStringLiteral("C-3"), QStringLiteral("丙"), QStringLiteral("机械配件"), 9);
    TfrmGoodSet window(f.data);
    window.show();
    PartListBrowser& browser = *window.browser();
    QVERIFY(settle(browser));
    DataGrid* grid = browser.grid();
    const int stock = grid->columnOfField(QStringLiteral("F_amount"));
    Q_EMIT grid->titleClicked(stock);
    QCOMPARE(codes(browser), codeList("B-2 A-1 C-3"));
    QCOMPARE(grid->sortMarker(stock), std::optional<Qt::SortOrder>(Qt::AscendingOrder));
    Q_EMIT grid->titleClicked(stock);
    QCOMPARE(codes(browser), codeList("C-3 A-1 B-2"));
    const int memo = grid->columnOfField(QStringLiteral("F_mem"));
    Q_EMIT grid->titleClicked(memo);
    QCOMPARE(codes(browser), codeList("C-3 A-1 B-2"));
    QVERIFY(browser.model()->orderBy().contains(QStringLiteral("F_amount DESC")));
}

// "导出" writes every part the list holds, filtered and in the list's order.
void TestPartWindows::exportWritesEveryRowAsListed() {
    Fixture f;
    // 450 inserts run in one transaction. Parts with i % 3 == 0 (150 of them) are 电气配件, which
    // leaves 300 机械配件 parts with codes P0001, P0002, P0004 and so on, each with stock i % 17.
    Transaction transaction(f.data.db());
    for (int i = 0; i < 450; ++i)
        f.addPart(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("轴承"),
                  i % 3 == 0 ? QStringLiteral("电气配件") : QStringLiteral("机械配件"), i % 17);
    QVERIFY(transaction.commit());
    TfrmGoodSet window(f.data);
    window.show();
    PartListBrowser& browser = *window.browser();
    QVERIFY(settle(browser));
    window.categoryBox()->setEditText(QStringLiteral("机械"));
    QVERIFY(settle(browser));
    // Sorting by stock makes the sheet's order differ from insert order, so the check proves the
    // export follows the list's query.
    Q_EMIT browser.grid()->titleClicked(browser.grid()->columnOfField(QStringLiteral("F_amount")));
    QVERIFY(settle(browser));
    QCOMPARE(browser.count(), 300);
    const QStringList listed = codes(browser);

    QString written;
    // The exporter is pointed at the fixture folder, and its opener records the written path
    // instead of opening the file.
    window.configureExport = [&](GridExporter& exporter) {
        exporter.setFolder(f.dir.path());
        exporter.setOpener([&written](const QString& path) {
            written = path;
            return true;
        });
    };
    window.exportList();
    QVERIFY(f.messages.texts().isEmpty());
    const SheetReader sheet(written);
    QVERIFY(sheet.isValid());
    QCOMPARE(sheet.sheetName(), QStringLiteral("配件资料统计列表"));
    QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("编号"));
    // Row 1 holds the titles, so list row n is sheet row n + 2. The sheet must also end right
    // after the last listed code.
    for (int row = 0; row < listed.size(); ++row)
        QCOMPARE(sheet.cell(QStringLiteral("A%1").arg(row + 2)).text, listed.at(row));
    QVERIFY(!sheet.has(QStringLiteral("A%1").arg(listed.size() + 2)));
}

// "打印" prints the list as filtered on the template 配件列表 and nothing for an empty list; "设置"
// opens the designer on that template with the list's fields, for an operator holding the report
// design right only.
void TestPartWindows::printAndDesignUseTheListTemplate() {
    // With an empty list, print must show no preview and no message whether or not right 302 is
    // held; only the Design command's visibility changes.
    for (const bool designs : {false, true}) {
        Fixture f(QStringLiteral("张三"), designs ? QList<int>{302} : QList<int>{});
        TfrmGoodSet window(f.data);
        window.show();
        QVERIFY(settle(*window.browser()));
        QCOMPARE(window.command(TfrmGoodSet::Design)->isVisible(), designs);
        int previews = 0;
        window.showPreview = [&](ReportPreview&) { ++previews; };
        window.print();
        QCOMPARE(previews, 0);
        QVERIFY(f.messages.texts().isEmpty());
    }

    Fixture f;
    f.addPart(QStringLiteral("A1-100"), QStringLiteral("轴承"), QStringLiteral("机械配件"), 4);
    f.addPart(QStringLiteral("B-200"), QStringLiteral("继电器"), QStringLiteral("电气配件"), 2);
    f.addPart(QStringLiteral("C-300"), QStringLiteral("齿轮"), QStringLiteral("机械配件"), 3.5);
    TfrmGoodSet window(f.data);
    window.show();
    QVERIFY(settle(*window.browser()));
    window.categoryBox()->setEditText(QStringLiteral("机械"));
    QVERIFY(settle(*window.browser()));
    const QString pdf = f.dir.filePath(QStringLiteral("parts.pdf"));
    // The preview hook writes a PDF instead of showing a window. pdftotext output is normalized
    // with NFKC so that width variants in the extracted text compare as plain characters.
    window.showPreview = [&](ReportPreview& preview) { QVERIFY(preview.writePdf(pdf)); };
    window.print();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QVERIFY2(printed.contains(QStringLiteral("A1-100")) && printed.contains(QStringLiteral("C-300")),
             qPrintable(printed));
    QVERIFY(!printed.contains(QStringLiteral("B-200")));

    QString title;
    QStringList fields;
    // Starts at -1 so that a designer that never opens fails the comparison with 0.
    int faults = -1;
    whenShown<ReportDesigner>([&](ReportDesigner& designer) {
        title = designer.windowTitle();
        faults = designer.faultCount();
        // The first top-level item of the field list is taken as the data set, and its children as
        // the field names. A missing item leaves the list empty.
        const QTreeWidgetItem* dataSet = designer.fieldList()->topLevelItem(0);
        for (int i = 0; dataSet && i < dataSet->childCount(); ++i)
            fields << dataSet->child(i)->text(0);
    });
    window.command(TfrmGoodSet::Design)->trigger();
    QCOMPARE(title, QStringLiteral("报表设计 - 配件列表（frGoodList.trt）"));
    QVERIFY(fields.contains(QStringLiteral("F_code"), Qt::CaseInsensitive));
    QCOMPARE(faults, 0);
    QVERIFY(f.messages.texts().isEmpty());
}

// ChooseGood returns the given code when the picker closes, or when OK is pressed on an empty
// search result. It returns the current row's code when OK is pressed on a row: row 1 of A-1 and
// B-2 is B-2.
void TestPartWindows::chooseGoodReturnsTheChosenOrTheGivenCode() {
    Fixture f;
    f.addPart(QStringLiteral("A-1"), QStringLiteral("甲"), QStringLiteral("机械配件"), 5);
    f.addPart(QStringLiteral("B-2"), QStringLiteral("乙"), QStringLiteral("机械配件"), 1);
    {
        TDlgGoodXz picker(f.data);
        whenShown<TDlgGoodXz>([](TDlgGoodXz& shown) {
            shown.browser()->waitUntilLoaded();
            shown.closeButton()->click();
        });
        QCOMPARE(picker.ChooseGood(QStringLiteral("typed")), QStringLiteral("typed"));
    }
    {
        TDlgGoodXz picker(f.data);
        whenShown<TDlgGoodXz>([](TDlgGoodXz& shown) {
            shown.browser()->waitUntilLoaded();
            shown.browser()->moveTo(1);
            shown.okButton()->click();
        });
        QCOMPARE(picker.ChooseGood(QStringLiteral("typed")), QStringLiteral("B-2"));
    }
    {
        TDlgGoodXz picker(f.data);
        whenShown<TDlgGoodXz>([](TDlgGoodXz& shown) {
            OperatorTyping::replace(shown.searchBox(), QStringLiteral("无此配件"));
            shown.queryButton()->click();
            shown.browser()->waitUntilLoaded();
            shown.okButton()->click();
        });
        QCOMPARE(picker.ChooseGood(QStringLiteral("typed")), QStringLiteral("typed"));
    }
    // A form taking the part's values is left as it was when the picker is closed without a choice.
    whenShown<TDlgGoodXz>([](TDlgGoodXz& shown) { shown.closeButton()->click(); });
    // The static choosePart returns an empty string on close and the double-clicked row's code
    // otherwise.
    QCOMPARE(TDlgGoodXz::choosePart(f.data, QStringLiteral("A-1"), nullptr), QString());
    whenShown<TDlgGoodXz>([](TDlgGoodXz& shown) {
        shown.browser()->waitUntilLoaded();
        shown.browser()->moveTo(1);
        Q_EMIT shown.browser()->grid()->rowDoubleClicked(1);
    });
    QCOMPARE(TDlgGoodXz::choosePart(f.data, QStringLiteral("A-1"), nullptr), QStringLiteral("B-2"));
}

// Each part goes to the target once per opening, with quantity 1 and its issue price; the picker keeps
// what it added to itself, so another picker still offers the part.
void TestPartWindows::pickGoodsAddsEachPartOncePerOpening() {
    Fixture f;
    f.addPart(QStringLiteral("A-1"), QStringLiteral("甲"), QStringLiteral("机械配件"), 5);
    f.addPart(QStringLiteral("B-2"), QStringLiteral("乙"), QStringLiteral("电气配件"), 1);
    RecordingTarget target;
    TDlgGoodXz picker(f.data);
    picker.start(&target);
    picker.show();
    QVERIFY(settle(*picker.browser()));
    // The first pick of A-1 succeeds and sends code, name, type and price 18.5, the F_price1 that
    // addPart writes. Once the list is read again, A-1 is gone from it.
    QVERIFY(picker.pickCurrent());
    // A second add of the row still shown (the list not yet read again) adds nothing.
    QVERIFY(!picker.pickCurrent());
    QCOMPARE(target.parts.size(), 1);
    const CatalogPart& part = target.parts.first();
    QCOMPARE(part.code, QStringLiteral("A-1"));
    QCOMPARE(part.name, QStringLiteral("甲"));
    QCOMPARE(part.type, QStringLiteral("机械配件"));
    QCOMPARE(part.price, 18.5);
    QVERIFY(settle(*picker.browser()));
    QCOMPARE(codes(*picker.browser()), codeList("B-2"));

    // "查询" keeps the parts added out.
    picker.queryButton()->click();
    QVERIFY(settle(*picker.browser()));
    QCOMPARE(codes(*picker.browser()), codeList("B-2"));
    // The added parts are kept out of the list without any rows in tempCode.
    QVERIFY(f.value(QStringLiteral("select count(*) from tempCode")).toInt() == 0);

    // A second picker over the same database still lists both parts, so the exclusion belongs to
    // the first picker alone.
    RecordingTarget other;
    TDlgGoodXz second(f.data);
    second.start(&other);
    QVERIFY(settle(*second.browser()));
    QCOMPARE(codes(*second.browser()), codeList("A-1 B-2"));

    // The next opening offers every part again.
    picker.start(&target);
    QVERIFY(settle(*picker.browser()));
    QCOMPARE(codes(*picker.browser()), codeList("A-1 B-2"));
}

// "新增配件" adds through the edit form in its picker mode; the new part is listed and current. The
// picker's stored layout is loaded when it opens.
void TestPartWindows::newPartFromThePickerBecomesCurrent() {
    Fixture f;
    f.addPart(QStringLiteral("A-1"), QStringLiteral("甲"), QStringLiteral("机械配件"), 5);
    f.addPart(QStringLiteral("C-3"), QStringLiteral("丙"), QStringLiteral("机械配件"), 5);
    // The designed layout is saved with its last column hidden; the picker must show that column
    // hidden once it opens.
    GridColumns layout = GridLayoutCatalog::designed(QStringLiteral("dlggoodxz"));
    layout.last().visible = false;
    GridLayoutStore(f.data.services()).save(QStringLiteral("dlggoodxz"), layout);

    TDlgGoodXz picker(f.data);
    picker.start(nullptr);
    picker.show();
    QVERIFY(settle(*picker.browser()));
    QVERIFY(!picker.browser()->grid()->columns().last().visible);

    // The add button opens the edit form titled for a new part. After saving, the picker holds
    // three rows, with B-2 current.
    whenShown<TfrmGoodEdit>([](TfrmGoodEdit& form) {
        QCOMPARE(form.windowTitle(), QStringLiteral("配件资料 - 新增"));
        form.categoryBox()->setEditText(QStringLiteral("机械配件"));
        form.codeBox()->setText(QStringLiteral("B-2"));
        form.nameBox()->setText(QStringLiteral("乙"));
        form.issuePriceBox()->setValue(6);
        form.purchasePriceBox()->setValue(5);
        form.save();
    });
    picker.addButton()->click();
    QVERIFY(settle(*picker.browser()));
    QCOMPARE(picker.browser()->count(), 3);
    QCOMPARE(picker.currentCode(), QStringLiteral("B-2"));
}

void TestPartWindows::grabPictures() {
    // Runs only when TRSETS_GRAB_DIR is set; the pictures go into that folder, which is created if
    // missing.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    Fixture f;
    {
        Transaction transaction(f.data.db());
        // A fixed seed makes the demo parts the same on every run, so the pictures can be
        // compared.
        std::mt19937_64 random(7);
        DemoParts demo(f.data.db(), random);
        QVERIFY2(demo.fill(400, 2000), qPrintable(demo.lastError()));
        QVERIFY(transaction.commit());
    }
    {
        TfrmGoodSet window(f.data);
        window.show();
        QVERIFY(settle(*window.browser()));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(out + QStringLiteral("/parts-catalogue.png")));
    }
    TDlgGoodXz picker(f.data);
    picker.start(nullptr);
    picker.show();
    OperatorTyping::replace(picker.searchBox(), QStringLiteral("轴承"));
    picker.queryButton()->click();
    QVERIFY(settle(*picker.browser()));
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QVERIFY(picker.grab().save(out + QStringLiteral("/parts-picker.png")));
}

QTEST_MAIN(TestPartWindows)
#include "tst_partwindows.moc"

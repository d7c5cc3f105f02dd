/*
 * Drives a DetailArea the way an operator would and checks what it lists, which commands it shows
 * and what it writes to the database. Each test builds a Fixture that signs an operator in with
 * chosen rights, pins the clock, creates the area with its own CommandRegistry, and then applies
 * the rights to those commands. Rows are inserted with plain SQL and made current with show(). A
 * tab is then chosen, and commands run either directly on the area or through the registry.
 * Answers to questions are scripted on the fixture's messages before the call that asks them, and
 * modal forms are handled by callbacks that whenShown registers before the call that opens them.
 */
#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "common/DataGrid.h"
#include "common/GridExporter.h"
#include "common/NumberEdit.h"
#include "common/TFrmDispFieldXZ.h"
#include "common/TfrmRowArrangeGl.h"
#include "db/RecordSet.h"
#include "demo/DemoData.h"
#include "details/DetailEditForm.h"
#include "details/PartsUsedList.h"
#include "details/PictureCommands.h"
#include "details/TfrmFileRecEdit.h"
#include "details/TfrmSETrecEdit.h"
#include "events/EventEditDialog.h"
#include "grid/RecordSetModel.h"
#include "main/DetailArea.h"
#include "main/DetailGridPage.h"
#include "main/EquipmentBrowser.h"
#include "main/PictureView.h"
#include "main/TFrmMain.h"
#include "operators/RightsApplier.h"
#include "parts/PartListBrowser.h"
#include "parts/TDlgGoodXz.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"
#include "support/SheetReader.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/ModalStep.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The detail area below the equipment list as the operator uses it: the tabs follow the current item,
// the commands show by tab and rights, deletes ask first, approval toggles, pictures show as
// thumbnails, and the accessory and document forms open over the tab's list.
class TestDetailArea : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each slot ending in _data fills the table that its matching test reads with QFETCH, and
    // QtTest runs that test once per row added with newRow.
    void listsFollowTheCurrentItem_data();
    void listsFollowTheCurrentItem();
    void onlyTheShownListIsReadAtOnce();
    void commandsShowByTabAndRights_data();
    void commandsShowByTabAndRights();
    void rightsAreReadAgainWhenATabIsChosen();
    void refusalsOnEmptyListsAndWithoutItem_data();
    void refusalsOnEmptyListsAndWithoutItem();
    void deletesAskFirst_data();
    void deletesAskFirst();
    void maintenanceDeleteTakesItsGroupAndParts();
    void approvalTogglesAndGuardsTheChange();
    void remarksTabShowsTheItemsRemarks();
    void thumbnailsShowReadablePicturesAndOfferDamagedOnes();
    void picturesOutsideTheImagesFolderShowAsMissingAndOnlyTheirRowIsRemoved();
    void pictureCommandsRebuildTheView();
    void formsOpenOverTheTabsList();
    void sortFieldsAndLayoutOfEachGrid_data();
    void sortFieldsAndLayoutOfEachGrid();
    void exportWritesTheSheetOfTheTab_data();
    void exportWritesTheSheetOfTheTab();
    void partsListFollowsOrHoldsForTheDialogs();
    void grabDetailArea();
};

namespace {

// The area's commands and the object names of their actions.
const QList<QPair<CommandId, QString>>& actionNames() {
    // The list is a function-local static, so it is built on the first call. Its order is the
    // order in which visibleActions reports ids, so the expected lists in
    // commandsShowByTabAndRights_data must follow it: QCOMPARE on a QList is order-sensitive.
    static const QList<QPair<CommandId, QString>> names{
        {CommandId::DetailAdd, QStringLiteral("detailAdd")},
        {CommandId::DetailModify, QStringLiteral("detailModify")},
        {CommandId::DetailDelete, QStringLiteral("detailDelete")},
        {CommandId::DetailRename, QStringLiteral("detailRename")},
        {CommandId::DetailSort, QStringLiteral("detailSort")},
        {CommandId::DetailChooseFields, QStringLiteral("detailChooseFields")},
        {CommandId::DetailSaveGrid, QStringLiteral("detailSaveGrid")},
        {CommandId::DetailExport, QStringLiteral("detailExport")},
        {CommandId::DetailApprove, QStringLiteral("detailApprove")}};
    return names;
}

// The parts of an area, found as the operator sees them.
template <typename Widget> Widget* part(const QWidget& area, const QString& name) {
    // findChild searches all descendants, so a name only needs to be unique below the area. A
    // missing part stops the test at Q_ASSERT in builds where it is active; otherwise nullptr
    // comes back.
    auto* widget = area.findChild<Widget*>(name);
    Q_ASSERT(widget);
    return widget;
}

DetailGridPage* gridOf(const QWidget& area, int tab) {
    // Grid pages are named by their tab index, so tab 5 is found as detailGrid5.
    return part<DetailGridPage>(area, QStringLiteral("detailGrid%1").arg(tab));
}

// A detail area with its own command registry, for the operator with those rights.
struct Fixture : ProgramFixture {
    // This registry is separate from any main window, so triggering commands and checking
    // visibility only reach this area's actions.
    CommandRegistry commands;
    // The area is held by pointer so the constructor body can sign in and pin the clock before the
    // area is built.
    std::unique_ptr<DetailArea> area;

    // The default operator is admin with no listed rights; the commandsShowByTabAndRights rows
    // show admin seeing commands with an empty list, while a clerk needs numbers granted.
    explicit Fixture(const QString& operatorName = QStringLiteral("admin"), const QList<int>& rights = {}) {
        signIn(operatorName, rights);
        // A pinned clock lets the approval test compare the stamped date against a known string.
        data.clock().fix(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        area = std::make_unique<DetailArea>(data, commands);
        // Rights are applied after the area is created, so the area's commands already sit in the
        // registry that RightsApplier works on.
        RightsApplier::apply(data.services(), commands);
    }
    qint64 addItem(const QString& code, const QString& memo = {}) {
        // The item's name is built from a fixed prefix plus the code, so codes A and B give
        // distinct names without extra arguments.
        data.db().execute(QStringLiteral("insert into SETs(F_code, F_name, F_memo2) values(?, ?, ?)"),
                          {code, QStringLiteral("设备") + code, memo});
        const qint64 id = data.db().lastInsertId();
        // F_mainID can only point at the item's own id once that id is known, so it takes a second
        // statement after lastInsertId. Every item made here is therefore its own main record.
        data.db().execute(QStringLiteral("update SETs set F_mainID = F_ID where F_ID = ?"), {id});
        return id;
    }
    // Makes id current together with the record that item(id) returns, as choosing a row in the
    // equipment list would.
    void show(qint64 id) { area->setCurrentItem(id, item(id)); }
    // On failure, QVERIFY returns from this helper only. The test is marked failed, but the caller
    // carries on past the insert.
    void insert(const QString& sql, const QVariantList& values) { QVERIFY(data.db().execute(sql, values)); }
    int rows(const QString& sql, const QVariantList& params = {}) {
        // The value is the first column of the first row converted to int, which suits the
        // count(*) queries used throughout.
        return data.db().scalar(sql, params).toInt();
    }
    DetailGridPage* grid(int tab) const { return gridOf(*area, tab); }
    PictureView* pictureView() const { return part<PictureView>(*area, QStringLiteral("detailPictures")); }
    QToolBar* toolBar() const { return part<QToolBar>(*area, QStringLiteral("detailToolBar")); }
    // The rows the tab lists: the thumbnails of the pictures, else the grid's rows.
    int listed(int tab) const {
        // A picture tab counts thumbnails in the PictureView, so a row whose file is missing or
        // unreadable does not count even though its database row exists.
        return tab == DetailTab::Pictures ? pictureView()->count() : grid(tab)->records().rowCount();
    }
    QAction* action(CommandId id) const {
        // Maps id to its object name through actionNames, then finds that QAction under the area.
        // Ids not in the list give nullptr.
        for (const auto& [command, name] : actionNames()) {
            if (command == id)
                return part<QAction>(*area, name);
        }
        return nullptr;
    }
    QList<CommandId> visibleActions() const {
        QList<CommandId> ids;
        for (const auto& [id, name] : actionNames()) {
            // Uses QAction::isVisible, the action's own flag, so the result does not depend on
            // whether the area itself was ever shown.
            if (action(id)->isVisible())
                ids << id;
        }
        return ids;
    }
    // content picks what lands on disk. The default null QByteArray writes a real 120x60 image. An
    // empty but non-null array writes nothing, so the row names a file that does not exist. Any
    // other bytes are written as they are, which can give a file that does not decode. For
    // example, QByteArray("") leaves no file at all.
    QString addPicture(qint64 item, const QString& name, const QString& fileName,
                       const QByteArray& content = {}) {
        // mkpath succeeds when the folder already exists, so repeated pictures share one folder.
        QDir().mkpath(folder.imagesFolder());
        const QString path = QDir(folder.imagesFolder()).filePath(fileName);
        if (content.isNull()) {
            QImage image(120, 60, QImage::Format_RGB32);
            image.fill(QColor(40, 120, 200));
            // QImage::save picks the format from the file's suffix, here PNG for front.png.
            image.save(path);
        } else if (!content.isEmpty()) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(content);
        }
        // The row is inserted whether or not a file was written. It stores the full path and the
        // suffix with a dot, so broken.JPG is stored as .JPG with its case kept.
        data.db().execute(
            QStringLiteral("insert into t_imageREC(F_mainID, F_FileName, F_imagePath, F_FileExt) "
                           "values(?, ?, ?, ?)"),
            {item, name, path, QLatin1Char('.') + QFileInfo(fileName).suffix()});
        return path;
    }
};

// A statement adding a row of the tab's list for an item, with one text of the row.
QString rowInsert(int tab) {
    // Every statement binds the item id first and one text second. The text goes to the column the
    // tab's delete question names and the sort test orders by, so one list of values serves all
    // the tests.
    switch (tab) {
    case DetailTab::Accessories:
        return QStringLiteral("insert into t_SetREC(F_mainID, F_name) values(?, ?)");
    case DetailTab::Pictures:
        return QStringLiteral("insert into t_imageREC(F_mainID, F_FileName) values(?, ?)");
    case DetailTab::Documents:
        return QStringLiteral("insert into t_fileREC(F_mainID, F_FileName) values(?, ?)");
    case DetailTab::Changes:
        // A change row starts with an empty approver and this set approval date. The approval test
        // expects exactly these values back after an undo.
        return QStringLiteral("insert into T_BGrec(F_setID, F_BGitem, F_PZemp, F_PZdate) values(?, ?, '', "
                              "'1900-08-14')");
    case DetailTab::Maintenance:
        // Maintenance and repair rows made here all share group 9 in F_mainID.
        return QStringLiteral("insert into T_BYmain(F_setID, F_name, F_mainID) values(?, ?, 9)");
    case DetailTab::Repairs:
        return QStringLiteral("insert into T_WXmain(F_setID, F_WXtype, F_mainID) values(?, ?, 9)");
    default:
        // The default branch serves the accidents tab, index 7, and any other index, all into
        // T_SGrec.
        return QStringLiteral("insert into T_SGrec(F_SETid, F_SGtype) values(?, ?)");
    }
}

} // namespace

void TestDetailArea::listsFollowTheCurrentItem_data() {
    QTest::addColumn<int>("tab");
    // Tab 3 is skipped: it is the remarks tab, which shows the item's remarks text rather than
    // rows.
    for (int tab : {0, 1, 2, 4, 5, 6, 7})
        QTest::newRow(qPrintable(DetailTab::at(tab).caption)) << tab;
}

void TestDetailArea::listsFollowTheCurrentItem() {
    QFETCH(int, tab);
    Fixture f;
    const qint64 first = f.addItem(QStringLiteral("A"));
    const qint64 second = f.addItem(QStringLiteral("B"));
    for (const QString& text : {QStringLiteral("一"), QStringLiteral("二")})
        f.insert(rowInsert(tab), {first, text});
    f.insert(rowInsert(tab), {second, QStringLiteral("三")});

    // The tab is chosen before any item is current, so the first count checks the list when
    // nothing is shown.
    f.area->chooseTab(tab);
    QCOMPARE(f.listed(tab), 0);
    // first has two rows and second has one. Each switch must therefore re-read the list rather
    // than add to it.
    f.show(first);
    QCOMPARE(f.listed(tab), 2);
    f.show(second);
    QCOMPARE(f.listed(tab), 1);
    // Id 0 with an empty record clears the current item. The list must empty without any message
    // being shown.
    f.area->setCurrentItem(0, {});
    QCOMPARE(f.listed(tab), 0);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestDetailArea::onlyTheShownListIsReadAtOnce() {
    Fixture f;
    const qint64 first = f.addItem(QStringLiteral("A"));
    const qint64 second = f.addItem(QStringLiteral("B"));
    // second gets two rows of each kind and first gets one, so each count tells which item a list
    // was last read for.
    for (const qint64 item : {first, second, second}) {
        f.insert(rowInsert(DetailTab::Repairs), {item, QStringLiteral("大修")});
        f.insert(rowInsert(DetailTab::Accessories), {item, QStringLiteral("轴承")});
    }

    // The area starts on the accessories tab, so only that list is read. Repairs stays empty until
    // its tab is chosen.
    f.show(first);
    QCOMPARE(f.listed(DetailTab::Accessories), 1);
    QCOMPARE(f.listed(DetailTab::Repairs), 0);
    auto* navigation = part<QListWidget>(*f.area, QStringLiteral("detailNavigation"));
    auto* tabs = part<QTabWidget>(*f.area, QStringLiteral("detailTabs"));
    // Changing the navigation row switches the tab widget as well, and choosing a tab reads its
    // list for the current item.
    navigation->setCurrentRow(DetailTab::Repairs);
    QCOMPARE(f.area->currentTab(), int(DetailTab::Repairs));
    QCOMPARE(tabs->currentIndex(), int(DetailTab::Repairs));
    QCOMPARE(f.listed(DetailTab::Repairs), 1);

    // Only the shown repairs list is re-read for second. Accessories keeps first's single row
    // until its tab is chosen again.
    f.show(second);
    QCOMPARE(f.listed(DetailTab::Repairs), 2);
    QCOMPARE(f.listed(DetailTab::Accessories), 1);
    // The link also runs the other way: the tab widget moves the navigation row.
    tabs->setCurrentIndex(DetailTab::Accessories);
    QCOMPARE(navigation->currentRow(), int(DetailTab::Accessories));
    QCOMPARE(f.listed(DetailTab::Accessories), 2);
}

void TestDetailArea::commandsShowByTabAndRights_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("withChange");
    QTest::addColumn<QList<CommandId>>("visible");
    QTest::addColumn<bool>("toolBar");
    const QString admin = QStringLiteral("admin");
    const QString clerk = QStringLiteral("clerk");
    const CommandId add = CommandId::DetailAdd, modify = CommandId::DetailModify,
                    remove = CommandId::DetailDelete, rename = CommandId::DetailRename,
                    sort = CommandId::DetailSort, fields = CommandId::DetailChooseFields,
                    save = CommandId::DetailSaveGrid, exportId = CommandId::DetailExport,
                    approve = CommandId::DetailApprove;
    // These are the commands a grid tab offers to admin. In these rows rename appears only on
    // pictures, and approve only on changes.
    const QList<CommandId> gridCommands{add, modify, remove, sort, fields, save, exportId};
    // This is an alias, not a copy: event tabs expect exactly the grid commands, plus approve on
    // changes when a change row exists.
    const QList<CommandId>& eventCommands = gridCommands;

    QTest::newRow("admin accessories") << admin << QList<int>{} << 0 << false << gridCommands << true;
    QTest::newRow("admin pictures") << admin << QList<int>{} << 1 << false
                                    << QList<CommandId>{add, modify, remove, rename} << true;
    QTest::newRow("admin documents") << admin << QList<int>{} << 2 << false << gridCommands << true;
    // toolBar is false only for remarks. Its commands still count as visible, but the toolbar that
    // holds them is hidden.
    QTest::newRow("admin remarks") << admin << QList<int>{} << 3 << false << gridCommands << false;
    QTest::newRow("admin changes") << admin << QList<int>{} << 4 << true
                                   << eventCommands + QList<CommandId>{approve} << true;
    // Without a change row, approve stays hidden on the same tab.
    QTest::newRow("admin no changes") << admin << QList<int>{} << 4 << false << eventCommands << true;
    QTest::newRow("admin repairs") << admin << QList<int>{} << 6 << true << eventCommands << true;
    QTest::newRow("clerk 201") << clerk << QList<int>{201} << 0 << false << QList<CommandId>{add} << true;
    // A clerk sees only what the granted numbers allow. The same numbers can give different sets
    // on different tabs, as the pictures rows show.
    QTest::newRow("clerk 202 203 204 301") << clerk << QList<int>{202, 203, 204, 301} << 2 << false
                                           << QList<CommandId>{modify, remove, sort, exportId} << true;
    QTest::newRow("clerk 205 206 on pictures")
        << clerk << QList<int>{205, 206, 301} << 1 << false << QList<CommandId>{} << true;
    QTest::newRow("clerk 202 on pictures")
        << clerk << QList<int>{202} << 1 << false << QList<CommandId>{modify, rename} << true;
    QTest::newRow("clerk without rights, changes")
        << clerk << QList<int>{} << 4 << true << QList<CommandId>{} << true;
    QTest::newRow("clerk 208, changes")
        << clerk << QList<int>{208} << 4 << true << QList<CommandId>{approve} << true;
}

void TestDetailArea::commandsShowByTabAndRights() {
    QFETCH(QString, operatorName);
    QFETCH(QList<int>, rights);
    QFETCH(int, tab);
    QFETCH(bool, withChange);
    QFETCH(QList<CommandId>, visible);
    QFETCH(bool, toolBar);
    Fixture f(operatorName, rights);
    const qint64 item = f.addItem(QStringLiteral("A"));
    // The change row is added before show() so the changes list already holds it when its tab is
    // chosen.
    if (withChange)
        f.insert(rowInsert(DetailTab::Changes), {item, QStringLiteral("位置")});
    f.show(item);
    f.area->chooseTab(tab);
    QCOMPARE(f.visibleActions(), visible);
    // isHidden checks the explicit hide flag. QWidget::isVisible would be false for every part
    // here, because the area is never shown in this test.
    QCOMPARE(!f.toolBar()->isHidden(), toolBar);
    // A command hidden by the rights cannot be run by a key or a double click either.
    for (const auto& [id, name] : actionNames()) {
        // trigger on a command hidden by the rights must return false, so shortcuts and double
        // clicks that go through the registry do nothing.
        if (!f.commands.isVisible(id))
            QVERIFY(!f.commands.trigger(id));
    }
    QVERIFY(f.messages.shown().isEmpty());
}

void TestDetailArea::rightsAreReadAgainWhenATabIsChosen() {
    Fixture f(QStringLiteral("clerk"), {201, 202});
    const qint64 item = f.addItem(QStringLiteral("A"));
    f.show(item);
    QVERIFY(!f.action(CommandId::DetailExport)->isVisible());
    // A right granted after the area applied rights has no effect until a tab is chosen, because
    // choosing a tab reads the rights again.
    f.grant(301);
    f.area->chooseTab(DetailTab::Documents);
    QVERIFY(f.action(CommandId::DetailExport)->isVisible());
    QVERIFY(f.commands.isVisible(CommandId::DetailExport));

    // Rights read on one tab stay in force on the next.
    f.area->chooseTab(DetailTab::Changes);
    QVERIFY(f.action(CommandId::DetailModify)->isVisible());
}

void TestDetailArea::refusalsOnEmptyListsAndWithoutItem_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<CommandId>("command");
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    const int info = Messages::Information, error = Messages::Error;
    // Rows with withItem false also expect the area to ask the equipment list for focus once.
    QTest::newRow("add accessory without item") << 0 << CommandId::DetailAdd << false << false
                                                << QStringLiteral("请先选择要增加配件信息的设备！") << info;
    QTest::newRow("add picture without item") << 1 << CommandId::DetailAdd << false << false
                                              << QStringLiteral("请先选择要增加配件信息的设备！") << info;
    QTest::newRow("add document without item") << 2 << CommandId::DetailAdd << false << false
                                               << QStringLiteral("请先选择要增加文档信息的设备！") << info;
    QTest::newRow("modify no accessory") << 0 << CommandId::DetailModify << true << false
                                         << QStringLiteral("此表为空，没有配件信息记录需要修改！") << error;
    QTest::newRow("modify no document") << 2 << CommandId::DetailModify << true << false
                                        << QStringLiteral("此表为空，没有文档信息记录需要修改！") << error;
    QTest::newRow("modify no picture") << 1 << CommandId::DetailModify << true << false
                                       << QStringLiteral("此表为空，没有配件图片需要修改！") << error;
    QTest::newRow("delete no picture") << 1 << CommandId::DetailDelete << true << false
                                       << QStringLiteral("此表为空，没有图片信息记录需要删除！") << error;
    QTest::newRow("rename no picture") << 1 << CommandId::DetailRename << true << false
                                       << QStringLiteral("此表为空，没有配件图片名称需要修改！") << error;
    // withPicture adds a readable picture that is listed but not selected, so the refusal is about
    // the missing selection rather than an empty list.
    QTest::newRow("modify unselected picture")
        << 1 << CommandId::DetailModify << true << true
        << QStringLiteral("没有图片选择，请选择需要修改的配件图片！") << info;
    QTest::newRow("delete unselected picture")
        << 1 << CommandId::DetailDelete << true << true
        << QStringLiteral("没有图片选择，请选择需要删除的配件图片！") << info;
    QTest::newRow("rename unselected picture")
        << 1 << CommandId::DetailRename << true << true
        << QStringLiteral("没有图片选择，请选择需要更名的配件图片！") << info;
    // An empty text means the command does nothing visible: delete on an empty accessory or change
    // list shows no message.
    QTest::newRow("delete no accessory")
        << 0 << CommandId::DetailDelete << true << false << QString() << info;
    QTest::newRow("delete no change") << 4 << CommandId::DetailDelete << true << false << QString() << info;
    QTest::newRow("add repair without item")
        << 6 << CommandId::DetailAdd << false << false
        << QStringLiteral("请先选择要增加设备维修记录的设备信息！") << info;
    QTest::newRow("modify no accident") << 7 << CommandId::DetailModify << true << false
                                        << QStringLiteral("此表为空，没有设备事故记录需要修改！") << error;
}

void TestDetailArea::refusalsOnEmptyListsAndWithoutItem() {
    QFETCH(int, tab);
    QFETCH(CommandId, command);
    QFETCH(bool, withItem);
    QFETCH(bool, withPicture);
    QFETCH(QString, text);
    QFETCH(int, kind);
    Fixture f;
    if (withItem) {
        const qint64 item = f.addItem(QStringLiteral("A"));
        if (withPicture)
            f.addPicture(item, QStringLiteral("正面"), QStringLiteral("front.png"));
        f.show(item);
    }
    f.area->chooseTab(tab);
    // The spy is attached before trigger so a focus request made during the command is counted.
    QSignalSpy focus(f.area.get(), &DetailArea::equipmentFocusRequested);
    // trigger returns true because the command is visible to admin; the refusal comes as a
    // message, not as a failed trigger.
    QVERIFY(f.commands.trigger(command));
    if (text.isEmpty()) {
        QVERIFY(f.messages.shown().isEmpty());
        return;
    }
    QCOMPARE(f.messages.texts(), QStringList{text});
    QCOMPARE(int(f.messages.shown().first().kind), kind);
    // Without an item, focus is requested exactly once; with an item, it is never requested.
    QCOMPARE(focus.count(), withItem ? 0 : 1);
}

void TestDetailArea::deletesAskFirst_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("question");
    QTest::newRow("accessory") << 0 << QStringLiteral("t_SetREC")
                               << QStringLiteral("真的要删除配件名称为 甲 配件记录吗？");
    QTest::newRow("document") << 2 << QStringLiteral("t_fileREC")
                              << QStringLiteral("真的要删除当前2024-03-05日的文档记录吗？");
    QTest::newRow("change") << 4 << QStringLiteral("T_BGrec")
                            << QStringLiteral("真的要删除变更项目名称为 甲 变更记录吗？");
    QTest::newRow("maintenance") << 5 << QStringLiteral("T_BYmain")
                                 << QStringLiteral("真的要删除保养名称为 甲 保养记录吗？");
    QTest::newRow("repair") << 6 << QStringLiteral("T_WXmain")
                            << QStringLiteral("真的要删除维修类型为 甲 维修记录吗？");
    QTest::newRow("accident") << 7 << QStringLiteral("T_SGrec")
                              << QStringLiteral("真的要删除事故性质为 甲 事故记录吗？");
}

void TestDetailArea::deletesAskFirst() {
    QFETCH(int, tab);
    QFETCH(QString, table);
    QFETCH(QString, question);
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    f.insert(rowInsert(tab), {item, QStringLiteral("甲")});
    // Every document row gets the same date, so the document question, which names the date, has a
    // known text. On other tabs the table has no rows and nothing changes.
    f.insert(QStringLiteral("update t_fileREC set F_FileDate = '2024-03-05'"), {});
    f.show(item);
    f.area->chooseTab(tab);
    const QString all = QStringLiteral("select count(*) from %1").arg(table);

    // The answer is set before remove, which asks the question and reads the answer. No leaves the
    // row in both the table and the list.
    f.messages.answer(Messages::No);
    f.area->remove();
    QCOMPARE(f.messages.texts(), QStringList{question});
    QCOMPARE(int(f.messages.shown().first().kind), int(Messages::Question));
    QCOMPARE(f.rows(all), 1);
    QCOMPARE(f.listed(tab), 1);

    // Yes deletes the row and re-reads the list. The question is asked again, so two questions are
    // shown in total.
    f.messages.answer(Messages::Yes);
    f.area->remove();
    QCOMPARE(f.rows(all), 0);
    QCOMPARE(f.listed(tab), 0);
    QCOMPARE(f.messages.texts(), (QStringList{question, question}));
}

void TestDetailArea::maintenanceDeleteTakesItsGroupAndParts() {
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    const qint64 other = f.addItem(QStringLiteral("B"));
    const QString record = QStringLiteral("insert into T_BYmain(F_setID, F_name, F_mainID) values(?, ?, ?)");
    // The item's two records are in groups 5 and 6, and the other item's record also sits in group
    // 5.
    f.insert(record, {item, QStringLiteral("月检"), 5});
    f.insert(record, {item, QStringLiteral("年检"), 6});
    f.insert(record, {other, QStringLiteral("同组"), 5});
    // Parts belong to a group through F_mainID: two to group 5 and one to group 6.
    const QString part = QStringLiteral("insert into T_BYdetail(F_mainID, F_PJcode) values(?, ?)");
    f.insert(part, {5, QStringLiteral("P1")});
    f.insert(part, {5, QStringLiteral("P2")});
    f.insert(part, {6, QStringLiteral("P3")});
    f.show(item);
    f.area->chooseTab(DetailTab::Maintenance);
    // The parts list follows the current record, the first one, which is in group 5 with two
    // parts.
    QCOMPARE(f.area->partsUsed(DetailTab::Maintenance)->rows().rowCount(), 2);

    // No answer is scripted here, yet the delete goes through.
    f.area->remove();
    // The delete takes every maintenance record of group 5, the other item's record included, and
    // all of that group's parts. Group 6 keeps its single part, so one detail row remains.
    QCOMPARE(f.rows(QStringLiteral("select count(*) from T_BYmain where F_mainID = 5")), 0);
    QCOMPARE(f.rows(QStringLiteral("select count(*) from T_BYdetail where F_mainID = 5")), 0);
    QCOMPARE(f.rows(QStringLiteral("select count(*) from T_BYdetail")), 1);
    // The list is re-read and the remaining record becomes current, so its parts list now shows
    // P3.
    QCOMPARE(f.listed(DetailTab::Maintenance), 1);
    QCOMPARE(f.grid(DetailTab::Maintenance)->records().value(QStringLiteral("F_name")).toString(),
             QStringLiteral("年检"));
    RecordSet& parts = f.area->partsUsed(DetailTab::Maintenance)->rows();
    QCOMPARE(parts.rowCount(), 1);
    QCOMPARE(parts.value(QStringLiteral("F_PJcode")).toString(), QStringLiteral("P3"));
}

void TestDetailArea::approvalTogglesAndGuardsTheChange() {
    // The operator name is written with a capital A, and the stored approver must keep that case.
    Fixture f(QStringLiteral("Admin"));
    const qint64 item = f.addItem(QStringLiteral("A"));
    f.insert(rowInsert(DetailTab::Changes), {item, QStringLiteral("位置")});
    f.show(item);
    f.area->chooseTab(DetailTab::Changes);
    QAction* approve = f.action(CommandId::DetailApprove);
    QCOMPARE(approve->text(), QStringLiteral("批准"));
    // SQLite's || joins approver and date into one string, so a single compare checks both.
    const QString stored = QStringLiteral("select F_PZemp || '|' || F_PZdate from T_BGrec");
    DetailGridPage* page = f.grid(DetailTab::Changes);
    // Reads the date as the grid displays it in its first row, through the view model rather than
    // the record set.
    const auto shownDate = [page] {
        const int column = page->grid()->columnOfField(QStringLiteral("F_PZdate"));
        return page->grid()->model()->index(0, column).data().toString();
    };

    // Two rounds show that approve and undo each keep working after the other.
    for (int round = 0; round < 2; ++round) {
        f.messages.clear();
        // Approving stamps the operator name and the pinned clock's date. The action's text and
        // icon text both switch to the undo wording.
        QVERIFY(f.commands.trigger(CommandId::DetailApprove));
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("批准记录成功！")});
        QCOMPARE(approve->text(), QStringLiteral("撤消"));
        QCOMPARE(approve->iconText(), QStringLiteral("撤消"));
        QCOMPARE(f.data.db().scalar(stored).toString(), QStringLiteral("Admin|2024-05-06"));
        QCOMPARE(shownDate(), QStringLiteral("2024-05-06"));

        // While the change is approved, delete is refused with an error message and the row stays.
        f.area->remove();
        QCOMPARE(f.messages.lastText(), QStringLiteral("此变更已经经过批准，不能删除！"));
        QCOMPARE(f.messages.shown().last().kind, Messages::Error);

        // The undo puts the approver and date back to the values the row was inserted with. The
        // grid shows that stored date as an empty cell.
        f.area->toggleApproval();
        QCOMPARE(f.messages.lastText(), QStringLiteral("撤消记录成功！"));
        QCOMPARE(approve->text(), QStringLiteral("批准"));
        QCOMPARE(f.data.db().scalar(stored).toString(), QStringLiteral("|1900-08-14"));
        QCOMPARE(shownDate(), QString());
    }
    // Neither round deleted the change, so exactly one row remains.
    QCOMPARE(f.rows(QStringLiteral("select count(*) from T_BGrec")), 1);
}

void TestDetailArea::remarksTabShowsTheItemsRemarks() {
    Fixture f;
    // The remarks hold two lines, so the check also covers the line break.
    const qint64 item = f.addItem(QStringLiteral("A"), QStringLiteral("第一行\n第二行"));
    f.show(item);
    f.area->chooseTab(DetailTab::Remarks);
    // The remarks tab hides the toolbar; choosing accessories at the end shows it again.
    QVERIFY(f.toolBar()->isHidden());
    QCOMPARE(part<QPlainTextEdit>(*f.area, QStringLiteral("detailRemarks"))->toPlainText(),
             QStringLiteral("第一行\n第二行"));
    QVERIFY(part<QPlainTextEdit>(*f.area, QStringLiteral("detailRemarks"))->isReadOnly());

    // add, modify and sort do nothing on this tab, not even show a message. Delete through the
    // registry answers with a single information message.
    f.area->add();
    f.area->modify();
    f.area->sort();
    QVERIFY(f.messages.shown().isEmpty());
    QVERIFY(f.commands.trigger(CommandId::DetailDelete));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("请点击一下相关的表格。")});
    QCOMPARE(f.messages.shown().first().kind, Messages::Information);

    f.area->chooseTab(DetailTab::Accessories);
    QVERIFY(!f.toolBar()->isHidden());
}

void TestDetailArea::thumbnailsShowReadablePicturesAndOfferDamagedOnes() {
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    // This gives four rows: a readable image, one whose file is never written, one whose bytes do
    // not decode, and a GIF holding only its header bytes. The view lists the first and the last.
    f.addPicture(item, QStringLiteral("正面"), QStringLiteral("front.png"));
    f.addPicture(item, QStringLiteral("丢失"), QStringLiteral("lost.png"), QByteArray(""));
    const QString damaged =
        f.addPicture(item, QStringLiteral("损坏"), QStringLiteral("broken.JPG"), QByteArray("not a picture"));
    f.addPicture(item, QStringLiteral("动画"), QStringLiteral("moving.gif"), QByteArray("GIF89a"));
    // lost.png was given empty content, so no file was written and nothing is on disk at its path.
    QFile::remove(QDir(f.folder.imagesFolder()).filePath(QStringLiteral("lost.png")));
    f.show(item);

    const auto captions = [&f] {
        QStringList texts;
        for (int i = 0; i < f.pictureView()->count(); ++i)
            texts << f.pictureView()->item(i)->text();
        return texts;
    };
    const QString question = QStringLiteral("读取文件：") + damaged +
                             QStringLiteral("时发生错误！\n该文件不是标准格式的文件，或者该文件已经被损坏！\n"
                                            "是否删除当前图片文件?");
    // With No, the damaged file and its row stay, so the count is still four. The missing file is
    // left out of the view without any question.
    f.messages.answer(Messages::No);
    f.area->chooseTab(DetailTab::Pictures);
    QCOMPARE(captions(), (QStringList{QStringLiteral("正面"), QStringLiteral("动画")}));
    QCOMPARE(f.messages.texts(), QStringList{question});
    QVERIFY(QFileInfo::exists(damaged));
    QCOMPARE(f.rows(QStringLiteral("select count(*) from t_imageREC")), 4);

    // Choosing the tab again rebuilds the view and asks again. Yes deletes the damaged file and
    // its row, leaving three rows, the missing picture's row among them.
    f.messages.answer(Messages::Yes);
    f.area->chooseTab(DetailTab::Pictures);
    QCOMPARE(captions(), (QStringList{QStringLiteral("正面"), QStringLiteral("动画")}));
    QVERIFY(!QFileInfo::exists(damaged));
    QCOMPARE(f.rows(QStringLiteral("select count(*) from t_imageREC")), 3);
    // Thumbnails are drawn at 80x80 whatever the source size, here 120x60.
    QCOMPARE(f.pictureView()->iconSize(), QSize(80, 80));

    // Pictures is still the current tab, so showing an item without pictures empties the view.
    const qint64 empty = f.addItem(QStringLiteral("B"));
    f.show(empty);
    QCOMPARE(f.pictureView()->count(), 0);
}

void TestDetailArea::picturesOutsideTheImagesFolderShowAsMissingAndOnlyTheirRowIsRemoved() {
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    f.addPicture(item, QStringLiteral("正面"), QStringLiteral("front.png"));
    // This file is written to the test folder, outside the images folder the fixture uses.
    const QString outside = f.dir.filePath(QStringLiteral("elsewhere.png"));
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(outside));
    f.insert(QStringLiteral("insert into t_imageREC(F_mainID, F_FileName, F_imagePath, F_FileExt) "
                            "values(?, ?, ?, '.png')"),
             {item, QStringLiteral("外部"), outside});
    f.show(item);
    f.area->chooseTab(DetailTab::Pictures);
    PictureView* view = f.pictureView();
    // The outside picture is listed second under its caption, and no message is shown for it.
    QCOMPARE(view->count(), 2);
    QCOMPARE(view->item(1)->text(), QStringLiteral("外部"));
    QVERIFY(f.messages.texts().isEmpty());

    // Deleting it removes only its database row. The file outside the images folder stays on disk.
    view->setCurrentRow(1);
    f.messages.answer(Messages::Yes);
    f.area->remove();
    QCOMPARE(view->count(), 1);
    QCOMPARE(f.rows(QStringLiteral("select count(*) from t_imageREC where F_FileName = '外部'")), 0);
    QVERIFY(QFileInfo::exists(outside));
}

void TestDetailArea::pictureCommandsRebuildTheView() {
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    const QString source = f.dir.filePath(QStringLiteral("camera.png"));
    QImage image(40, 80, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(source));
    QString nextName = QStringLiteral("正面");
    // The hook runs when the area builds its picture commands and replaces the file dialog and the
    // name prompt with lambdas. Both capture by reference, so changing nextName later changes the
    // next answer.
    f.area->configurePictureCommands = [&](PictureCommands& commands) {
        commands.setFileChooser([&source](QWidget*, const QString&, const QString&) { return source; });
        commands.setNameAsker([&nextName](const QString&) { return nextName; });
    };
    f.show(item);
    f.area->chooseTab(DetailTab::Pictures);
    PictureView* view = f.pictureView();

    // add takes the chosen file under the asked name and rebuilds the view with one thumbnail.
    f.area->add();
    QCOMPARE(view->count(), 1);
    QCOMPARE(view->item(0)->text(), QStringLiteral("正面"));

    view->setCurrentRow(0);
    // selectedId gives the database id behind the selected thumbnail. It must stay the same across
    // the rebuild that follows a rename.
    const qint64 id = view->selectedId();
    QVERIFY(id > 0);
    nextName = QStringLiteral("侧面");
    QVERIFY(f.commands.trigger(CommandId::DetailRename));
    QCOMPARE(view->item(0)->text(), QStringLiteral("侧面"));
    QCOMPARE(view->selectedId(), id);

    // Yes lets remove delete both the thumbnail and its t_imageREC row.
    f.messages.answer(Messages::Yes);
    f.area->remove();
    QCOMPARE(view->count(), 0);
    QCOMPARE(f.rows(QStringLiteral("select count(*) from t_imageREC")), 0);
}

void TestDetailArea::formsOpenOverTheTabsList() {
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A-01"));
    f.insert(
        QStringLiteral("insert into t_fileREC(F_mainID, F_FileName, F_FileDate) values(?, ?, '2024-01-02')"),
        {item, QStringLiteral("说明书")});
    f.insert(
        QStringLiteral("insert into t_fileREC(F_mainID, F_FileName, F_FileDate) values(?, ?, '2024-01-03')"),
        {item, QStringLiteral("合格证")});
    f.show(item);
    // The area is shown and exposed because the clicks below need real geometry from visualRect.
    f.area->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.area.get()));

    // This catalogue part is what the picker offers. It is inserted before the form opens so the
    // picker's browser loads it.
    f.insert(QStringLiteral("insert into t_goods(F_code, F_name, F_unit, F_price1) values(?, ?, '个', 18.5)"),
             {QStringLiteral("PJ-1"), QStringLiteral("深沟球轴承")});
    // whenShown registers the handler before add, which opens the form modally. The handler runs
    // while the form is open, and add returns only afterwards.
    whenShown<TfrmSETrecEdit>([](TfrmSETrecEdit& form) {
        QCOMPARE(form.mode(), EditMode::Add);
        // The form opens in add mode, and its summary carries the current item's code.
        QVERIFY(form.summaryBox()->toPlainText().contains(QStringLiteral("A-01")));
        form.continuousBox()->setChecked(false);
        // The button beside the code takes a part from the catalogue through the parts picker.
        whenShown<TDlgGoodXz>([](TDlgGoodXz& picker) {
            QVERIFY(picker.browser()->waitUntilLoaded());
            picker.okButton()->click();
        });
        // Accepting the picker with OK fills the code and price from the catalogue row; only the
        // name is typed before saving.
        form.partButton()->click();
        QCOMPARE(form.codeBox()->text(), QStringLiteral("PJ-1"));
        QCOMPARE(form.priceBox()->value(), 18.5);
        form.nameBox()->setText(QStringLiteral("轴承"));
        QVERIFY(form.save());
    });
    f.area->add();
    // After the form closes the accessories list is re-read, so the saved row is listed for the
    // item.
    QCOMPARE(f.listed(DetailTab::Accessories), 1);
    QCOMPARE(f.rows(QStringLiteral("select count(*) from t_SetREC where F_mainID = ? and F_name = '轴承'"),
                    {item}),
             1);

    f.area->chooseTab(DetailTab::Documents);
    DetailGridPage* documents = f.grid(DetailTab::Documents);
    // The document inserted second is made current through its source row, and the click below
    // lands on row 1 of the view, so the form must open on that document.
    documents->grid()->setCurrentSourceRow(1);
    whenShown<TfrmFileRecEdit>([](TfrmFileRecEdit& form) {
        QCOMPARE(form.mode(), EditMode::Edit);
        QCOMPARE(form.nameBox()->text(), QStringLiteral("合格证"));
        form.nameBox()->setText(QStringLiteral("合格证书"));
        QVERIFY(form.save());
    });
    // A double click runs "修改" while it shows.
    QTableView* view = documents->grid()->view();
    const QModelIndex cell = view->model()->index(1, 0);
    // A single click comes first, then the double click on the same cell, as a user would do it.
    // The handler edits the name and saves.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    // The list is re-read after the form, shows the new name, and stays on the edited row.
    QCOMPARE(documents->records().value(QStringLiteral("F_FileName")).toString(), QStringLiteral("合格证书"));
    QCOMPARE(documents->currentRow(), 1);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestDetailArea::sortFieldsAndLayoutOfEachGrid_data() {
    QTest::addColumn<int>("tab");
    // Pictures and remarks are left out because neither has a grid page.
    for (int tab : {0, 2, 4, 5, 6, 7})
        QTest::newRow(qPrintable(DetailTab::at(tab).layoutName)) << tab;
}

void TestDetailArea::sortFieldsAndLayoutOfEachGrid() {
    QFETCH(int, tab);
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    for (const QString& text : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")})
        f.insert(rowInsert(tab), {item, text});
    f.show(item);
    f.area->chooseTab(tab);
    DetailGridPage* page = f.grid(tab);
    // fieldName(fieldIndex(...)) yields the name as the record set spells it, which columnOfField
    // then matches against the grid's columns.
    const QString field = page->records().fieldName(page->records().fieldIndex(
        tab == DetailTab::Accessories || tab == DetailTab::Maintenance ? QStringLiteral("F_name")
        : tab == DetailTab::Documents                                  ? QStringLiteral("F_FileName")
        : tab == DetailTab::Changes                                    ? QStringLiteral("F_BGitem")
        : tab == DetailTab::Repairs                                    ? QStringLiteral("F_WXtype")
                                                                       : QStringLiteral("F_SGtype")));
    const int column = page->grid()->columnOfField(field);
    QVERIFY(column >= 0);
    // Joins the sort field down the rows. Rows inserted as b, c, a give bca in their stored order.
    const auto order = [page, &field] {
        QString texts;
        for (int row = 0; row < page->records().rowCount(); ++row)
            texts += page->records().value(row, field).toString();
        return texts;
    };

    // After two cycles on the column the rows come back as cba, as the compare checks.
    whenShown<TfrmRowArrangeGl>([column](TfrmRowArrangeGl& dialog) {
        dialog.cycleRow(column);
        dialog.cycleRow(column);
        dialog.accept();
    });
    f.area->sort();
    QCOMPARE(order(), QStringLiteral("cba"));
    // Showing the item again re-reads the rows in stored order, so the sort applied only to the
    // rows already loaded.
    f.show(item);
    QCOMPARE(order(), QStringLiteral("bca"));

    // Unticking the sort column in the field chooser hides it in this grid.
    whenShown<TFrmDispFieldXZ>([column](TFrmDispFieldXZ& dialog) {
        dialog.setTicked(column, false);
        dialog.accept();
    });
    f.area->chooseFields();
    const auto shown = [column](const DetailArea& area, int t) {
        return gridOf(area, t)->grid()->columns().at(column).visible;
    };
    QVERIFY(!shown(*f.area, tab));

    // Another main window reads the layout as stored.
    CommandRegistry otherCommands;
    // No to the save question leaves the stored layout untouched, so a new area that reads layouts
    // still shows the column.
    f.messages.answer(Messages::No);
    f.area->saveLayout();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("真的要保存当前网格设置吗？")});
    // A second area built on the same data module, with its own registry, stands for another main
    // window reading stored layouts.
    DetailArea unsaved(f.data, otherCommands);
    unsaved.loadLayouts();
    QVERIFY(shown(unsaved, tab));

    // Yes stores the layout, and the next area that reads layouts hides the column too.
    f.messages.answer(Messages::Yes);
    f.area->saveLayout();
    DetailArea saved(f.data, otherCommands);
    saved.loadLayouts();
    QVERIFY(!shown(saved, tab));
}

void TestDetailArea::exportWritesTheSheetOfTheTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("sheet");
    // Each exportable tab writes a sheet named for its list; pictures and remarks have no row
    // here.
    QTest::newRow("accessories") << 0 << QStringLiteral("附件信息");
    QTest::newRow("documents") << 2 << QStringLiteral("文档信息");
    QTest::newRow("changes") << 4 << QStringLiteral("设备变更记录");
    QTest::newRow("maintenance") << 5 << QStringLiteral("设备保养记录");
    QTest::newRow("repairs") << 6 << QStringLiteral("设备维修记录");
    QTest::newRow("accidents") << 7 << QStringLiteral("事故记录");
}

void TestDetailArea::exportWritesTheSheetOfTheTab() {
    QFETCH(int, tab);
    QFETCH(QString, sheet);
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    f.insert(rowInsert(tab), {item, QStringLiteral("甲")});
    f.show(item);
    f.area->chooseTab(tab);
    QString opened;
    // The hook points the exporter at the test folder and replaces opening the file with a lambda
    // that records the path and reports success.
    f.area->configureExport = [&](GridExporter& exporter) {
        exporter.setFolder(f.dir.path());
        exporter.setOpener([&opened](const QString& path) {
            opened = path;
            return true;
        });
    };
    QVERIFY(f.commands.trigger(CommandId::DetailExport));
    // The recorded path is the written workbook, and its sheet must carry the tab's name.
    const SheetReader reader(opened);
    QVERIFY(reader.isValid());
    QCOMPARE(reader.sheetName(), sheet);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestDetailArea::partsListFollowsOrHoldsForTheDialogs() {
    Fixture f;
    const qint64 item = f.addItem(QStringLiteral("A"));
    // The item has two repairs, in groups 3 and 4. The loop below gives group 3 two parts and
    // group 4 one.
    f.insert(QStringLiteral("insert into T_WXmain(F_setID, F_WXtype, F_mainID) values(?, '大修', 3)"),
             {item});
    f.insert(QStringLiteral("insert into T_WXmain(F_setID, F_WXtype, F_mainID) values(?, '小修', 4)"),
             {item});
    for (const int group : {3, 3, 4})
        f.insert(QStringLiteral("insert into T_WXdetail(F_mainID, F_amount, F_price) values(?, 1, 1)"),
                 {group});
    f.show(item);
    f.area->chooseTab(DetailTab::Repairs);
    RecordSet& repairs = f.grid(DetailTab::Repairs)->records();
    RecordSet& parts = f.area->partsUsed(DetailTab::Repairs)->rows();
    // The parts list follows the first repair, group 3, with its two parts.
    QCOMPARE(parts.rowCount(), 2);

    repairs.goTo(1);
    // holdParts with false keeps the list on repair 1's parts, group 4, so moving back to repair 0
    // still shows one row.
    QVERIFY(f.area->holdParts(DetailTab::Repairs, false));
    repairs.goTo(0);
    QCOMPARE(parts.rowCount(), 1);
    // Setting amount 3 and price 2.5 on a held row fills its total: 3 × 2.5 = 7.5.
    QVERIFY(parts.setValue(0, QStringLiteral("F_amount"), 3));
    QVERIFY(parts.setValue(0, QStringLiteral("F_price"), 2.5));
    QCOMPARE(parts.value(0, QStringLiteral("F_totalprice")).toDouble(), 7.5);

    // holdParts with true empties the held list. followParts then returns it to the current
    // repair, group 3, with its two parts.
    QVERIFY(f.area->holdParts(DetailTab::Repairs, true));
    QCOMPARE(parts.rowCount(), 0);
    QVERIFY(f.area->followParts(DetailTab::Repairs));
    QCOMPARE(parts.rowCount(), 2);
    // The maintenance tab's parts list reads from its own detail table.
    QCOMPARE(f.area->partsUsed(DetailTab::Maintenance)->table(), QStringLiteral("T_BYdetail"));

    // "修改" opens the repair dialog on the current repair with its parts; the list follows again after
    // it, showing the parts saved.
    repairs.goTo(1);
    whenShown<EventEditDialog>([](EventEditDialog& dialog) {
        // The repair dialog opens in edit mode with the one part of group 4.
        QCOMPARE(dialog.objectName(), QStringLiteral("TfrmSetWXedit1"));
        QCOMPARE(dialog.mode(), EditMode::Edit);
        QCOMPARE(dialog.partsGrid()->rowCount(), 1);
        // addPart appends row 1 after the existing part, and the row is named before saving.
        dialog.addPart();
        RecordSet& held = qobject_cast<RecordSetModel*>(dialog.partsGrid()->sourceModel())->recordSet();
        QVERIFY(held.setValue(1, QStringLiteral("F_PJname"), QStringLiteral("皮带")));
        QVERIFY(dialog.save());
    });
    // After the dialog, repair 1 is still current and the list follows it again, now with two
    // parts. Group 3's parts are untouched.
    f.area->modify();
    QCOMPARE(repairs.currentRow(), 1);
    QCOMPARE(parts.rowCount(), 2);
    QCOMPARE(f.rows(QStringLiteral("select count(*) from T_WXdetail where F_mainID = 4")), 2);
    QCOMPARE(f.rows(QStringLiteral("select count(*) from T_WXdetail where F_mainID = 3")), 2);
}

void TestDetailArea::grabDetailArea() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    // The test is skipped unless the environment variable names a folder. When set, it writes a
    // picture of the window and one of the area for each tab.
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    MainWindowFixture f;
    DataModule& data = f.data;
    QVERIFY(DemoData(data.db()).fill(200));
    f.signIn(QStringLiteral("admin"));
    TFrmMain& window = f.openWindow();
    DetailArea* area = window.detailArea();
    window.resize(1400, 900);

    // The item with a record of every kind, given accessories, documents and pictures as well.
    const qint64 item = data.db().scalar(QStringLiteral("select min(F_setID) from T_BYmain")).toLongLong();
    QVERIFY(item > 0);
    for (const QString& name :
         {QStringLiteral("主轴轴承"), QStringLiteral("三角皮带"), QStringLiteral("冷却泵")})
        data.db().execute(
            QStringLiteral("insert into t_SetREC(F_mainID, F_code, F_name, F_spec, F_unit, F_amount, "
                           "F_price, F_totalprice, F_memo1) values(?, 'PJ-01', ?, 'A型', '个', 2, 35.5, "
                           "71, '随机附件')"),
            {item, name});
    data.db().execute(
        QStringLiteral("insert into t_fileREC(F_mainID, F_FileDate, F_FileType, F_FileName, F_empName, "
                       "F_address, F_memo1) values(?, '2023-04-01', '说明书', '使用说明书.pdf', '李明', "
                       "'档案室A柜', '操作与保养说明')"),
        {item});
    data.db().execute(
        QStringLiteral("insert into T_BGrec(F_setID, F_SETname, F_BGitem, F_BGbegin, F_BGend, F_STemp, "
                       "F_STdate, F_PZemp, F_PZdate) values(?, '数控车床', '使用部门', '一车间', '二车间', "
                       "'王五', '2024-03-01', '', '1900-08-14')"),
        {item});
    QDir().mkpath(f.folder.imagesFolder());
    const QList<QPair<QString, QColor>> pictures{{QStringLiteral("正面"), QColor(200, 80, 60)},
                                                 {QStringLiteral("铭牌"), QColor(60, 140, 90)},
                                                 {QStringLiteral("控制柜内部"), QColor(70, 90, 190)}};
    int n = 0;
    for (const auto& [name, colour] : pictures) {
        // Only the second picture is tall (60x120); the others are 160x100, so the thumbnails show
        // both shapes. The files are named p1 to p3.
        QImage image(n == 1 ? 60 : 160, n == 1 ? 120 : 100, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        // The painter must end before save so the white square is in the saved file.
        painter.fillRect(10, 10, 30, 30, Qt::white);
        painter.end();
        const QString path = QDir(f.folder.imagesFolder()).filePath(QStringLiteral("p%1.png").arg(++n));
        image.save(path);
        data.db().execute(
            QStringLiteral("insert into t_imageREC(F_mainID, F_FileName, F_imagePath, F_FileExt) "
                           "values(?, ?, ?, '.png')"),
            {item, name, path});
    }
    // Stamps the change row with the smallest id as approved, so the changes tab shows an approved
    // row.
    data.db().execute(
        QStringLiteral("update T_BGrec set F_PZemp = 'admin', F_PZdate = '2024-02-03' where F_ID = "
                       "(select min(F_ID) from T_BGrec)"));
    // Locating the item in the browser makes it current in the area. The waits let queued updates
    // settle before the check.
    window.browser()->reloadAndLocate(item);
    QVERIFY(window.browser()->waitUntilLoaded());
    QTest::qWait(100);
    QCOMPARE(area->item().value(QStringLiteral("F_ID")).toLongLong(), item);

    for (int tab : {0, 1, 2, 3, 4, 5, 6, 7}) {
        area->chooseTab(tab);
        // A short wait lets each tab repaint before the window and area are grabbed.
        QTest::qWait(50);
        QVERIFY(window.grab().save(out + QStringLiteral("/detail-tab%1.png").arg(tab)));
        QVERIFY(area->grab().save(out + QStringLiteral("/detail-area-tab%1.png").arg(tab)));
    }
}

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestDetailArea)
#include "tst_detailarea.moc"

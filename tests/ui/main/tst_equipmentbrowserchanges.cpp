/*
 * Checks that an item saved through a second connection reaches the main window's equipment list
 * while it is open. Three items are saved through the test database's services, a browser is
 * opened over its own DataModule and placed on the second row, and then a separate Workstation
 * saves a fourth item. The test waits for the model's changedElsewhere signal and a fresh load
 * before it checks the count, the count text and the current id and row.
 */
#include "app/DataModule.h"
#include "equipment/EquipmentListModel.h"
#include "equipment/EquipmentStore.h"
#include "main/EquipmentBrowser.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/Workstation.h"

#include <QSignalSpy>
#include <QtTest>

// The main window's list when another workstation writes items: it counts and shows them without
// losing the operator's place.
class TestEquipmentBrowserChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemAddedElsewhereKeepsTheCurrentItem();
};

namespace {

// Fills a blank record from the store's column set with a code and a name and returns the new id,
// or 0 when the save fails, so callers can test the result with > 0.
qint64 addItem(DataServices& services, const QString& code) {
    TableRecord record = EquipmentStore::columns().blank();
    record.set(QStringLiteral("F_code"), code);
    record.set(QStringLiteral("F_name"), QStringLiteral("车床 ") + code);
    return EquipmentStore(services).save(record) ? record.id : 0;
}

} // namespace

void TestEquipmentBrowserChanges::itemAddedElsewhereKeepsTheCurrentItem() {
    if (!TestServer::active())
        QSKIP("Only a database server tells other connections about changes.");
    TestDatabase t;
    QVERIFY(t.isValid());
    for (const QString& code : {QStringLiteral("E20"), QStringLiteral("E40"), QStringLiteral("E60")})
        QVERIFY(addItem(t.services, code) > 0);
    DataModule data(t.folder, t.messages);
    QCOMPARE(data.connect(), DataModule::OpenResult::Opened);
    EquipmentBrowser browser(data);
    browser.setFilter(EquipmentFilter());
    QVERIFY(browser.waitUntilLoaded());
    browser.moveTo(1);
    const qint64 current = browser.currentId();
    QCOMPARE(browser.currentRecord().value(QStringLiteral("F_code")).toString(), QStringLiteral("E40"));

    // Another workstation adds an item listed before the current one: the current item stays current
    // on its new row.
    Workstation other(t.address());
    QVERIFY(other.opened);
    // The spy is attached before the insert so the signal cannot be emitted unseen; wait fails the
    // check after 5000 ms.
    QSignalSpy noticed(browser.model(), &EquipmentListModel::changedElsewhere);
    QVERIFY(addItem(other.services, QStringLiteral("E10")) > 0);
    QVERIFY(noticed.wait(5000));
    QVERIFY(browser.waitUntilLoaded());
    QCOMPARE(browser.count(), 4);
    QCOMPARE(browser.countText(), QStringLiteral("设备总数： 4 个"));
    QCOMPARE(browser.currentId(), current);
    // E10 is listed ahead of E20 and E40, so the item that was current moves from row 1 to row 2
    // and keeps its id.
    QCOMPARE(browser.currentRow(), 2);
    QVERIFY(t.messages.shown().isEmpty());
}

QTEST_MAIN(TestEquipmentBrowserChanges)
#include "tst_equipmentbrowserchanges.moc"

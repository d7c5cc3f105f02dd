/*
 * Checks that each store operation still succeeds while another connection holds the database's
 * write lock for two seconds, which it can only do by waiting for that writer. It also checks that
 * a read snapshot leaves other connections free to write. LockHolder runs the second connection on
 * its own thread, takes the lock, and signals a semaphore that the constructor blocks on. Each
 * data row then runs one operation through the stores against the locked file. Afterwards the
 * count of 'busy' rows in LogRec shows the holder's commit landed as well.
 */
#include "codes/CodeListStore.h"
#include "codes/TreeCodeKind.h"
#include "codes/TreeCodeStore.h"
#include "db/Transaction.h"
#include "equipment/EquipmentStore.h"
#include "operators/PasswordChange.h"
#include "support/TestDatabase.h"

#include <QSemaphore>
#include <QtTest>

#include <thread>

class TestBusyDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesWaitForAnotherWriter_data();
    void writesWaitForAnotherWriter();
    void readSnapshotLeavesOthersWriting();
};

namespace {

// One value per store operation under test; each row of writesWaitForAnotherWriter_data picks one,
// and the switch in writesWaitForAnotherWriter runs it.
enum class Write {
    SaveItem,
    DeleteItem,
    ChangePassword,
    InsertTreeNode,
    RenameTreeNode,
    RemoveTreeNode,
    SaveCodeList,
    RemoveCodeListValue
};

// Another connection that takes the write lock, holds it for two seconds and then commits.
class LockHolder {
public:
    explicit LockHolder(const QString& file) {
        m_thread = std::thread([this, file] {
            Database db;
            // BEGIN IMMEDIATE takes the write lock at once rather than on first write, and the
            // insert gives the transaction a pending change; the && chain stops at the first
            // failure, leaving locked false.
            const bool locked = db.open(file) && db.execute(QStringLiteral("BEGIN IMMEDIATE")) &&
                                db.execute(QStringLiteral("insert into LogRec(F_OperType) values('busy')"));
            m_locked = locked;
            // Released whether or not the lock was taken, so the constructor's acquire never
            // blocks forever; the release also makes m_locked visible to the waiting thread before
            // locked() is read.
            m_started.release();
            if (!locked)
                return;
            // The two seconds are how long any write from the test's connection must wait before
            // it can proceed.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            db.execute(QStringLiteral("COMMIT"));
        });
        // Blocks until the thread has taken the lock or failed, so the test's write always starts
        // against a held lock.
        m_started.acquire();
    }
    // Joining waits for the COMMIT, so the holder's transaction is finished before the test's
    // TestDatabase goes away.
    ~LockHolder() { m_thread.join(); }
    bool locked() const { return m_locked; }

private:
    std::thread m_thread;
    QSemaphore m_started;
    bool m_locked = false;
};

// Returns the new row's key, or 0 if either statement fails; F_mainID is set to the row's own F_ID
// in a second step because the key is known only after the insert, e.g. id 7 gets F_mainID 7.
qint64 insertItem(TestDatabase& t, const QString& code) {
    if (!t.db.execute(QStringLiteral("insert into SETs(F_code, F_name) values(?, 'busy item')"), {code}))
        return 0;
    const qint64 id = t.db.lastInsertId();
    return t.db.execute(QStringLiteral("update SETs set F_mainID = F_ID where F_ID = ?"), {id}) ? id : 0;
}

// F_likecode is the name behind two backslashes, so name 忙碌 is stored with likecode \\忙碌, the form
// the rename case passes as the old path.
bool insertNode(TestDatabase& t, const QString& code, const QString& name) {
    return t.db.execute(
        QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) values(?, ?, ?, 1)"),
        {code, name, QStringLiteral("\\\\") + name});
}

} // namespace

void TestBusyDatabase::writesWaitForAnotherWriter_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("save an item") << Write::SaveItem;
    QTest::newRow("delete an item") << Write::DeleteItem;
    QTest::newRow("change the password") << Write::ChangePassword;
    QTest::newRow("add a tree node") << Write::InsertTreeNode;
    QTest::newRow("rename a tree node") << Write::RenameTreeNode;
    QTest::newRow("delete a tree node") << Write::RemoveTreeNode;
    QTest::newRow("save a code list") << Write::SaveCodeList;
    QTest::newRow("delete a code list value") << Write::RemoveCodeListValue;
}

void TestBusyDatabase::writesWaitForAnotherWriter() {
    QFETCH(Write, write);
    TestDatabase t;
    QVERIFY(t.isValid());
    const TreeCodeKind types(TreeCodeKind::EquipmentType);
    const qint64 item = insertItem(t, QStringLiteral("B-1"));
    QVERIFY(item > 0);
    QVERIFY(insertNode(t, QStringLiteral("901"), QStringLiteral("忙碌")));
    QVERIFY(t.db.execute(QStringLiteral("insert into t_code(F_type, F_name) values('wxfactory', '甲厂')")));
    EquipmentStore equipment(t.services);
    TreeCodeStore tree(t.services);
    CodeListStore codes(t.services);
    PasswordChange password(t.services);
    // The code list is loaded before the lock is taken, so only the later save or remove competes
    // with the holder.
    QVERIFY(codes.open(QStringLiteral("wxfactory")));
    // Answers Yes in advance to any confirmation an operation asks for, so a question never ends
    // the write early.
    t.messages.answer(Messages::Yes);

    // Taken only after all setup writes, which would otherwise wait on the holder themselves.
    LockHolder holder(t.db.filePath());
    QVERIFY(holder.locked());
    bool written = false;
    switch (write) {
    case Write::SaveItem: {
        TableRecord record = EquipmentStore::columns().blank();
        record.set(QStringLiteral("F_code"), QStringLiteral("B-2"));
        record.set(QStringLiteral("F_name"), QStringLiteral("新设备"));
        // save runs only when check reports no problem; either failing leaves written false.
        written = equipment.check(record) == EquipmentStore::Problem::None && equipment.save(record);
        break;
    }
    case Write::DeleteItem:
        written = equipment.deleteItem(item, t.folder.imagesFolder());
        break;
    case Write::ChangePassword:
        written = password.change(QString(), QStringLiteral("新口令"), QStringLiteral("新口令")) ==
                  PasswordChange::Result::Changed;
        break;
    case Write::InsertTreeNode:
        written = tree.insert(
            {tree.nextCode(QString(), types, 2), QStringLiteral("新类"), QStringLiteral("\\\\新类")}, types);
        break;
    case Write::RenameTreeNode:
        written = tree.rename(QStringLiteral("901"), types, QStringLiteral("空闲"),
                              QStringLiteral("\\\\忙碌"), QStringLiteral("\\\\空闲"));
        break;
    case Write::RemoveTreeNode:
        written = tree.removeSubtree(QStringLiteral("901"), types);
        break;
    case Write::SaveCodeList:
        written = codes.rows().setValue(codes.append(), QStringLiteral("F_name"), QStringLiteral("乙厂")) &&
                  codes.save();
        break;
    case Write::RemoveCodeListValue:
        written = codes.remove(0);
        break;
    }
    // On failure, prints the last message shown to the user and the connection's last error.
    QVERIFY2(written, qPrintable(t.messages.lastText() + QLatin1Char(' ') + t.db.lastError()));
    // Exactly one 'busy' row shows the holder's insert was committed rather than rolled back,
    // alongside the test's own write.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from LogRec where F_OperType = 'busy'")).toInt(), 1);
}

// A long read (an export) holds a snapshot, never the write lock.
void TestBusyDatabase::readSnapshotLeavesOthersWriting() {
    TestDatabase t;
    QVERIFY(t.isValid());
    Database other;
    QVERIFY(other.open(t.db.filePath()));
    // With no busy timeout, this connection fails at once on any lock it meets, so a successful
    // insert proves the snapshot holds no write lock.
    QVERIFY(other.execute(QStringLiteral("PRAGMA busy_timeout=0")));
    Transaction snapshot(t.db, Transaction::Purpose::ReadSnapshot);
    QVERIFY(snapshot.isActive());
    const int before = t.db.scalar(QStringLiteral("select count(*) from LogRec")).toInt();
    QVERIFY2(other.execute(QStringLiteral("insert into LogRec(F_OperType) values('while reading')")),
             qPrintable(other.lastError()));
    // The unchanged count shows the snapshot still reads its own state and not the other
    // connection's committed insert.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from LogRec")).toInt(), before);
}

QTEST_GUILESS_MAIN(TestBusyDatabase)
#include "tst_busydatabase.moc"

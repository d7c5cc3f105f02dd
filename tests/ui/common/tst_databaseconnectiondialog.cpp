/*
 * Drives the connection dialog against a real data module built over a temporary program folder,
 * and checks what it reports and what it writes to the config. Each test builds a Fixture whose
 * config starts with ds naming a folder, so any change the dialog makes shows up. The test then
 * fills the dialog, presses createNew or connectToChoice, and checks result, choice, message and
 * ds. A folder only comes back through folder(). A server address is stored only after a
 * connection succeeds, and its password stays in the data module's memory. One test skips without
 * the test server; the picture test skips unless TRSETS_GRAB_DIR is set.
 */
#include "app/DataModule.h"
#include "common/DatabaseConnectionDialog.h"
#include "support/ScriptedMessages.h"
#include "support/TestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The connection dialog: a folder is only chosen; a server is tried before it is remembered, a refused
// one is not, and its password never reaches config.ini.
class TestDatabaseConnectionDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderIsChosenForTheCaller();
    void refusedOrIncompleteServerIsNotRemembered_data();
    void refusedOrIncompleteServerIsNotRemembered();
    void serverNamedInConfigAsksForItsPassword();
    void acceptedServerIsRememberedWithoutItsPassword();
    void grabDialog();
};

namespace {

// Members are built in declaration order: dir exists before folder takes its path, and folder and
// messages exist before DataModule is handed them. Reordering the fields would pass unbuilt
// objects.
struct Fixture {
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    ScriptedMessages messages;
    DataModule data{folder, messages};

    // ds starts as a folder path, so any test can tell whether the dialog overwrote it.
    Fixture() {
        folder.create();
        setDs(QStringLiteral("/somewhere/data/"));
    }
    void setDs(const QString& ds) {
        data.config().setValue(QStringLiteral("config"), QStringLiteral("ds"), ds);
    }
    // Calls reload before reading, so the check reads the stored config rather than only what this
    // module last set.
    QString ds() {
        data.config().reload();
        return data.config().value(QStringLiteral("config"), QStringLiteral("ds"));
    }
    // Gives the raw bytes of config.ini, or an empty array if it cannot be opened, so a password
    // can be searched for verbatim.
    QByteArray configText() {
        QFile file(folder.configFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Switches the dialog to server mode first, so the address and password go to the server fields.
void fillServer(DatabaseConnectionDialog& dialog, const DatabaseAddress& address, const QString& password) {
    dialog.showServer(true);
    dialog.setServer(address);
    dialog.setPassword(password);
}

} // namespace

// Opened with a folder and a reason, the dialog starts in folder mode and shows the reason
// unchanged. createNew accepts with Create and hands back the typed folder, while ds keeps its
// starting value.
void TestDatabaseConnectionDialog::folderIsChosenForTheCaller() {
    Fixture f;
    DatabaseConnectionDialog dialog(f.data, f.dir.filePath(QStringLiteral("data")),
                                    QStringLiteral("数据库文件不存在"));
    QVERIFY(!dialog.showsServer());
    QCOMPARE(dialog.message(), QStringLiteral("数据库文件不存在"));
    dialog.setFolder(f.dir.filePath(QStringLiteral("共享")));
    dialog.createNew();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.choice(), DatabaseConnectionDialog::Create);
    QCOMPARE(dialog.folder(), f.dir.filePath(QStringLiteral("共享")));
    // The caller connects or creates and then remembers the folder.
    QCOMPARE(f.ds(), QStringLiteral("/somewhere/data/"));
}

// The first two rows are refused on port 1, which the test function fixes. Connecting and creating
// report different message prefixes. The last two rows lack the database or the host, and get the
// same completeness message whichever button is pressed.
void TestDatabaseConnectionDialog::refusedOrIncompleteServerIsNotRemembered_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("said");
    // Port 1 on this machine: nothing listens there, the connection is refused at once.
    QTest::newRow("refused") << QStringLiteral("127.0.0.1") << QStringLiteral("register") << false
                             << QStringLiteral(
                                    "无法连接数据库服务器 postgresql://clerk@127.0.0.1:1/register：");
    QTest::newRow("refused, create") << QStringLiteral("127.0.0.1") << QStringLiteral("register") << true
                                     << QStringLiteral("新建数据库失败：");
    QTest::newRow("no database") << QStringLiteral("127.0.0.1") << QString() << false
                                 << QStringLiteral("请填写服务器、数据库和用户名。");
    QTest::newRow("no host") << QString() << QStringLiteral("register") << true
                             << QStringLiteral("请填写服务器、数据库和用户名。");
}

void TestDatabaseConnectionDialog::refusedOrIncompleteServerIsNotRemembered() {
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(bool, create);
    QFETCH(QString, said);
    Fixture f;
    DatabaseConnectionDialog dialog(f.data, f.dir.path(), QString());
    fillServer(dialog, DatabaseAddress::server(host, 1, database, QStringLiteral("clerk")),
               QStringLiteral("秘密"));
    if (create)
        dialog.createNew();
    else
        dialog.connectToChoice();
    // Only the prefix is compared, because a refused connection appends the driver's own error
    // text. QVERIFY2 prints the whole message on failure.
    QVERIFY2(dialog.message().startsWith(said), qPrintable(dialog.message()));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.choice(), DatabaseConnectionDialog::Cancelled);
    QCOMPARE(f.ds(), QStringLiteral("/somewhere/data/"));
    QVERIFY(!f.data.usesServer());
}

// A reason carrying "fe_sendauth: no password supplied" for the server named in ds makes the
// dialog ask for that user's password, with the address filled in from the config.
void TestDatabaseConnectionDialog::serverNamedInConfigAsksForItsPassword() {
    Fixture f;
    f.setDs(QStringLiteral("postgresql://clerk@db.example:5433/register"));
    const QString reason =
        QStringLiteral("无法连接数据库服务器 postgresql://clerk@db.example:5433/register：fe_sendauth: no "
                       "password supplied");
    DatabaseConnectionDialog asking(f.data, f.dir.path(), reason);
    QVERIFY(asking.showsServer());
    QVERIFY(asking.asksForPassword());
    QVERIFY(asking.message().contains(QStringLiteral("请输入用户 clerk 的密码")));
    QCOMPARE(asking.server().text(), QStringLiteral("postgresql://clerk@db.example:5433/register"));

    // Any other failure shows the server's message as it is.
    DatabaseConnectionDialog other(f.data, f.dir.path(),
                                   QStringLiteral("无法连接数据库服务器：timeout expired"));
    QVERIFY(other.showsServer());
    QVERIFY(!other.asksForPassword());
    QCOMPARE(other.message(), QStringLiteral("无法连接数据库服务器：timeout expired"));
}

// createDatabase gives an empty database on the test server. Connecting to it is rejected and ds
// stays put. createNew on the same dialog then accepts it with choice Server.
void TestDatabaseConnectionDialog::acceptedServerIsRememberedWithoutItsPassword() {
    if (!TestServer::active())
        QSKIP("Needs the test server.");
    const DatabaseAddress empty = TestServer::createDatabase();
    QVERIFY(empty.isValid());
    Fixture f;
    const QString password = QStringLiteral("秘密口令");

    // A server database that is no register yet is refused for connecting, and may be made one.
    DatabaseConnectionDialog first(f.data, f.dir.path(), QString());
    fillServer(first, empty, password);
    first.connectToChoice();
    QCOMPARE(first.result(), int(QDialog::Rejected));
    QCOMPARE(f.ds(), QStringLiteral("/somewhere/data/"));
    first.createNew();
    QCOMPARE(first.result(), int(QDialog::Accepted));
    QCOMPARE(first.choice(), DatabaseConnectionDialog::Server);

    // The register there connects; the address is remembered, the password only for this run.
    f.setDs(QStringLiteral("/somewhere/data/"));
    DatabaseConnectionDialog second(f.data, f.dir.path(), QString());
    fillServer(second, empty, password);
    second.connectToChoice();
    QCOMPARE(second.result(), int(QDialog::Accepted));
    QCOMPARE(second.choice(), DatabaseConnectionDialog::Server);
    QCOMPARE(f.ds(), empty.text());
    // The password is searched for as UTF-8 bytes in the file, while the data module still holds
    // it for this run.
    QVERIFY(!f.configText().contains(password.toUtf8()));
    QCOMPARE(f.data.serverAddress().password(), password);
    QCOMPARE(f.data.connect(), DataModule::OpenResult::Opened);
    // The connection is closed before the drop, so no session of this module is left on the
    // database being dropped.
    f.data.db().close();
    TestServer::dropDatabase(empty.database());
}

// Writes one picture in folder mode and one in server mode, with the password prompt. The second
// reason is the bare driver text.
void TestDatabaseConnectionDialog::grabDialog() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the dialog");
    QDir().mkpath(out);
    Fixture f;
    DatabaseConnectionDialog folder(f.data, f.dir.filePath(QStringLiteral("data")),
                                    QStringLiteral("数据库文件不存在：/home/clerk/data/trSETs.db"));
    folder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folder));
    QVERIFY(folder.grab().save(out + QStringLiteral("/connection-folder.png")));
    f.setDs(QStringLiteral("postgresql://clerk@db.example/register"));
    DatabaseConnectionDialog server(f.data, f.dir.path(),
                                    QStringLiteral("fe_sendauth: no password supplied"));
    server.show();
    QVERIFY(QTest::qWaitForWindowExposed(&server));
    QVERIFY(server.grab().save(out + QStringLiteral("/connection-server.png")));
}

QTEST_MAIN(TestDatabaseConnectionDialog)
#include "tst_databaseconnectiondialog.moc"

/*
 * Checks how DatabaseAddress::parseServer reads a postgresql address text into host, port,
 * database and user, and how text() writes it back. It also checks that a server database ordered
 * by a language's rules cannot be opened. The data slot feeds rows to the address test. A row
 * whose written column is empty must be refused with a non-empty error. The second test needs a
 * live test server: it makes a throwaway database through an admin connection, tries to open it,
 * and drops it at the end.
 */
#include "db/Database.h"
#include "db/DatabaseAddress.h"
#include "support/TestServer.h"

#include <QtTest>

// Qt Test runs each private slot as a test function, and each _data slot fills the table that its
// namesake reads with QFETCH.
class TestServerAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesAndWritesAddresses_data();
    void parsesAndWritesAddresses();
    void refusesADatabaseOrderedByLanguage();
};

void TestServerAddress::parsesAndWritesAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("written"); // empty when the text is refused
    // Port 0 in a row means no port was given, and the written form then leaves the port out.
    QTest::newRow("host and database")
        << QStringLiteral("postgresql://officer@dbhost/trsets") << QStringLiteral("dbhost") << 0
        << QStringLiteral("trsets") << QStringLiteral("officer")
        << QStringLiteral("postgresql://officer@dbhost/trsets");
    // The surrounding blanks are dropped and the short scheme is written back in its long form. A
    // non-ASCII database name is written percent-encoded as UTF-8 bytes, while database() returns
    // the plain text.
    QTest::newRow("port, short scheme, blanks")
        << QStringLiteral("  postgres://a@10.0.0.5:5433/设备  ") << QStringLiteral("10.0.0.5") << 5433
        << QStringLiteral("设备") << QStringLiteral("a")
        << QStringLiteral("postgresql://a@10.0.0.5:5433/%E8%AE%BE%E5%A4%87");
    // With nothing between the @ and the slash, the host comes from the host option, here a socket
    // folder, and that option is written back unchanged.
    QTest::newRow("socket folder") << QStringLiteral("postgresql://u@/db?host=/run/postgresql")
                                   << QStringLiteral("/run/postgresql") << 0 << QStringLiteral("db")
                                   << QStringLiteral("u")
                                   << QStringLiteral("postgresql://u@/db?host=/run/postgresql");
    // These rows are all refused: a password in the text, an empty database, no user, an option
    // other than host, and a Windows folder path.
    QTest::newRow("password written in") << QStringLiteral("postgresql://u:secret@h/db") << QString() << 0
                                         << QString() << QString() << QString();
    QTest::newRow("no database") << QStringLiteral("postgresql://u@h/") << QString() << 0 << QString()
                                 << QString() << QString();
    QTest::newRow("no user") << QStringLiteral("postgresql://h/db") << QString() << 0 << QString()
                             << QString() << QString();
    QTest::newRow("unknown option") << QStringLiteral("postgresql://u@h/db?sslmode=disable") << QString() << 0
                                    << QString() << QString() << QString();
    QTest::newRow("a folder") << QStringLiteral("D:\\data\\") << QString() << 0 << QString() << QString()
                              << QString();
}

// A server address is read back as written, never with a password; a faulty one is refused with a reason.
void TestServerAddress::parsesAndWritesAddresses() {
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, written);
    QString error;
    // The error text is printed by QVERIFY2 if a row meant to be accepted is refused.
    DatabaseAddress address = DatabaseAddress::parseServer(text, &error);
    if (written.isEmpty()) {
        QVERIFY(!address.isValid());
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(address.isServer(), qPrintable(error));
    QCOMPARE(address.host(), host);
    QCOMPARE(address.port(), port);
    QCOMPARE(address.database(), database);
    QCOMPARE(address.user(), user);
    // A password set after parsing must not show in text(), so the written form still matches the
    // row.
    address.setPassword(QStringLiteral("secret"));
    QCOMPARE(address.text(), written);
    // Parsing the written text again must give the same database, so the percent-encoding
    // reverses.
    QVERIFY(DatabaseAddress::parseServer(address.text()).database() == database);
}

// A server database ordered by a language's rules would put the list's ranges and pages out of order: it
// is refused, saying how to make one that fits.
void TestServerAddress::refusesADatabaseOrderedByLanguage() {
    if (!TestServer::active())
        QSKIP("needs the test server");
    Database admin;
    QVERIFY(admin.openServerForCreation(TestServer::address()));
    // The process id in the name keeps test runs that share one server from clashing.
    const QString name = QStringLiteral("trsets_test_%1_language").arg(QCoreApplication::applicationPid());
    // If the server cannot create a database with this collation setup, the test is skipped rather
    // than failed.
    if (!admin.execute(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en' "
                           "LOCALE 'C.UTF-8'")
                .arg(name)))
        QSKIP("the test server has no language collation");
    Database db;
    // Opening that database must fail, and the error must name the locale option that makes a
    // database that fits.
    QVERIFY(!db.openServerForCreation(TestServer::address().withDatabase(name)));
    QVERIFY2(db.lastError().contains(QStringLiteral("--locale=C.UTF-8")), qPrintable(db.lastError()));
    QVERIFY(!db.isOpen());
    // The drop goes through the admin connection, since db never opened.
    admin.execute(QStringLiteral("DROP DATABASE %1").arg(name));
}

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_serveraddress.moc"

/*
 * Table-driven checks of ContactLinks: the e-mail rule applied by both isValidEmail and mail, and
 * the texts that homepage accepts or refuses. Each row pairs an input with the verdict or the URL
 * text expected. An invalid QUrl stands for a refused input.
 */
#include "app/ContactLinks.h"

#include <QtTest>

// What a double click on the company's homepage or e-mail address hands to the system.
class TestContactLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emailCheck_data();
    void emailCheck();
    void homepage_data();
    void homepage();
};

void TestContactLinks::emailCheck_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("li.si_2@example-mail.com") << true;
    QTest::newRow("three characters after @") << QStringLiteral("a@b.c") << false;
    QTest::newRow("four characters, dot too late") << QStringLiteral("a@bc.d") << false;
    QTest::newRow("dot among the last two") << QStringLiteral("a@abcd.e") << false;
    QTest::newRow("dot early enough") << QStringLiteral("a@ab.cde") << true;
    QTest::newRow("double dot") << QStringLiteral("a..b@example.com") << false;
    QTest::newRow("nothing before @") << QStringLiteral("@example.com") << false;
    QTest::newRow("no @") << QStringLiteral("example.com") << false;
    QTest::newRow("Chinese character") << QStringLiteral("张@example.com") << false;
    QTest::newRow("plus sign") << QStringLiteral("a+b@example.com") << false;
    QTest::newRow("second @") << QStringLiteral("a@b@example.com") << false;
    QTest::newRow("no dot after @") << QStringLiteral("a@examplecom") << false;
}

void TestContactLinks::emailCheck() {
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(ContactLinks::isValidEmail(address), valid);
    // A space is put before the address here, so mail must trim its input before applying the same
    // rule as isValidEmail. A valid address becomes "mailto:", then the address, then "?subject".
    QCOMPARE(ContactLinks::mail(QStringLiteral(" ") + address).isValid(), valid);
    if (valid)
        QCOMPARE(ContactLinks::mail(address).toString(),
                 QStringLiteral("mailto:") + address + QStringLiteral("?subject"));
}

void TestContactLinks::homepage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    QTest::newRow("no scheme") << QStringLiteral(" www.example.com ")
                               << QStringLiteral("http://www.example.com");
    QTest::newRow("http") << QStringLiteral("http://example.com/a?b=1")
                          << QStringLiteral("http://example.com/a?b=1");
    QTest::newRow("https") << QStringLiteral("https://example.com") << QStringLiteral("https://example.com");
    QTest::newRow("blank") << QStringLiteral("  ") << QString();
    QTest::newRow("a file") << QStringLiteral("file:///etc/passwd") << QString();
    QTest::newRow("a program") << QStringLiteral("C:\\Windows\\notepad.exe") << QString();
    QTest::newRow("a script") << QStringLiteral("javascript:alert(1)") << QString();
    QTest::newRow("mail") << QStringLiteral("mailto:a@example.com") << QString();
}

void TestContactLinks::homepage() {
    QFETCH(QString, text);
    QFETCH(QString, opened);
    const QUrl url = ContactLinks::homepage(text);
    // A refused text yields an invalid QUrl, which is mapped to an empty string so that one column
    // covers both outcomes.
    QCOMPARE(url.isValid() ? url.toString() : QString(), opened);
}

QTEST_GUILESS_MAIN(TestContactLinks)
#include "tst_contactlinks.moc"

#include "app/DecimalText.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

// Numbers read from spreadsheet and CSV texts: the quick reading gives exactly what Qt's reading
// gives, and a text taken as written is one the number's own text would repeat.
class TestDecimalText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsQtReads();
    void canonicalTextsAreTheNumbersOwn();
};

namespace {

// Compares raw bytes, so 0 and -0 count as different and identical NaN bits count as equal; ==
// gets both cases wrong.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Texts of every shape: fixed cases and random decimals of up to 20 digits.
QStringList samples() {
    // The fixed cases cover signs, leading and trailing zeros, an exponent, a dot at either end,
    // blanks, empty text, inf, 15- and 16-digit integers and the largest finite double.
    QStringList texts = {QStringLiteral("0"),
                         QStringLiteral("-0"),
                         QStringLiteral("0.0"),
                         QStringLiteral("007"),
                         QStringLiteral("12.50"),
                         QStringLiteral("1234.25"),
                         QStringLiteral("-3.5"),
                         QStringLiteral("0.0001"),
                         QStringLiteral("0.00001"),
                         QStringLiteral("1e5"),
                         QStringLiteral("+4"),
                         QStringLiteral(".5"),
                         QStringLiteral("5."),
                         QStringLiteral("-"),
                         QStringLiteral("1.2.3"),
                         QStringLiteral(" 7 "),
                         QStringLiteral("abc"),
                         QStringLiteral(""),
                         QStringLiteral("123456789012345"),
                         QStringLiteral("1234567890123456"),
                         QStringLiteral("0.30000000000000004"),
                         QStringLiteral("12.300000000000001"),
                         QStringLiteral("99999999999999999999"),
                         QStringLiteral("-0.5"),
                         QStringLiteral("1.7976931348623157e308"),
                         QStringLiteral("inf")};
    // A fixed seed gives the same random texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    for (int i = 0; i < 20000; ++i) {
        // About one text in four gets a minus sign and two in three get a fraction. The whole part
        // has 1 to 11 digits and the fraction 1 to 9, so a text has at most 20 digits.
        QString text = random.bounded(4) == 0 ? QStringLiteral("-") : QString();
        const int whole = int(random.bounded(1, 12));
        for (int d = 0; d < whole; ++d)
            text += QChar(u'0' + random.bounded(10));
        if (random.bounded(3) != 0) {
            text += QLatin1Char('.');
            const int fraction = int(random.bounded(1, 10));
            for (int d = 0; d < fraction; ++d)
                text += QChar(u'0' + random.bounded(10));
        }
        texts << text;
    }
    return texts;
}

} // namespace

void TestDecimalText::readsAsQtReads() {
    for (const QString& text : samples()) {
        bool qtOk = false;
        const double qt = QStringView(text).toDouble(&qtOk);
        bool ok = false;
        const double quick = DecimalText::read(QStringView(text), &ok);
        // The readers must agree on rejection too. Bits are compared only for accepted texts,
        // since the value returned on failure is not checked.
        QCOMPARE(ok, qtOk);
        QVERIFY2(!ok || sameBits(quick, qt), qPrintable(text));
        bool bytesOk = false;
        const double fromBytes = DecimalText::read(QByteArrayView(text.toUtf8()), &bytesOk);
        QCOMPARE(bytesOk, qtOk);
        QVERIFY2(!ok || sameBits(fromBytes, qt), qPrintable(text));
    }
}

void TestDecimalText::canonicalTextsAreTheNumbersOwn() {
    int canonical = 0;
    for (const QString& text : samples()) {
        const QByteArray bytes = text.toUtf8();
        if (!DecimalText::isCanonical(bytes))
            continue;
        ++canonical;
        // Printing with 'g' and 15 significant digits must give back the text itself. For example
        // "0.0001" prints as written, while "0.00001" would print as 1e-05 and so is not
        // canonical.
        QCOMPARE(QString::number(DecimalText::read(QByteArrayView(bytes)), 'g', 15), text);
    }
    // Most random decimals have no needless zero and few enough digits.
    QVERIFY(canonical > 5000);
    for (const char* text : {"0", "1234.25", "-3.5", "0.0001", "123456789012345"})
        QVERIFY2(DecimalText::isCanonical(text), text);
    // Each of these either prints differently under 'g' with 15 digits, such as "12.50" losing its
    // zero, or has more digits than 15, such as "0.30000000000000004".
    for (const char* text :
         {"-0", "007", "12.50", "0.00001", "1234567890123456", "0.30000000000000004", "1e5"})
        QVERIFY2(!DecimalText::isCanonical(text), text);
}

QTEST_GUILESS_MAIN(TestDecimalText)
#include "tst_decimaltext.moc"

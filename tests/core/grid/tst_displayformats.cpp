/*
 * Checks applyDisplayFormats, which takes grid columns and the session settings and returns the
 * columns with a display format chosen from each field name and a caption taken from the settings'
 * caption entries. Each data row gives the first column's field with its expected format and
 * caption; the second column, F_name, must come back unchanged.
 */
#include "app/Session.h"
#include "grid/DisplayFormats.h"

#include <QtTest>

class TestDisplayFormats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatsAndCaptionsByField_data();
    void formatsAndCaptionsByField();
};

namespace {

// Custom captions "C1".."C11" with entry 2 left empty; 2 decimals for values, 3 for quantities and
// 4 for unit prices.
Session sessionWithSettings() {
    QStringList settings;
    for (int k = 1; k <= 11; ++k)
        settings << (k == 2 ? QString() : QStringLiteral("C%1").arg(k));
    settings << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4");
    Session session;
    session.setSettings(settings);
    return session;
}

} // namespace

void TestDisplayFormats::formatsAndCaptionsByField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("caption");

    // With 3 decimals for quantities, a allows up to three optional digits; b fixes the 2 decimals
    // of values; c fixes 2 digits and allows up to 4 for unit prices.
    const QString a = QStringLiteral("0.###");
    const QString b = QStringLiteral("￥,0.00");
    const QString c = QStringLiteral("￥,0.00##");
    const QString untouched = QStringLiteral("0.0");
    const QString title = QStringLiteral("标题");

    QTest::newRow("unit price") << "F_price" << c << title;
    // The match ignores case and finds "price" anywhere in the field name; total and other prices
    // take the value format instead.
    QTest::newRow("any price field, any case") << "F_GoodPRICE" << c << title;
    QTest::newRow("total price overrides price") << "F_totalprice" << b << title;
    QTest::newRow("other price overrides price") << "F_otherPrice" << b << title;
    QTest::newRow("origin value") << "F_OriginValue" << b << title;
    QTest::newRow("amount") << "F_amount" << a << title;
    QTest::newRow("plain field keeps its format") << "F_code" << untouched << title;
    // ZF1..ZF5 take entries 1 to 5, SZ1..SZ3 entries 6 to 8 and RQ1..RQ3 entries 9 to 11, ignoring
    // case, as f_zf5 shows.
    QTest::newRow("zf1 caption") << "F_ZF1" << untouched << "C1";
    QTest::newRow("empty entry still becomes the caption") << "F_ZF2" << untouched << "";
    QTest::newRow("zf5") << "f_zf5" << untouched << "C5";
    QTest::newRow("sz1") << "F_SZ1" << untouched << "C6";
    QTest::newRow("sz3") << "F_SZ3" << untouched << "C8";
    QTest::newRow("rq1") << "F_RQ1" << untouched << "C9";
    QTest::newRow("rq3") << "F_RQ3" << untouched << "C11";
}

void TestDisplayFormats::formatsAndCaptionsByField() {
    QFETCH(QString, field);
    QFETCH(QString, format);
    QFETCH(QString, caption);

    GridColumn column;
    column.field = field;
    column.caption = QStringLiteral("标题");
    column.displayFormat = QStringLiteral("0.0");
    GridColumn other;
    other.field = QStringLiteral("F_name");
    other.caption = QStringLiteral("名称");

    const GridColumns result = applyDisplayFormats({column, other}, sessionWithSettings());
    QCOMPARE(result.size(), 2);
    QCOMPARE(result.at(0).displayFormat, format);
    QCOMPARE(result.at(0).caption, caption);
    // A field no rule matches keeps every member, as GridColumn equality shows, and the columns
    // keep their order.
    QCOMPARE(result.at(1), other);
}

QTEST_GUILESS_MAIN(TestDisplayFormats)
#include "tst_displayformats.moc"

/*
 * Table-driven checks of number and date formatting. NumberFormat::make builds a pattern from a
 * decimal count and a kind code, and NumberFormat::format renders a value with such a pattern.
 * Session derives its three formats from the settings list, and DateText turns stored values and
 * statistics ranges into display text. The make rows fix the pattern grammar: an optional currency
 * sign, a comma for grouping, zeros for required places, hashes for optional places and a bare
 * trailing point when there are no places. The format rows then exercise that grammar, including a
 * second section after a semicolon for negatives.
 */
#include "app/DateText.h"
#include "app/NumberFormat.h"
#include "app/Session.h"

#include <QtTest>

class TestNumberFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void make_data();
    void make();
    void format_data();
    void format();
    void sessionBuildsFormatsFromSettings();
    void dateDisplayRule_data();
    void dateDisplayRule();
    void statRangeText();
};

void TestNumberFormat::make_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // Kind 1 gives only optional places: three decimals become "0.###", and zero decimals leave
    // just "0.".
    QTest::newRow("quantity 0") << 0 << 1 << QStringLiteral("0.");
    QTest::newRow("quantity 3") << 3 << 1 << QStringLiteral("0.###");
    // In these money rows, 2 and 4 decimals both require two places and make any extra places
    // optional, while 1 decimal requires one place.
    QTest::newRow("money 0") << 0 << 2 << QStringLiteral("￥,0.");
    QTest::newRow("money 1") << 1 << 2 << QStringLiteral("￥,0.0");
    QTest::newRow("money 2") << 2 << 2 << QStringLiteral("￥,0.00");
    QTest::newRow("money 4") << 4 << 2 << QStringLiteral("￥,0.00##");
    // Unit price (kind 3) with 3 decimals also requires two places and leaves the third optional.
    QTest::newRow("unit price 3") << 3 << 3 << QStringLiteral("￥,0.00#");
    // An unknown kind yields an empty pattern, and a negative decimal count is treated like zero.
    QTest::newRow("other kind") << 2 << 4 << QString();
    QTest::newRow("negative decimals") << -1 << 1 << QStringLiteral("0.");
}

void TestNumberFormat::make() {
    QFETCH(int, decimals);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QCOMPARE(NumberFormat::make(decimals, kind), expected);
}

void TestNumberFormat::format_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("optional decimals") << 3.5 << QStringLiteral("0.###") << QStringLiteral("3.5");
    QTest::newRow("whole number drops the point") << 3.0 << QStringLiteral("0.###") << QStringLiteral("3");
    QTest::newRow("rounded") << 2.34567 << QStringLiteral("0.###") << QStringLiteral("2.346");
    // "0." rounds to a whole number: 7.6 becomes 8, with no point shown.
    QTest::newRow("no decimals") << 7.6 << QStringLiteral("0.") << QStringLiteral("8");
    QTest::newRow("money grouping") << 1234567.5 << QStringLiteral("￥,0.00")
                                    << QStringLiteral("￥1,234,567.50");
    QTest::newRow("money optional") << 12.5 << QStringLiteral("￥,0.00##") << QStringLiteral("￥12.50");
    QTest::newRow("money four places")
        << 12.34567 << QStringLiteral("￥,0.00##") << QStringLiteral("￥12.3457");
    // The part after ';' is used for negatives, so the minus goes before the currency sign.
    // Without such a section, as in the next row, a plain minus is put in front.
    QTest::newRow("negative section")
        << -1234.5 << QStringLiteral("￥,0.00##;-￥,0.00##") << QStringLiteral("-￥1,234.50");
    QTest::newRow("negative without section") << -2.5 << QStringLiteral("0.###") << QStringLiteral("-2.5");
    QTest::newRow("grouped quantity")
        << 12345.125 << QStringLiteral(",0.###;-,0.###") << QStringLiteral("12,345.125");
    QTest::newRow("negative grouped")
        << -12345.0 << QStringLiteral(",0.###;-,0.###") << QStringLiteral("-12,345");
    QTest::newRow("zero") << 0.0 << QStringLiteral("￥,0.00") << QStringLiteral("￥0.00");
    QTest::newRow("below one") << 0.25 << QStringLiteral("0.##") << QStringLiteral("0.25");
    // An empty pattern still prints the value, here as 7.5.
    QTest::newRow("no format") << 7.5 << QString() << QStringLiteral("7.5");
    // Rounding happens before grouping: 999.999 to two places is 1000.00, which then gains a
    // separator.
    QTest::newRow("thousand boundary") << 999.999 << QStringLiteral(",0.00") << QStringLiteral("1,000.00");
}

void TestNumberFormat::format() {
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(NumberFormat::format(value, format), expected);
}

void TestNumberFormat::sessionBuildsFormatsFromSettings() {
    Session session;
    QStringList settings;
    for (int i = 1; i <= 11; ++i)
        settings << QStringLiteral("项%1").arg(i);
    // Counting from zero, formatB takes its decimals from index 11, formatA from index 12 and
    // formatC from index 13. So "3" gives "0.###", "2" gives "￥,0.00" and "4" gives "￥,0.00##".
    settings << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4") << QString();
    session.setSettings(settings);
    QCOMPARE(session.formatA(), QStringLiteral("0.###"));
    QCOMPARE(session.formatB(), QStringLiteral("￥,0.00"));
    QCOMPARE(session.formatC(), QStringLiteral("￥,0.00##"));
    // setting() counts from 1, so setting(2) is the second entry. A number past the list gives an
    // empty string.
    QCOMPARE(session.setting(2), QStringLiteral("项2"));
    QCOMPARE(session.setting(16), QString());

    // A one-entry list is padded to SettingCount entries, and the missing decimal count makes
    // formatA fall back to no decimals.
    session.setSettings({QStringLiteral("only one")});
    QCOMPARE(session.settings().size(), Session::SettingCount);
    QCOMPARE(session.formatA(), QStringLiteral("0."));
    // Index 12 holds formatA's decimal count, and a non-numeric value there also gives zero
    // places.
    settings[12] = QStringLiteral("abc");
    session.setSettings(settings);
    QCOMPARE(session.formatA(), QStringLiteral("0."));
}

void TestNumberFormat::dateDisplayRule_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // Values before 1901-08-14 show as empty and the boundary date itself is shown. A time part is
    // dropped, and empty or null values show nothing.
    QTest::newRow("no-date value") << QVariant(QStringLiteral("1900-08-14")) << QString();
    QTest::newRow("day before the limit") << QVariant(QStringLiteral("1901-08-13")) << QString();
    QTest::newRow("the limit") << QVariant(QStringLiteral("1901-08-14")) << QStringLiteral("1901-08-14");
    QTest::newRow("date value") << QVariant(QDate(2024, 2, 29)) << QStringLiteral("2024-02-29");
    QTest::newRow("date with time") << QVariant(QStringLiteral("2024-02-29 00:00:00"))
                                    << QStringLiteral("2024-02-29");
    QTest::newRow("empty") << QVariant(QString()) << QString();
    QTest::newRow("null") << QVariant() << QString();
}

void TestNumberFormat::dateDisplayRule() {
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QCOMPARE(DateText::display(value), shown);
}

void TestNumberFormat::statRangeText() {
    // statRangeText takes a flag for each end. When a flag is false, that date is ignored and
    // fixed wording takes its place, so all four combinations use the same dates. Shown dates pad
    // month and day to two digits.
    const QDate from(2026, 1, 5);
    const QDate to(2026, 12, 31);
    QCOMPARE(DateText::statRangeText(from, true, to, true),
             QStringLiteral("统计日期：自 2026年01月05日 至 2026年12月31日"));
    QCOMPARE(DateText::statRangeText(from, false, to, true),
             QStringLiteral("统计日期：自 启用系统 至 2026年12月31日"));
    QCOMPARE(DateText::statRangeText(from, true, to, false),
             QStringLiteral("统计日期：自 2026年01月05日 至 记帐最后一天"));
    QCOMPARE(DateText::statRangeText(from, false, to, false),
             QStringLiteral("统计日期：自 启用系统 至 记帐最后一天"));
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"

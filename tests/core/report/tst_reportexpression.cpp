/*
 * Checks ReportText on its own. Each row of the first table compiles a template text, requires it
 * to be valid, evaluates it against Row with an optional format letter and compares the printed
 * string. The second table compiles texts that must be refused and looks for a piece of the error
 * message. Row answers one fixed frxMain record, the Page variable and three number formats, and
 * nothing else.
 */
#include "report/ReportText.h"

#include <QtTest>

// Expressions and texts of templates evaluated against a fixed row.
class TestReportExpression : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void evaluatesTexts_data();
    void evaluatesTexts();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
};

namespace {

// Dataset names match case-insensitively and fields by their lower-case name, so frxMain."F_name"
// and FRXMAIN.f_name both find f_name; any other dataset or field gives an invalid QVariant.
class Row : public ReportValues {
public:
    QVariant field(const QString& dataSet, const QString& field) const override {
        if (dataSet.compare(QStringLiteral("frxMain"), Qt::CaseInsensitive) != 0)
            return {};
        const QVariantMap row{{QStringLiteral("f_price"), 1234.5},
                              {QStringLiteral("f_amount"), 3},
                              {QStringLiteral("f_name"), QStringLiteral("车床 'A'")},
                              {QStringLiteral("f_code"), QStringLiteral("007")},
                              {QStringLiteral("f_builddate"), QStringLiteral("1900-08-14")},
                              {QStringLiteral("f_buydate"), QStringLiteral("2024-03-05")}};
        return row.value(field.toLower());
    }
    // Page, worth 2, is the only variable; aggregate() always returns an invalid value, so no case
    // here prints an aggregate.
    QVariant variable(const QString& name) const override {
        return name.compare(QStringLiteral("Page"), Qt::CaseInsensitive) == 0 ? QVariant(2) : QVariant();
    }
    QVariant aggregate(int) const override { return {}; }
    const ReportValueFormat& formats() const override { return m_formats; }

private:
    // Format letters A, B and C use these patterns in order: F_amount 3 under A prints 3, and
    // F_price 1234.5 prints ￥1,234.50 under B and 1234.500 under C.
    ReportValueFormat m_formats{QStringLiteral("0.##"), QStringLiteral("￥,0.00"), QStringLiteral("0.000")};
};

} // namespace

void TestReportExpression::evaluatesTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");
    QTest::newRow("literal") << QStringLiteral("设备档案列表") << QString() << QStringLiteral("设备档案列表");
    // Doubled brackets print one literal bracket instead of opening an expression.
    QTest::newRow("brackets") << QStringLiteral("[[备注]]") << QString() << QStringLiteral("[备注]");
    QTest::newRow("field") << QStringLiteral("名称：[frxMain.\"F_name\"]") << QString()
                           << QStringLiteral("名称：车床 'A'");
    QTest::newRow("field case") << QStringLiteral("[FRXMAIN.f_name]") << QString()
                                << QStringLiteral("车床 'A'");
    QTest::newRow("money") << QStringLiteral("[frxMain.\"F_price\"]") << QStringLiteral("B")
                           << QStringLiteral("￥1,234.50");
    QTest::newRow("quantity") << QStringLiteral("[frxMain.\"F_amount\"]") << QStringLiteral("A")
                              << QStringLiteral("3");
    QTest::newRow("unit price") << QStringLiteral("[frxMain.\"F_price\"]") << QStringLiteral("C")
                                << QStringLiteral("1234.500");
    // Multiplication and division bind tighter than subtraction: 1234.5 × 3 − 3.5 / 7 = 3703.5 −
    // 0.5 = 3703.
    QTest::newRow("arithmetic") << QStringLiteral("[frxMain.\"F_price\" * frxMain.\"F_amount\" - 3.5 / 7]")
                                << QString() << QStringLiteral("3703");
    QTest::newRow("precedence") << QStringLiteral("[-(1 + 2) * 3]") << QString() << QStringLiteral("-9");
    // Dividing by zero prints nothing in place of the expression and leaves only the text around
    // it.
    QTest::newRow("division by zero") << QStringLiteral("x[1 / 0]x") << QString() << QStringLiteral("xx");
    // + with a text operand joins: the code 007 keeps its leading zeros and Page 2 joins as 2.
    QTest::newRow("joining") << QStringLiteral("[frxMain.\"F_code\" + '-' + Page]") << QString()
                             << QStringLiteral("007-2");
    // A quote inside a quoted string is written twice.
    QTest::newRow("quote in text") << QStringLiteral("['it''s']") << QString() << QStringLiteral("it's");
    QTest::newRow("iif") << QStringLiteral("[IIF(frxMain.\"F_amount\" >= 3 AND NOT Page = 1, '多', '少')]")
                         << QString() << QStringLiteral("多");
    QTest::newRow("text comparison") << QStringLiteral("[iif(frxMain.\"F_code\" = '007', 'y', 'n')]")
                                     << QString() << QStringLiteral("y");
    QTest::newRow("format function") << QStringLiteral("[FORMAT(frxMain.\"F_price\", '0.0')]") << QString()
                                     << QStringLiteral("1234.5");
    // Under format D the build-date field prints an empty string.
    QTest::newRow("no date") << QStringLiteral("[frxMain.\"F_buildDate\"]") << QStringLiteral("D")
                             << QString();
    QTest::newRow("date") << QStringLiteral("[FORMATDATE(frxMain.\"F_buyDate\", 'yyyy年MM月dd日')]")
                          << QString() << QStringLiteral("2024年03月05日");
    // An unknown field prints nothing between the literal characters around it.
    QTest::newRow("unknown field") << QStringLiteral("<[frxMain.\"F_none\"]>") << QString()
                                   << QStringLiteral("<>");
}

void TestReportExpression::evaluatesTexts() {
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, printed);
    // The text is compiled on construction, and isValid and errorText report the result before
    // anything is evaluated.
    const ReportText compiled(text);
    QVERIFY2(compiled.isValid(), qPrintable(compiled.errorText()));
    QCOMPARE(compiled.evaluate(Row(), format), printed);
}

void TestReportExpression::refusesWhatItCannotRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("open bracket") << QStringLiteral("[1 + 2") << QStringLiteral("没有对应的“]”");
    QTest::newRow("open quote") << QStringLiteral("['abc]") << QStringLiteral("没有对应的“]”");
    QTest::newRow("dangling operator") << QStringLiteral("[1 +]") << QStringLiteral("表达式不完整");
    QTest::newRow("unknown function") << QStringLiteral("[EXEC('x')]") << QStringLiteral("未知的函数“EXEC”");
    QTest::newRow("argument count") << QStringLiteral("[IIF(1, 2)]") << QStringLiteral("IIF 需要 3 个参数");
    QTest::newRow("field without dataset")
        << QStringLiteral("[\"F_code\"]") << QStringLiteral("缺少数据集名");
    QTest::newRow("extra") << QStringLiteral("[1 2]") << QStringLiteral("多余的“2”");
    // SUM's second argument must name a data band; Page is a variable, so the text is refused.
    QTest::newRow("aggregate band") << QStringLiteral("[SUM(1, Page)]") << QStringLiteral("应为数据带的名称");
}

void TestReportExpression::refusesWhatItCannotRead() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    const ReportText compiled(text);
    // Each text must fail to compile, and its message must contain the expected piece.
    QVERIFY(!compiled.isValid());
    QVERIFY2(compiled.errorText().contains(message), qPrintable(compiled.errorText()));
}

QTEST_MAIN(TestReportExpression)
#include "tst_reportexpression.moc"

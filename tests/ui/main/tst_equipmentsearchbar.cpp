/*
 * Checks that the search bar's value never holds more characters than the chosen field's column
 * allows, with one data row per field and one with no field chosen.
 */
#include "main/EquipmentSearchBar.h"

#include <QLineEdit>
#include <QtTest>

class TestEquipmentSearchBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueHoldsNoMoreThanTheFieldsColumn_data();
    void valueHoldsNoMoreThanTheFieldsColumn();
};

void TestEquipmentSearchBar::valueHoldsNoMoreThanTheFieldsColumn_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::newRow("number") << QStringLiteral("设备编号") << 50;
    QTest::newRow("name") << QStringLiteral("设备名称") << 100;
    QTest::newRow("no field chosen") << QString() << 255;
}

// A pasted text of 300,000 characters is cut to what the column can hold.
void TestEquipmentSearchBar::valueHoldsNoMoreThanTheFieldsColumn() {
    QFETCH(QString, field);
    QFETCH(int, length);
    EquipmentSearchBar bar;
    bar.setField(field);
    QCOMPARE(bar.field(), field);
    // The text goes in through the line edit, as typing or pasting would, so any limit set on the
    // box applies to it.
    bar.valueBox()->insert(QString(300'000, QLatin1Char('7')));
    QCOMPARE(bar.value().size(), length);
}

QTEST_MAIN(TestEquipmentSearchBar)
#include "tst_equipmentsearchbar.moc"

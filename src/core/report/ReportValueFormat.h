#pragma once

#include <QString>
#include <QVariant>

// How report values become text: "A", "B" and "C" name the program's quantity, money and unit price
// formats (as the session builds them from its settings), "D" a date shown empty when it stands for
// no date, any other non-empty format is a number pattern ("0.00", "￥,0.00"). A value that is not a
// number prints as it is; a number without a format prints in its shortest form.
class ReportValueFormat {
public:
    ReportValueFormat() = default;
    ReportValueFormat(const QString& quantity, const QString& money, const QString& unitPrice)
        : m_quantity(quantity), m_money(money), m_unitPrice(unitPrice) {}

    QString text(const QVariant& value, const QString& format) const;
    // The value as text without a format.
    static QString plain(const QVariant& value);

private:
    QString m_quantity;
    QString m_money;
    QString m_unitPrice;
};

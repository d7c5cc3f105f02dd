#pragma once

#include "report/ReportExpression.h"

#include <QList>
#include <QString>

// The text of a text object: literal text with expressions in square brackets, each printed through
// the object's display format ("合计：[SUM(frxDM."F_price")]"). "[[" prints "[" and "]]" prints "]".
class ReportText {
public:
    ReportText() = default;
    explicit ReportText(const QString& text);

    bool isValid() const { return m_error.isEmpty(); }
    const QString& errorText() const { return m_error; }
    // Literal text where a text holds no expression.
    bool isConstant() const;

    // The expressions in order (to number their aggregates and find their datasets).
    QList<ReportExpression*> expressions();
    QList<const ReportExpression*> expressions() const;

    QString evaluate(const ReportValues& values, const QString& format) const;

    // The text written so that it prints as it stands (brackets doubled).
    static QString literal(const QString& text);

private:
    struct Part {
        QString text;
        ReportExpression expression;
        bool isExpression = false;
    };
    QList<Part> m_parts;
    QString m_error;
};

#pragma once

#include "report/ReportValues.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// An expression of a report template, parsed once and evaluated for each row: numbers, 'texts' (a quote
// doubled inside), fields written DataSet."Field", variables (Page, TotalPages, Line, Date and values
// the program sets), + - * / (+ joins texts), comparisons = <> < > <= >=, AND, OR, NOT, parentheses
// and the functions IIF(condition, then, else), FORMAT(value, 'A'), FORMATDATE(value, 'yyyy-MM-dd'),
// TRIM(text) and the aggregates SUM(value), COUNT(), AVG(value), MIN(value), MAX(value), each with an
// optional last argument naming the data band whose rows it adds up. Nothing else runs: there is no
// scripting. Names of functions, variables and AND/OR/NOT are read without regard to case.
class ReportExpression {
public:
    enum class AggregateFunction { Sum, Count, Avg, Min, Max };
    struct Node;
    struct Aggregate {
        AggregateFunction function = AggregateFunction::Count;
        std::shared_ptr<const Node> argument; // null for COUNT()
        QString band;                         // empty: the report's master data band
    };

    ReportExpression() = default;
    // Parses the expression; isValid() tells whether it could.
    explicit ReportExpression(const QString& text);

    bool isValid() const { return m_root != nullptr; }
    const QString& errorText() const { return m_error; }

    // The aggregates the expression uses, in order; evaluation asks the values for aggregate
    // aggregateBase() + their index.
    const QList<Aggregate>& aggregates() const { return m_aggregates; }
    void setAggregateBase(int base) { m_aggregateBase = base; }
    int aggregateBase() const { return m_aggregateBase; }
    // The datasets whose fields the expression reads, in the order they first appear.
    QStringList dataSets() const;
    // A field (dataSet set) or a variable (dataSet empty) the expression reads.
    struct Reference {
        QString dataSet;
        QString name;
    };
    // The fields and variables the expression reads, aggregates' arguments included, in order.
    QList<Reference> references() const;

    QVariant evaluate(const ReportValues& values) const;
    // Evaluates a node of this expression (an aggregate's argument).
    static QVariant evaluate(const Node& node, const ReportValues& values, int aggregateBase);

    // A value as a condition: true, a number other than 0, or a text other than "", "0" and "false".
    static bool isTrue(const QVariant& value);
    // A value as a number, and whether it is one (a text that reads as a number counts).
    static double toNumber(const QVariant& value, bool* ok = nullptr);

private:
    std::shared_ptr<const Node> m_root;
    QList<Aggregate> m_aggregates;
    int m_aggregateBase = 0;
    QString m_error;
};

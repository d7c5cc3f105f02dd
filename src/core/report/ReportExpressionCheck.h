#pragma once

#include "report/ReportExpression.h"
#include "report/ReportTemplate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Checks what a template reads against the datasets bound to it, so that the designer can mark a
// misspelt field rather than let it print empty: every field must belong to a bound dataset and be
// one of its fields, every variable one the reports know, every expression well formed.
class ReportExpressionCheck {
public:
    struct Fault {
        int band = -1;
        int object = -1; // -1: the band itself (its dataset or its group condition)
        QString text;
    };

    // The fields of each bound dataset, by dataset name (names are compared without regard to case).
    explicit ReportExpressionCheck(const QHash<QString, QStringList>& fields);

    // The fault of a text with expressions in square brackets (a text object's, a barcode's, a
    // picture's source); empty when there is none.
    QString checkText(const QString& text) const;
    // The fault of one expression (a group's condition); empty when there is none.
    QString checkExpression(const QString& expression) const;
    // The faults of every band and object of the template.
    QList<Fault> check(const ReportTemplate& report) const;

    // The variables every report knows.
    static const QStringList& variables();

private:
    QString checkReferences(const ReportExpression& expression) const;

    QHash<QString, QStringList> m_fields; // by lower-case dataset name
    QHash<QString, QString> m_names;      // lower-case dataset name to the name bound
};

#pragma once

#include "db/TableRecord.h"

#include <QList>
#include <QString>

class QWidget;

// Ties the boxes of an edit form to the columns of its record, each box once: shows a record's values
// in the boxes and reads them back, as the kind of box holds them (line edits, number edits, drop-downs,
// multi-line boxes, check boxes, date pickers and dates that may be left unset).
class FieldBindings {
public:
    void bind(const QString& column, QWidget* box);

    // A date that is not set shows as today: unticked in a date that may be left unset.
    void show(const TableRecord& record, const QDate& today) const;
    // Texts as typed; the store trims what it trims.
    void read(TableRecord& record) const;

private:
    struct Binding {
        QString column;
        QWidget* box;
    };
    QList<Binding> m_bindings;
};

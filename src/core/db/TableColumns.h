#pragma once

#include "db/Schema.h"
#include "db/TableRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

// The columns of one table as the schema describes them, and everything derived from that one
// description: the statements that read one row and write a record, a record's values as stored and
// as read back, a new record's start values and the numeric columns a list can sum. Every column but
// the key F_ID belongs to the record, so a column the form does not show keeps its stored value.
// Texts are trimmed before they are written, except in the columns kept as typed. Columns written once
// (a detail row's link to its item) are written by the insert and never changed by an update. The
// statements that write a record also write the sort keys of its texts (Schema::sortKeys).
class TableColumns {
public:
    // table must be a table of the schema.
    explicit TableColumns(const QString& table, const QStringList& keptAsTyped = {},
                          const QStringList& writtenOnce = {});

    const QString& table() const { return m_table; }
    // Every column but F_ID, in the order of the schema.
    const QList<ColumnDef>& columns() const { return m_columns; }
    QStringList names() const;
    // The columns holding numbers (not keys or flags): the sums a list can show.
    QStringList numericColumns() const;

    // Whether the text column is written as typed, blanks around kept.
    bool isKeptAsTyped(const QString& column) const {
        return m_keptAsTyped.contains(column, Qt::CaseInsensitive);
    }
    // Texts empty, numbers 0, flags off, dates not set; link keys left null.
    TableRecord blank() const;
    // The record as it is written: texts trimmed except the columns kept as typed.
    TableRecord written(const TableRecord& record) const;

    // "select F_ID, <columns>, <row version> from <table> where F_ID = ?"
    QString selectStatement() const;
    // "insert into <table>(<columns>) values(?, ...)", bound with insertValues(); with more rows
    // "values(?, ...), (?, ...), ...", the values of each row in turn.
    QString insertStatement(int rows = 1) const;
    // "update <table> set <column> = ?, ..., <version> = <version> + 1 where F_ID = ? and <version> = ?",
    // bound with updateValues(): it changes the row only as it was read.
    QString updateStatement() const;
    // The values bound to the statements, as the database stores them (the key last in an update).
    QVariantList insertValues(const TableRecord& record) const;
    QVariantList updateValues(const TableRecord& record) const;
    // The record of a row that selectStatement() read.
    TableRecord fromQuery(const QSqlQuery& query) const;

private:
    QVariantList values(const TableRecord& record, bool update) const;
    // The columns an insert or an update writes, the sort keys after the others.
    QStringList writtenNames(bool update) const;

    QString m_table;
    QList<ColumnDef> m_columns;
    QList<SortKeyDef> m_sortKeys;
    QStringList m_keptAsTyped;
    QStringList m_writtenOnce;
};

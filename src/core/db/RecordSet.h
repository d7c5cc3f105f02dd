#pragma once

#include "db/Schema.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Database;

// The rows of one statement held in memory for a window to browse and edit: a current row with
// first / prior / next / last, a client-side sort, cached edits written back to one table in a
// single transaction, a rule run whenever a value changes, and master-detail linking (the set
// re-runs its statement with the master's current key as a bound parameter).
//
// Rows keep a stable identity (rowId) that sorting does not change, so views can follow them.
class RecordSet : public QObject {
    Q_OBJECT

public:
    // Called after a value of a row changed; changes the rule itself makes do not call it again.
    using Rule = std::function<void(RecordSet& set, int row, const QString& changedField)>;

    explicit RecordSet(Database& db, QObject* parent = nullptr);

    // Runs the statement with its bound parameters and holds its rows, dropping pending edits and the
    // sort. On failure the set is empty and lastError() tells why. The first row becomes current.
    bool open(const QString& sql, const QVariantList& params = {});
    // Runs the same statement again with other parameters, or with the same ones.
    bool reopen(const QVariantList& params);
    bool requery();
    const QString& statement() const { return m_sql; }
    const QVariantList& parameters() const { return m_params; }
    const QString& lastError() const { return m_lastError; }

    int fieldCount() const { return int(m_fields.size()); }
    const QStringList& fieldNames() const { return m_fields; }
    QString fieldName(int column) const { return m_fields.value(column); }
    // The column of a field, found without regard to case; -1 when the set has no such field.
    int fieldIndex(const QString& name) const { return m_fieldIndex.value(name.toLower(), -1); }

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const { return value(row, fieldIndex(field)); }
    // The field's value in the current row.
    QVariant value(const QString& field) const { return value(m_current, fieldIndex(field)); }
    // An identity of the row that lasts while the set holds it, whatever the order.
    quint64 rowId(int row) const { return row >= 0 && row < rowCount() ? m_rows[row].id : 0; }

    // Navigation. currentRow() is -1 only when the set is empty. Moving past the first or last row
    // stays there and sets bof or eof; first() sets bof, last() sets eof, other moves clear both.
    int currentRow() const { return m_current; }
    bool goTo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool isBof() const { return m_bof; }
    bool isEof() const { return m_eof; }
    // Makes the first row whose field holds the value current (text compared without regard to case).
    bool locate(const QString& field, const QVariant& value);

    // Orders the rows by a sort text such as "f_code ASC,f_name DESC,": numbers as numbers, text in
    // Chinese order (ChineseCollation: pinyin, letters without regard to case), empty values first (last when
    // descending); rows equal on every key keep the order the statement gave them. Unknown fields are
    // ignored; an empty text restores the statement's order. The current record stays current.
    void setSort(const QString& sortText);
    const QString& sort() const { return m_sortText; }
    // Memo columns (field name containing "mem" in any case) are not sorted by a click on their title.
    static bool isMemoField(const QString& fieldName);

    // The table that post() writes to and its key field; false when the schema knows no such table
    // or column. Only fields that are columns of that table are written.
    bool setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("F_ID"));
    QString updateTable() const { return m_table ? m_table->name : QString(); }

    // Cached edits. append() adds a row at the end (every field empty, booleans false, as the database
    // would store them) and makes it current. setValue() converts text typed into a numeric column to
    // a number and refuses text that is none. Nothing reaches the database until post().
    int append();
    bool setValue(int row, int column, const QVariant& value);
    bool setValue(int row, const QString& field, const QVariant& value) {
        return setValue(row, fieldIndex(field), value);
    }
    bool remove(int row);
    bool hasPendingEdits() const;
    // Writes every pending delete, update and insert in one transaction and reads back the keys of new
    // rows. When any statement fails, the database and the cached edits stay as they were. Inside a
    // caller's transaction the writes become part of it.
    bool post();
    // Discards the pending edits: changed rows get their values back, removed rows return and
    // appended rows go.
    void cancel();
    void setRule(Rule rule) { m_rule = std::move(rule); }

    // Master-detail: re-runs this set's statement (set by open()) with the master's current value of
    // masterField as parameter paramIndex whenever that value changes or the master re-reads. Pending
    // edits of this set are dropped by each re-read. unlink() stops following and keeps the rows;
    // relink() follows the same master again and re-reads at once.
    bool linkTo(RecordSet& master, const QString& masterField, int paramIndex = 0);
    void unlink();
    bool relink();
    bool isLinked() const { return m_linked && m_master; }

Q_SIGNALS:
    void rowsAboutToBeReset();
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void orderAboutToChange();
    void orderChanged();
    // The current row moved, or another record now stands at the current position.
    void currentRowChanged(int row);

private:
    struct Row {
        quint64 id = 0;      // load order; appended rows come after the loaded ones
        QVariantList values; // as the operator sees them
        QVariantList stored; // as the database holds them
        bool appended = false;
        bool modified = false;
    };
    struct SortColumn {
        int column;
        bool descending;
    };

    bool load();
    void setCurrent(int row);
    void applySort();
    int rowOfId(quint64 id) const;
    bool convert(int column, const QVariant& value, QVariant& result);
    bool writePending(QHash<quint64, qint64>& newKeys);
    bool followMaster(bool always);

    Database& m_db;
    QString m_sql;
    QVariantList m_params;
    QString m_lastError;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QList<Row> m_rows;
    QList<Row> m_removed;
    quint64 m_nextId = 1;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    QString m_sortText;
    const TableDef* m_table = nullptr;
    QString m_keyField;
    Rule m_rule;
    bool m_inRule = false;

    QPointer<RecordSet> m_master;
    QString m_masterField;
    int m_paramIndex = 0;
    bool m_linked = false;
    QVariant m_followedKey;
    QList<QMetaObject::Connection> m_masterConnections;
};

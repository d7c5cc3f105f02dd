#pragma once

#include "db/RecordSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

class DataServices;

// The statements of the flat code lists in t_code: the rows of one list held as a RecordSet for a
// window to browse and edit, their pending changes written in one batch, and the values a drop-down
// box offers. Each method shows its own failure or refusal text through the services' messages and
// reports it as its result.
//
// Every stored value is worth offering: a new row left blank is dropped when saving, and a blank or
// repeated value is refused, since the drop-downs never show a blank value and show a repeated one
// once (deleting one copy would leave the value offered).
class CodeListStore {
public:
    explicit CodeListStore(DataServices& services);

    // The rows: fields F_ID, F_type and F_name, in the order they were added.
    RecordSet& rows() { return m_rows; }
    const RecordSet& rows() const { return m_rows; }
    // The list whose rows are held; empty before the first open().
    const QString& kind() const { return m_kind; }

    // Holds the rows of the list, dropping pending changes. An unknown kind holds nothing and returns
    // false; a failing query shows the open failure and holds no rows.
    bool open(const QString& kind);
    bool reopen() { return open(m_kind); }

    // A new, empty row of the current list at the end, made current; its position.
    int append();
    QString value(int row) const;
    bool hasPendingEdits() const { return m_rows.hasPendingEdits(); }

    // Writes every pending change in one transaction. New rows left blank are dropped first. Refused,
    // with the reason shown and nothing written, when a changed row was made blank or a new or changed
    // value is already in the list (compared trimmed and without regard to case, as the drop-downs
    // compare); *refusedRow is then that row, else -1. A failing write shows saveFailedText() and keeps
    // the changes pending.
    bool save(int* refusedRow = nullptr);
    // Discards every pending change.
    void cancel();
    // Deletes the row and writes that at once. Refused while other changes are pending, so that a
    // delete never writes them. A failing write shows the delete failure and keeps the row.
    bool remove(int row);

    // The values of a list that a drop-down box offers: each value that is not blank once. Every
    // drop-down and the main window's value list read a code list through this one statement.
    static void fillChoices(DataServices& services, const QString& kind, QStringList& items);

    static QString saveFailedText();
    static QString blankValueText();
    static QString repeatedValueText(const QString& value);

private:
    bool isNew(int row) const;
    bool isChanged(int row) const;
    int findRefusal(QString* text) const;
    void rememberStored();

    DataServices& m_services;
    RecordSet m_rows;
    QString m_kind;
    QHash<qint64, QString> m_stored; // the value each stored row holds in the database, by key
};

#pragma once

#include <QDate>
#include <QString>

#include <functional>

class Database;
class ImportPreviewModel;

// Writes the rows of an import preview into the equipment register: one prepared insert for every
// row and then the link keys, all in one transaction, so that the register gains every row or none.
// Each new row's link key (F_mainID) becomes its own key; rows already in the register keep theirs,
// whatever they hold. Columns the mapping does not fill keep their empty values (no date, 0, empty
// text); the date of the last save is the day of the import.
class EquipmentImport {
public:
    // Called after every few hundred rows with the rows written and the row count; returning false
    // cancels the import (nothing is written).
    using Progress = std::function<bool(int done, int total)>;

    EquipmentImport(Database& db, QDate today) : m_db(db), m_today(today) {}

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Writes the rows; false when the database refused them or the import was cancelled (nothing is
    // written either way; errorText() holds the engine's message, empty after a cancel). A preview
    // with problems that refuse the import is refused.
    bool write(const ImportPreviewModel& preview);

    int rowsWritten() const { return m_written; }
    const QString& errorText() const { return m_error; }

private:
    bool fail(const QString& text);

    Database& m_db;
    QDate m_today;
    Progress m_progress;
    int m_written = 0;
    QString m_error;
};

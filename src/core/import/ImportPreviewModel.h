#pragma once

#include "import/ImportMapping.h"
#include "import/Sheet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>

class ImportRegisterLookup;

// The rows an import is about to write, as the operator reviews and corrects them: one column per
// mapping column (titled with its caption, holding the text to store), one row per sheet row that
// holds a value in a mapped column, headed with its row number in the sheet. Every value is checked
// against its column as it comes in or is edited (ImportValue); a value the column cannot take is
// kept as typed and marked. Equipment numbers that an item already holds, or that another row
// repeats, are marked too; both kinds of mark refuse the import until corrected. Type and department
// paths that the trees do not have are marked for the operator's attention only.
//
// The rows come in chunks (convert() is safe to run off the user-interface thread), so a large sheet
// is taken in while the window stays responsive.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Mark { None, Fault, Duplicate, UnknownPath };

    // One thing found wrong with a row, for the operator.
    struct Problem {
        int line = 0;   // the row's number in the sheet
        int column = 0; // the model column
        QString field;  // the spreadsheet heading, or the caption when the column has none
        QString reason;
        bool blocking = true; // refuses the import
    };

    // Rows converted from a sheet, ready to append.
    struct Chunk {
        QList<SheetRow> rows;
        QList<quint64> faults; // per row, one bit per column whose value the column cannot take
    };

    // The most mapping columns a preview takes.
    static constexpr int maxColumns = 64;

    explicit ImportPreviewModel(ImportRegisterLookup& lookup, QObject* parent = nullptr);

    // Starts an empty preview with the mapping's columns and reads the tree paths. False when the
    // database failed.
    bool reset(const ImportMapping& mapping);
    // Converts the sheet rows [from, to) through the mapping; rows blank in every mapped column, and
    // every row when no column is mapped, are left out.
    static Chunk convert(const Sheet& sheet, const ImportMapping& mapping, int from, int to);
    // Appends converted rows and looks up their numbers in the register. False when the database failed.
    bool append(Chunk chunk);
    // reset() and every row of the sheet converted and appended, in one go. False when the database failed.
    bool build(const Sheet& sheet, const ImportMapping& mapping);
    // The sheet rows convert() takes at a time when building in steps.
    static constexpr int chunkRows = 5000;

    const ImportMapping& mapping() const { return m_mapping; }
    const SheetRow& row(int i) const { return m_rows.at(i); }
    int rows() const { return int(m_rows.size()); }

    Mark mark(int row, int column) const;
    // The problems in row order, at most `limit` (blocking ones only when asked).
    QList<Problem> problems(int limit, bool blockingOnly) const;
    bool hasBlockingProblems() const { return !problems(1, true).isEmpty(); }
    // "字段“x”出错，导入失败！" with the row number and the reason.
    static QString problemText(const Problem& problem);

    // Sets the column of the rows to the text, each checked as an edit is.
    void setColumnText(const QList<int>& rows, int column, const QString& text);
    // Removes the rows (model rows, in any order).
    void removeRowList(QList<int> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The database failed while a changed number was looked up.
    void lookupFailed();

private:
    // Stores the checked text in the cell and keeps the numbers' counts; false when the number needed
    // looking up and the lookup failed.
    bool setCell(int row, int column, const QString& text);
    void countCode(const QString& code, int delta);
    QString reasonOf(int row, int column) const;

    ImportRegisterLookup& m_lookup;
    ImportMapping m_mapping;
    QList<SheetRow> m_rows;
    QList<quint64> m_faults;
    int m_codeColumn = -1;
    int m_typeColumn = -1;
    int m_departmentColumn = -1;
    QHash<QString, int> m_codeCounts; // case-folded number -> rows holding it
    QSet<QString> m_registeredCodes;  // case-folded numbers items hold
    QSet<QString> m_typePaths;
    QSet<QString> m_departmentPaths;
};

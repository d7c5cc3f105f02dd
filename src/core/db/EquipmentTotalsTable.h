#pragma once

#include <QString>
#include <QStringList>

class Database;
class SqlDialect;

// The number of equipment items and the sums of their numeric columns for each combination of type,
// department, state and retired flag, kept by the database itself: triggers on SETs add every row
// written to its group and take every row removed, or changed before the change, out of its old one,
// inside the writing statement's transaction, so every write path (a save, a batch change, an import, a
// tree rename, clearing the data, another workstation) keeps it current. A list whose filter reads only
// these columns counts and sums it instead of the items: a few hundred rows instead of a million.
//
// On a server the triggers only append changes to `t_SetTotalsDelta` (an insert a row at a time, an
// update or delete once per statement): updating a group's row once per item would leave a chain of
// row versions that every further update in the same transaction walks (an import of thousands of
// items in one transaction), and would make two workstations writing the same group wait for each
// other. Each read of the totals folds the changes in first, in the same statement.
//
// A missing text is kept as an empty one (no filter tells them apart), letter case is compared as in
// SETs. Sums are kept as whole numbers of ten-thousandths, so the order in which values are added and
// taken away never changes them: exact to the cent and beyond.
class EquipmentTotalsTable {
public:
    static constexpr qint64 Scale = 10000;

    static QString name() { return QStringLiteral("t_SetTotals"); }
    static QString deltaName() { return QStringLiteral("t_SetTotalsDelta"); }
    // The columns of SETs that make a group: type, department, state, retired flag.
    static const QStringList& keyColumns();
    // The columns of SETs that are summed, under the same names: every numeric column.
    static const QStringList& summedColumns();
    // The column holding the number of items of a group.
    static QString countColumn() { return QStringLiteral("F_count"); }

    // The statement reading `selected` from the kept totals of the groups that meet `conditions` (on
    // the key columns): on a server it folds the changes appended since the last read into the totals
    // as it reads.
    static QString reading(const SqlDialect& dialect, const QStringList& selected, const QString& conditions);

    // Makes the table, its key index and the triggers of SETs, and fills it from the rows there are.
    static bool create(Database& db);
    // Removes the triggers, the table and its index again (a register turned back into an older
    // version, for tests and measurements of the upgrade).
    static bool drop(Database& db);

private:
    // Every column: the key columns, the count, the sums.
    static QStringList columns();
    // The key columns' values of a row (NEW., OLD.) or of the rows of a source: a missing text empty.
    static QStringList keyValues(const QString& prefix);
    // The values of a row's group, count and sums, the row counted with the sign.
    static QStringList rowValues(const QString& prefix, const QString& sign);
    // The same, aggregated over the rows of a source by group.
    static QStringList groupValues(const QString& sign);
    // The same over rows of kept totals or appended changes: the sums of their counts and sums.
    static QStringList keptValues();
    // The upsert adding what the values give (a row's, or a source's by group with `tail` its FROM and
    // GROUP BY) to the groups' totals.
    static QString addition(const QStringList& values, const QString& tail);
    // The insert appending them to the changes not folded in yet (on a server).
    static QString appending(const QStringList& values, const QString& tail);
};

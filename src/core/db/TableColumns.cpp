/*
 * Derives every statement and value list that reads or writes one table's records from a single
 * schema description, so that their column orders agree. The constructor keeps the table's columns
 * except the AutoNumber ones and looks up the table's sort keys. writtenNames() and values() walk
 * those two lists with the same filters, and fromQuery() reads columns back in the order
 * selectStatement() names them. An insert writes every column and sort key. An update leaves out
 * the written-once columns and their sort keys, then appends the key and the row version.
 */
#include "db/TableColumns.h"

#include "app/DateText.h"
#include "db/SortKeys.h"

#include <QSqlQuery>

namespace {

bool isText(ColumnType type) {
    return type == ColumnType::Text || type == ColumnType::Memo || type == ColumnType::Time;
}

} // namespace

TableColumns::TableColumns(const QString& table, const QStringList& keptAsTyped,
                           const QStringList& writtenOnce)
    : m_keptAsTyped(keptAsTyped), m_writtenOnce(writtenOnce) {
    const TableDef* def = Schema::table(table);
    Q_ASSERT(def);
    m_table = def->name;
    // AutoNumber columns are left to the database, so no statement, blank record or value list
    // includes them.
    for (const ColumnDef& column : def->columns) {
        if (column.type != ColumnType::AutoNumber)
            m_columns << column;
    }
    m_sortKeys = SortKeys::ofTable(m_table);
}

// Must filter exactly as values() does: each name here lines up with one bound value there, so a
// change to one needs the same change to the other.
QStringList TableColumns::writtenNames(bool update) const {
    QStringList list;
    for (const ColumnDef& column : m_columns) {
        if (!update || !m_writtenOnce.contains(column.name, Qt::CaseInsensitive))
            list << column.name;
    }
    // A sort key follows its source column: it is left out of an update exactly when key.column is
    // written once.
    for (const SortKeyDef& key : m_sortKeys) {
        if (!update || !m_writtenOnce.contains(key.column, Qt::CaseInsensitive))
            list << key.key;
    }
    return list;
}

QStringList TableColumns::names() const {
    QStringList list;
    for (const ColumnDef& column : m_columns)
        list << column.name;
    return list;
}

QStringList TableColumns::numericColumns() const {
    QStringList list;
    for (const ColumnDef& column : m_columns) {
        if (column.type == ColumnType::Double)
            list << column.name;
    }
    return list;
}

// Column types other than these four, such as link keys, get no entry at all, so they read as null
// until set.
TableRecord TableColumns::blank() const {
    TableRecord record;
    for (const ColumnDef& column : m_columns) {
        if (isText(column.type))
            record.set(column.name, QString());
        else if (column.type == ColumnType::Double)
            record.set(column.name, 0.0);
        else if (column.type == ColumnType::Boolean)
            record.set(column.name, false);
        else if (column.type == ColumnType::Date)
            record.set(column.name, QDate());
    }
    return record;
}

// Only text columns present in the record are touched: a text column the record lacks stays absent
// rather than becoming empty, and every other value is copied unchanged.
TableRecord TableColumns::written(const TableRecord& record) const {
    TableRecord out = record;
    for (const ColumnDef& column : m_columns) {
        if (isText(column.type) && record.values.contains(column.name) &&
            !m_keptAsTyped.contains(column.name, Qt::CaseInsensitive))
            out.set(column.name, record.text(column.name).trimmed());
    }
    return out;
}

QString TableColumns::selectStatement() const {
    return QStringLiteral("select F_ID, %1, %2 from %3 where F_ID = ?")
        .arg(names().join(QStringLiteral(", ")), Schema::rowVersionColumn(), m_table);
}

// Example: names a, b and rows 2 give "insert into T(a, b) values(?,?), (?,?)"; rows below 1 still
// give one row.
QString TableColumns::insertStatement(int rows) const {
    const QStringList names = writtenNames(false);
    const QString row = QLatin1Char('(') +
                        QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    return QStringLiteral("insert into %1(%2) values%3")
        .arg(m_table, names.join(QStringLiteral(", ")),
             QStringList(std::max(rows, 1), row).join(QStringLiteral(", ")));
}

QString TableColumns::updateStatement() const {
    QStringList assignments;
    for (const QString& name : writtenNames(true))
        assignments << name + QStringLiteral(" = ?");
    // The placeholders end with F_ID and then the old row version, the order updateValues()
    // appends them. The version check makes the update change no row when another save raised the
    // version first.
    return QStringLiteral("update %1 set %2, %3 = %3 + 1 where F_ID = ? and %3 = ?")
        .arg(m_table, assignments.join(QStringLiteral(", ")), Schema::rowVersionColumn());
}

QVariantList TableColumns::insertValues(const TableRecord& record) const {
    return values(record, false);
}

QVariantList TableColumns::updateValues(const TableRecord& record) const {
    return values(record, true) << record.id << record.version;
}

QVariantList TableColumns::values(const TableRecord& record, bool update) const {
    QVariantList list;
    for (const ColumnDef& column : m_columns) {
        if (update && m_writtenOnce.contains(column.name, Qt::CaseInsensitive))
            continue;
        // A column the record lacks gives an invalid QVariant: texts then become empty, numbers 0
        // and flags 0, while the last branch passes it on as null.
        const QVariant value = record.values.value(column.name);
        if (isText(column.type))
            list << value.toString();
        else if (column.type == ColumnType::Double)
            list << value.toDouble();
        else if (column.type == ColumnType::Boolean)
            list << (value.toBool() ? 1 : 0);
        else if (column.type == ColumnType::Date)
            list << DateText::toStorage(value.toDate());
        else
            list << (value.isNull() ? QVariant() : QVariant(value.toLongLong()));
    }
    // Each sort key follows the text as written above.
    for (const SortKeyDef& key : m_sortKeys) {
        if (!update || !m_writtenOnce.contains(key.column, Qt::CaseInsensitive))
            list << SortKeys::of(record.values.value(key.column));
    }
    return list;
}

TableRecord TableColumns::fromQuery(const QSqlQuery& query) const {
    TableRecord record;
    record.id = query.value(0).toLongLong();
    // Index 0 holds F_ID, so columns start at 1 and the row version lands at index columns + 1;
    // for example, 5 columns put the version at 6.
    int i = 1;
    // Null values of the remaining types are left out of the record, just as blank() leaves them
    // out.
    for (const ColumnDef& column : m_columns) {
        const QVariant value = query.value(i++);
        if (isText(column.type))
            record.set(column.name, value.toString());
        else if (column.type == ColumnType::Double)
            record.set(column.name, value.toDouble());
        else if (column.type == ColumnType::Boolean)
            record.set(column.name, value.toInt() != 0);
        else if (column.type == ColumnType::Date)
            record.set(column.name, DateText::isEmptyDate(value) ? QDate() : DateText::fromStorage(value));
        else if (!value.isNull())
            record.set(column.name, value.toLongLong());
    }
    record.version = query.value(i).toLongLong();
    return record;
}

/*
 * Copies every schema table of a source database, which must be at the current schema version,
 * into a new empty database: an empty server database or a new file built under a temporary name.
 * run() opens both ends and calls copyInto(). copyInto() reads the source in one snapshot and
 * writes the target in one transaction. It creates the schema, copies the meta rows, drops the
 * indexes, copies each table in key order (copyTable), checks sums and counts (compareTable),
 * rebuilds the indexes and commits only when every table agrees. m_tables collects row counts and
 * differences per table, m_error holds the failure text, and m_progress, when set, gets stage
 * reports.
 */
#include "db/RegisterCopy.h"

#include "app/SafeFileTarget.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "db/UniqueCodeIndex.h"

#include <QDir>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace {

// Server addresses show their display text and files their path with native separators, for use in
// messages.
QString shown(const DatabaseAddress& address) {
    return address.isServer() ? address.displayText() : QDir::toNativeSeparators(address.filePath());
}

// The column's name as the schema spells it (a server reports names in lower case).
QString spelling(const TableDef& table, const QString& name) {
    // A sort-key column of this table takes its spelling from Schema::sortKeys; any other column
    // is spelled by Schema::columnSpelling.
    for (const SortKeyDef& key : Schema::sortKeys()) {
        if (key.table == table.name && key.key.compare(name, Qt::CaseInsensitive) == 0)
            return key.key;
    }
    return Schema::columnSpelling(name, &table);
}

bool sameSum(const QVariant& a, const QVariant& b, bool whole) {
    if (whole)
        return a.toLongLong() == b.toLongLong();
    // Sums of fractions may differ in their last digits when the engines add in another order.
    const double x = a.toDouble();
    const double y = b.toDouble();
    // The tolerance is relative, with a floor of 1e-9. For example, 1e6 and 1e6+1e-4 differ by
    // 1e-4, which is within 1e-9*1e6 = 1e-3, so they count as the same; 0.5 and 0.5000000001
    // differ by 1e-10, within the floor of 1e-9.
    return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
}

} // namespace

RegisterCopy::RegisterCopy(const DatabaseAddress& source, const DatabaseAddress& target)
    : m_source(source), m_target(target) {}

// Returns false so callers can write "return fail(...)" or "... || fail(...)".
bool RegisterCopy::fail(const QString& text) {
    m_error = text;
    return false;
}

bool RegisterCopy::run() {
    // Clears the results of any earlier run so that a second run reports only its own tables and
    // error.
    m_tables.clear();
    m_error.clear();
    Database source;
    if (!source.open(m_source))
        return fail(QStringLiteral("无法打开要复制的数据库 %1：%2").arg(shown(m_source), source.lastError()));
    const int version = Schema::storedVersion(source);
    if (version != Schema::currentVersion())
        return fail(QStringLiteral("%1。请先用本程序打开要复制的数据库（较旧的数据库打开时会升级），再复制")
                        .arg(Schema::versionMismatchText(version)));

    if (m_target.isServer()) {
        Database target;
        if (!target.openServerForCreation(m_target))
            return fail(QStringLiteral("无法连接数据库服务器 %1：%2")
                            .arg(m_target.displayText(), target.lastError()));
        QSqlQuery tables = target.run(target.dialect().tableNames());
        if (!tables.isActive())
            return fail(target.lastError());
        // Any table at all refuses the target; the first name the query returns is shown.
        if (tables.next())
            return fail(QStringLiteral("数据库 %1 中已经有数据表（%2），只能复制到空的数据库")
                            .arg(m_target.database(), tables.value(0).toString()));
        return copyInto(source, target);
    }

    // A new file is built under a temporary name and takes its name only when complete and checked.
    SafeFileTarget file(m_target.filePath(), SafeFileTarget::Existing::Refuse,
                        SafeFileTarget::Readers::OwnerOnly);
    if (!file.prepare())
        return fail(file.errorString());
    // The inner block ends the target connection's lifetime before the companion files are removed
    // and the file is committed.
    bool copied = false;
    {
        Database target;
        if (!target.openForCreation(file.temporaryPath()))
            fail(QStringLiteral("无法建立数据库文件：%1").arg(target.lastError()));
        else
            // Everything goes into the one file that is renamed; the next connection logs ahead again.
            copied =
                copyInto(source, target) &&
                (target.execute(QStringLiteral("PRAGMA journal_mode=DELETE")) || fail(target.lastError()));
    }
    // Companion files are removed whether or not the copy succeeded.
    DatabaseFiles::removeCompanions(file.temporaryPath());
    if (!copied)
        return false;
    // Only a complete, checked copy gets the target name.
    return file.commit() || fail(file.errorString());
}

// Describes the columns the target table really has, in driver order, each with the check
// compareTable will apply. A column known to the schema is checked by its schema type: AutoNumber,
// Integer, SmallInt and Boolean as Whole, Double as Fraction, anything else by Length. A column
// unknown to the schema falls back to the type the driver reports. A missing table yields an empty
// list, which copyInto treats as a failure.
QList<RegisterCopy::Column> RegisterCopy::columnsOf(Database& target, const TableDef& table) {
    QList<Column> columns;
    // A server keeps unquoted names in lower case and looks them up as written.
    const QSqlRecord record = target.connection().record(table.name.toLower());
    for (int i = 0; i < record.count(); ++i) {
        Column column{spelling(table, record.fieldName(i)), Column::Check::Length};
        if (const ColumnDef* def = table.column(column.name)) {
            switch (def->type) {
            case ColumnType::AutoNumber:
            case ColumnType::Integer:
            case ColumnType::SmallInt:
            case ColumnType::Boolean:
                column.check = Column::Check::Whole;
                break;
            case ColumnType::Double:
                column.check = Column::Check::Fraction;
                break;
            default:
                break;
            }
        } else {
            const int type = record.field(i).metaType().id();
            if (type == QMetaType::Int || type == QMetaType::LongLong)
                column.check = Column::Check::Whole;
            else if (type == QMetaType::Double)
                column.check = Column::Check::Fraction;
        }
        columns << column;
    }
    return columns;
}

bool RegisterCopy::copyInto(Database& source, Database& target) {
    // The original is read as one snapshot: what other workstations write meanwhile is not half copied.
    Transaction snapshot(source, Transaction::Purpose::ReadSnapshot);
    if (!snapshot.isActive())
        return fail(QStringLiteral("读取要复制的数据库失败：%1").arg(source.lastError()));
    // The dialect's statements run after the snapshot transaction has begun, so they apply to it.
    for (const QString& statement : source.dialect().readSnapshot()) {
        if (!source.execute(statement))
            return fail(QStringLiteral("读取要复制的数据库失败：%1").arg(source.lastError()));
    }
    // Every write below stays in this transaction; an early return never reaches the commit at the
    // end.
    Transaction writing(target);
    if (!writing.isActive() || !Schema::create(target))
        return fail(QStringLiteral("建立数据表失败：%1").arg(target.lastError()));
    // What the original records about itself besides its version (the collation version its sort keys
    // were made with) goes with its rows, so the copy's keys are made anew exactly when the original's
    // would be.
    const QString otherMeta =
        QStringLiteral(" FROM %1 WHERE F_key <> 'schema_version'").arg(Schema::metaTable());
    // Schema::create has written its own meta rows. Apart from schema_version, they are deleted
    // here and replaced by the source's rows.
    if (!target.execute(QStringLiteral("DELETE") + otherMeta))
        return fail(QStringLiteral("建立数据表失败：%1").arg(target.lastError()));
    QSqlQuery meta = source.run(QStringLiteral("SELECT F_key, F_value") + otherMeta);
    if (!meta.isActive())
        return fail(QStringLiteral("读取要复制的数据库失败：%1").arg(source.lastError()));
    while (meta.next()) {
        if (!target.execute(
                QStringLiteral("INSERT INTO %1 (F_key, F_value) VALUES (?, ?)").arg(Schema::metaTable()),
                {meta.value(0), meta.value(1)}))
            return fail(QStringLiteral("建立数据表失败：%1").arg(target.lastError()));
    }
    // The indexes are built once the rows are in, which is much faster than keeping them up row by row.
    for (const IndexDef& index : Schema::indexes()) {
        // Drops the indexes Schema::create made; the matching loop further down builds them again.
        if (!target.execute(QStringLiteral("DROP INDEX %1").arg(index.name)))
            return fail(QStringLiteral("建立数据表失败：%1").arg(target.lastError()));
    }

    // A mismatch does not stop the copy, so every table is compared and its differences recorded;
    // the copy is refused only at the end.
    bool agrees = true;
    for (const TableDef& table : Schema::tables()) {
        const QList<Column> columns = columnsOf(target, table);
        if (columns.isEmpty())
            return fail(QStringLiteral("读不到新数据库中表 %1 的列：%2").arg(table.name, target.lastError()));
        // The entry is appended before copying because copyTable and compareTable write to
        // m_tables.last().
        m_tables.append({table.name, 0, {}});
        if (!copyTable(source, target, table, columns))
            return false;
        // An empty statement means the dialect needs nothing to continue the key numbering.
        const QString continuing = target.dialect().continueKeysAfter(table.name);
        if (!continuing.isEmpty() && !target.execute(continuing))
            return fail(QStringLiteral("无法接续表 %1 的编号：%2").arg(table.name, target.lastError()));
        if (m_progress)
            m_progress(Stage::Check, table.name, m_tables.size() - 1, Schema::tables().size());
        if (!compareTable(source, target, table, columns, m_tables.last()))
            return false;
        agrees = agrees && m_tables.last().differences.isEmpty();
    }
    for (const IndexDef& index : Schema::indexes()) {
        if (m_progress)
            m_progress(Stage::Indexes, index.table, &index - Schema::indexes().data(),
                       Schema::indexes().size());
        if (!target.execute(
                QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, index.table, index.columns)))
            return fail(QStringLiteral("建立索引 %1 失败：%2").arg(index.name, target.lastError()));
    }
    // The unique indexes of codes, those the original has (an original whose codes repeat works without
    // one until they are corrected).
    for (const UniqueCodeIndex* index : UniqueCodeIndex::all()) {
        // A unique index is made only when the source has an index of that name.
        if (source.scalar(source.dialect().indexExists(), {index->indexName()}).toInt() > 0 &&
            !index->ensure(target))
            return fail(
                QStringLiteral("无法建立唯一索引 %1：%2").arg(index->indexName(), target.lastError()));
    }
    if (!agrees)
        return fail(QStringLiteral("复制的数据与原数据不符，没有写入任何数据"));
    if (!writing.commit())
        return fail(QStringLiteral("写入新数据库失败：%1").arg(target.lastError()));
    return true;
}

bool RegisterCopy::copyTable(Database& source, Database& target, const TableDef& table,
                             const QList<Column>& columns) {
    const auto failed = [this, &table](Database& db) {
        return fail(QStringLiteral("复制表 %1 失败：%2").arg(table.name, db.lastError()));
    };
    QStringList names;
    for (const Column& column : columns)
        names << column.name;
    // The copy pages through the rows by F_ID, so a table without that column cannot be copied.
    const qsizetype keyColumn = names.indexOf(QStringLiteral("F_ID"));
    const QVariant total = source.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table.name));
    if (!total.isValid() || keyColumn < 0)
        return failed(source);

    // A server takes many rows a statement (fewer round trips); a file takes one row a statement, the
    // same statement prepared once, since its engine looks up every value of a statement by position.
    const qsizetype rowsPerStatement =
        target.isServer() ? std::max<qsizetype>(1, valuesPerStatement / columns.size()) : 1;
    // Each read is a whole multiple of rowsPerStatement, so a full read fills whole prepared
    // statements. For example, 83 rows per statement gives 83*(1000/83) = 83*12 = 996 rows per
    // read, and one row per statement gives 1000.
    const qsizetype rowsPerRead = rowsPerStatement * std::max<qsizetype>(1, 1000 / rowsPerStatement);
    // Builds one row's placeholder group, such as "(?,?,?)" for three columns.
    const QString row = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    const auto insert = [&](qsizetype rows) {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table.name, names.join(QStringLiteral(", ")),
                 QStringList(rows, row).join(QStringLiteral(", ")));
    };
    // Prepared once for a full batch and reused for every full batch.
    QSqlQuery full(target.connection());
    if (!full.prepare(insert(rowsPerStatement)))
        return fail(QStringLiteral("复制表 %1 失败：%2").arg(table.name, full.lastError().text()));

    // Reads follow the key, so each starts where the last one ended, through the key's index.
    const QString select =
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), table.name);
    const QString order = QStringLiteral(" ORDER BY F_ID LIMIT %1").arg(rowsPerRead);
    qint64 copied = 0;
    QVariant lastKey;
    for (;;) {
        // The first read starts at the lowest key; each later read starts after the last key of
        // the previous read.
        QSqlQuery rows = lastKey.isValid()
                             ? source.run(select + QStringLiteral(" WHERE F_ID > ?") + order, {lastKey})
                             : source.run(select + order);
        if (!rows.isActive())
            return failed(source);
        QVariantList values;
        qsizetype read = 0;
        while (rows.next()) {
            for (qsizetype i = 0; i < columns.size(); ++i)
                values << rows.value(int(i));
            lastKey = rows.value(int(keyColumn));
            ++read;
        }
        // Values are bound by position across whole batches. For example, 500 rows read at 83 rows
        // per statement run 6 full statements (498 rows), and the 2 rows left go into one insert
        // sized for them.
        const qsizetype perStatement = rowsPerStatement * columns.size();
        qsizetype written = 0;
        for (; written + perStatement <= values.size(); written += perStatement) {
            for (qsizetype i = 0; i < perStatement; ++i)
                full.bindValue(int(i), values.at(written + i));
            if (!full.exec())
                return fail(QStringLiteral("复制表 %1 失败：%2").arg(table.name, full.lastError().text()));
        }
        if (written < values.size() &&
            !target.execute(insert((values.size() - written) / columns.size()), values.mid(written)))
            return failed(target);
        copied += read;
        if (read > 0 && m_progress)
            m_progress(Stage::Rows, table.name, copied, total.toLongLong());
        // A short read means the table is exhausted. When the row count is an exact multiple of
        // rowsPerRead, one further empty read ends the loop.
        if (read < rowsPerRead)
            break;
    }
    m_tables.last().rows = copied;
    return true;
}

// Runs one aggregate statement on both databases. Result 0 is count(*), and column i has its sum,
// or total length, at 1+2i and its non-null count at 2+2i. For columns A (number) and B (text)
// that gives count(*), sum(A), count(A), sum(length(B)), count(B). Differences are added to result
// as "what source / copy"; the function returns true even when some exist, so the caller has to
// look at result.differences.
bool RegisterCopy::compareTable(Database& source, Database& target, const TableDef& table,
                                const QList<Column>& columns, TableResult& result) {
    // Per column: its sum (a number) or total length (anything else), and how many values are not empty.
    QStringList measures{QStringLiteral("count(*)")};
    for (const Column& column : columns)
        measures << (column.check == Column::Check::Length ? QStringLiteral("sum(length(%1))")
                                                           : QStringLiteral("sum(%1)"))
                        .arg(column.name)
                 << QStringLiteral("count(%1)").arg(column.name);
    const QString statement =
        QStringLiteral("SELECT %1 FROM %2").arg(measures.join(QStringLiteral(", ")), table.name);
    QSqlQuery original = source.run(statement);
    QSqlQuery copy = target.run(statement);
    // next() also fails when the statement itself failed, so one check covers both cases.
    if (!original.next())
        return fail(QStringLiteral("核对表 %1 失败：%2").arg(table.name, source.lastError()));
    if (!copy.next())
        return fail(QStringLiteral("核对表 %1 失败：%2").arg(table.name, target.lastError()));
    const auto differs = [&](int at, const QString& what, bool whole) {
        const QVariant a = original.value(at);
        const QVariant b = copy.value(at);
        if (!sameSum(a, b, whole))
            result.differences << QStringLiteral("%1 %2 / %3").arg(what, a.toString(), b.toString());
    };
    differs(0, QStringLiteral("行数"), true);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& column = columns.at(i);
        const int at = int(1 + 2 * i);
        differs(at,
                column.name + (column.check == Column::Check::Length ? QStringLiteral(" 文字长度")
                                                                     : QStringLiteral(" 合计")),
                column.check != Column::Check::Fraction);
        differs(at + 1, column.name + QStringLiteral(" 非空值"), true);
    }
    return true;
}

/*
 * Computes ChineseCollation sort keys for the text columns that Schema::sortKeys() pairs with key
 * columns, and writes them back. fillTable walks a whole table in F_ID order, and refresh rewrites
 * one column's keys for the rows a condition selects. ensureCurrent refills every table when the
 * version recorded in the meta table differs from ChineseCollation::version(). Only ensureCurrent
 * opens a transaction of its own.
 */
#include "db/SortKeys.h"

#include "db/ChineseCollation.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr int BatchRows = 5000;
// Texts repeat (states, departments, units): keys already made are reused, up to this many per column.
constexpr int CachedTexts = 20000;

const QString& versionName() {
    static const QString name = QStringLiteral("sort_key_version");
    return name;
}

} // namespace

QVariant SortKeys::of(const QVariant& text) {
    // A null text, like a null QString, is stored as NULL.
    if (text.isNull() || text.toString().isNull())
        return QVariant(QMetaType::fromType<QByteArray>());
    return ChineseCollation::sortKey(text.toString());
}

QList<SortKeyDef> SortKeys::ofTable(const QString& table) {
    QList<SortKeyDef> keys;
    for (const SortKeyDef& key : Schema::sortKeys()) {
        // Table names match regardless of case, so "t_item" finds keys declared for "T_ITEM".
        if (key.table.compare(table, Qt::CaseInsensitive) == 0)
            keys << key;
    }
    return keys;
}

bool SortKeys::fillTable(Database& db, const QString& table,
                         const std::function<void(qint64 done)>& progress) {
    const QList<SortKeyDef> keys = ofTable(table);
    if (keys.isEmpty())
        return true;
    QStringList texts;
    QStringList assignments;
    for (const SortKeyDef& key : keys) {
        texts << key.column;
        assignments << key.key + QStringLiteral(" = ?");
    }
    // Keyset paging: each batch starts after the last F_ID handled, with no OFFSET. For example,
    // 12000 rows give batches of 5000, 5000 and 2000, and then an empty read returns true.
    const QString select = QStringLiteral("SELECT F_ID, %1 FROM %2 WHERE F_ID > ? ORDER BY F_ID LIMIT ?")
                               .arg(texts.join(QStringLiteral(", ")), keys.first().table);
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE F_ID = ?")
                               .arg(keys.first().table, assignments.join(QStringLiteral(", ")));
    QSqlQuery write(db.connection());
    if (!write.prepare(update)) {
        qCWarning(databaseLog) << "Failed:" << update << write.lastError().text();
        return false;
    }
    // One text-to-key cache per key column, indexed like keys.
    QList<QHash<QString, QByteArray>> cache(keys.size());
    qint64 last = 0;
    qint64 done = 0;
    for (;;) {
        // A batch is read whole before it is written: no statement stays open across a write.
        QList<QVariantList> rows;
        QSqlQuery read = db.run(select, {last, BatchRows});
        if (!read.isActive())
            return false;
        while (read.next()) {
            QVariantList row;
            // Column 0 is F_ID and columns 1 to n are the texts, so each row holds n + 1 values.
            for (int c = 0; c <= keys.size(); ++c)
                row << read.value(c);
            rows << row;
        }
        read.finish();
        if (rows.isEmpty())
            return true;
        for (const QVariantList& row : rows) {
            for (int k = 0; k < keys.size(); ++k) {
                const QVariant& text = row.at(k + 1);
                if (text.isNull()) {
                    // A null text gets a null key, as of() gives.
                    write.bindValue(k, QVariant(QMetaType::fromType<QByteArray>()));
                    continue;
                }
                QHash<QString, QByteArray>& known = cache[k];
                auto found = known.constFind(text.toString());
                if (found == known.cend()) {
                    // A full cache is emptied whole rather than trimmed.
                    if (known.size() >= CachedTexts)
                        known.clear();
                    found = known.insert(text.toString(), ChineseCollation::sortKey(text.toString()));
                }
                write.bindValue(k, *found);
            }
            // The update's last placeholder is the F_ID, after the n key assignments.
            write.bindValue(int(keys.size()), row.first());
            if (!write.exec()) {
                qCWarning(databaseLog) << "Failed:" << update << write.lastError().text();
                return false;
            }
        }
        // The next batch resumes after this batch's greatest F_ID, since rows arrive in ascending
        // order.
        last = rows.last().first().toLongLong();
        done += rows.size();
        if (progress)
            progress(done);
    }
}

bool SortKeys::refresh(Database& db, const QString& table, const QString& column,
                       const SqlStatement& condition) {
    const QString key = Schema::sortKeyOf(table, column);
    if (key.isEmpty())
        return true;
    // An empty condition becomes 1=1, so both statements keep their shape.
    const QString where = condition.isEmpty() ? QStringLiteral("1=1") : condition.text;
    QSqlQuery distinct = db.run(
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL AND (%3)").arg(column, table, where),
        condition.params);
    if (!distinct.isActive())
        return false;
    QStringList texts;
    while (distinct.next())
        texts << distinct.value(0).toString();
    distinct.finish();
    // Texts that differ in letter case only match one another here; they have the same key.
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND (%4)").arg(table, key, column, where);
    for (const QString& text : texts) {
        // Parameters are the key, the text, then the condition's own values, matching the order of
        // the placeholders.
        if (!db.execute(update, QVariantList{ChineseCollation::sortKey(text), text} + condition.params))
            return false;
    }
    return true;
}

bool SortKeys::recordVersion(Database& db) {
    return db.execute(QStringLiteral("DELETE FROM %1 WHERE F_key = ?").arg(Schema::metaTable()),
                      {versionName()}) &&
           db.execute(
               QStringLiteral("INSERT INTO %1 (F_key, F_value) VALUES (?, ?)").arg(Schema::metaTable()),
               {versionName(), ChineseCollation::version()});
}

bool SortKeys::ensureCurrent(Database& db) {
    const QVariant stored = db.scalar(
        QStringLiteral("SELECT F_value FROM %1 WHERE F_key = ?").arg(Schema::metaTable()), {versionName()});
    if (stored.toString() == ChineseCollation::version())
        return true;
    Transaction transaction(db);
    if (!transaction.isActive())
        return false;
    QStringList tables;
    for (const SortKeyDef& key : Schema::sortKeys()) {
        // Each table is listed once, in the order of its first sort key.
        if (!tables.contains(key.table))
            tables << key.table;
    }
    for (const QString& table : tables) {
        if (!fillTable(db, table))
            return false;
    }
    // The transaction commits only after every table was filled and the version was recorded.
    return recordVersion(db) && transaction.commit();
}

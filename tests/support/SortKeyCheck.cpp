/*
 * Compares each SETs row's stored sort keys with the keys SortKeys computes from the row's current
 * texts. Every mismatch is reported as "F_ID column", and a query that cannot run is reported as a
 * single message.
 */
#include "support/SortKeyCheck.h"

#include "db/Database.h"
#include "db/SortKeys.h"

#include <QSqlQuery>

QStringList SortKeyCheck::staleKeys(Database& db) {
    const QList<SortKeyDef> keys = SortKeys::ofTable(QStringLiteral("SETs"));
    QStringList selected;
    for (const SortKeyDef& key : keys)
        selected << key.column << key.key;
    QSqlQuery query =
        db.run(QStringLiteral("SELECT F_ID, %1 FROM SETs").arg(selected.join(QStringLiteral(", "))));
    QStringList stale;
    if (!query.isActive())
        return {QStringLiteral("the keys cannot be read: ") + db.lastError()};
    while (query.next()) {
        for (int k = 0; k < keys.size(); ++k) {
            const QVariant text = query.value(1 + 2 * k);
            const QVariant stored = query.value(2 + 2 * k);
            const QVariant expected = SortKeys::of(text);
            // Nullness is compared as well as the bytes, because a null key and an empty key give
            // equal byte arrays.
            if (stored.isNull() != expected.isNull() || stored.toByteArray() != expected.toByteArray())
                stale << query.value(0).toString() + QLatin1Char(' ') + keys.at(k).column;
        }
    }
    return stale;
}

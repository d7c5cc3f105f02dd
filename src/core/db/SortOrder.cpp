/*
 * Turns sort text into keys and back; text() writes what parse() reads, with field names
 * lower-cased.
 */
#include "db/SortOrder.h"

#include <QRegularExpression>

QList<SortOrder::Key> SortOrder::parse(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<Key> keys;
    for (const QString& pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = pair.split(blanks, Qt::SkipEmptyParts);
        // Anything other than one field name and an optional direction, such as "f_code ASC x", is
        // dropped.
        if (words.isEmpty() || words.size() > 2)
            continue;
        Key key{words.first(), false};
        if (words.size() == 2) {
            if (words.last().compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0)
                key.descending = true;
            else if (words.last().compare(QStringLiteral("ASC"), Qt::CaseInsensitive) != 0)
                continue;
        }
        keys.append(key);
    }
    return keys;
}

QString SortOrder::text(const QList<Key>& keys) {
    QString result;
    // Every pair ends with a comma, so [{f_code, false}, {f_name, true}] gives "f_code ASC,f_name
    // DESC,"; an empty list gives empty text.
    for (const Key& key : keys)
        result += key.field.toLower() + (key.descending ? QStringLiteral(" DESC,") : QStringLiteral(" ASC,"));
    return result;
}

#include "db/LikePattern.h"

QString LikePattern::escapeClause() {
    return QStringLiteral(" ESCAPE '%1'").arg(escapeCharacter());
}

QString LikePattern::literal(const QString& value) {
    QString escaped;
    escaped.reserve(value.size() * 2);
    for (const QChar c : value) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == escapeCharacter())
            escaped += escapeCharacter();
        escaped += c;
    }
    return escaped;
}

#include "db/LikePattern.h"

QString LikePattern::escapeClause() {
    return QStringLiteral(" ESCAPE '%1'").arg(escapeCharacter());
}

QString LikePattern::plain(const QString& value) {
    // Control characters are never typed into a stored text; a NUL would even end the pattern early in
    // the engine, so that it matched everything.
    QString kept;
    kept.reserve(value.size());
    for (const QChar c : value) {
        if (c.category() != QChar::Other_Control)
            kept += c;
    }
    return kept;
}

QString LikePattern::literal(const QString& value) {
    QString escaped;
    escaped.reserve(value.size() * 2);
    for (const QChar c : plain(value)) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == escapeCharacter())
            escaped += escapeCharacter();
        escaped += c;
    }
    return escaped;
}

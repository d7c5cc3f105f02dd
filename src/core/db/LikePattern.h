#pragma once

#include <QString>

// LIKE patterns that match what the operator typed literally: the wildcards "%" and "_" and the
// escape character in the value are escaped, so a value with a percent sign, an underscore, a quote
// or a backslash matches exactly itself; control characters (which no stored text holds) are left
// out. Every LIKE that uses such a pattern ends with escapeClause().
// The escape character is ASCII, so the engine still answers prefix patterns from an index.
class LikePattern {
public:
    static QChar escapeCharacter() { return QLatin1Char('!'); }
    // " ESCAPE '!'", to follow the pattern's parameter.
    static QString escapeClause();

    // The value with its control characters left out: what a pattern made of it matches literally.
    static QString plain(const QString& value);
    // The value with its wildcards and escape characters escaped and its control characters left out.
    static QString literal(const QString& value);
    // Texts that begin with the value.
    static QString prefix(const QString& value) { return literal(value) + QLatin1Char('%'); }
    // Texts that contain the value.
    static QString contains(const QString& value) {
        return QLatin1Char('%') + literal(value) + QLatin1Char('%');
    }
};

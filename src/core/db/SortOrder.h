#pragma once

#include <QList>
#include <QString>

// The sort text of a record set: "field ASC" or "field DESC" pairs, each followed by a comma, as the
// sort dialog writes it ("f_code ASC,f_name DESC,"). The text can be read back into its keys.
class SortOrder {
public:
    struct Key {
        QString field;
        bool descending = false;

        bool operator==(const Key&) const = default;
    };

    // The keys of a sort text in order. Blanks and a trailing separator are accepted; a pair without a
    // direction sorts ascending; a pair whose direction is neither ASC nor DESC is dropped.
    static QList<Key> parse(const QString& text);

    // The sort text for the keys: each field name lower-cased, then " ASC" or " DESC", then ",".
    static QString text(const QList<Key>& keys);
};

#pragma once

#include <QList>
#include <QString>

// What differs between the two kinds of detail row an item's edit forms write (accessories in
// t_SetREC, documents in t_fileREC): the table, its columns with how each is stored and whether its
// text is trimmed before saving, and the column that must not be blank.
struct DetailKind {
    enum class Type { Text, Number, Date };

    struct Column {
        QString name; // as the schema spells it
        Type type;
        bool trimmed; // text trimmed before saving
    };

    QString table;
    QList<Column> columns;
    QString requiredColumn; // empty when nothing is required
    QString requiredText;   // the refusal shown when the required column is blank

    static const DetailKind& accessories();
    static const DetailKind& documents();
};

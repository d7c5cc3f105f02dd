/*
 * Builds and checks partial unique indexes on F_code. ensure() returns at once when the index
 * exists and otherwise tries to create it. Only when creating it fails does it list the repeated
 * codes, which duplicatesText() turns into a message.
 */
#include "db/UniqueCodeIndex.h"

#include "db/Database.h"

#include <QSqlQuery>

UniqueCodeIndex::UniqueCodeIndex(QString indexName, QString table, QString codeName, QString holders)
    : m_indexName(std::move(indexName)), m_table(std::move(table)), m_codeName(std::move(codeName)),
      m_holders(std::move(holders)) {}

// Function-local statics: each index description is built once, on its first call, and all() hands
// out pointers to these same objects.
const UniqueCodeIndex& UniqueCodeIndex::equipmentNumbers() {
    static const UniqueCodeIndex index(QStringLiteral("ux_sets_code"), QStringLiteral("SETs"),
                                       QStringLiteral("设备编号"), QStringLiteral("多台设备"));
    return index;
}

const UniqueCodeIndex& UniqueCodeIndex::partCodes() {
    static const UniqueCodeIndex index(QStringLiteral("ux_goods_code"), QStringLiteral("t_goods"),
                                       QStringLiteral("配件编号"), QStringLiteral("多个配件"));
    return index;
}

const QList<const UniqueCodeIndex*>& UniqueCodeIndex::all() {
    static const QList<const UniqueCodeIndex*> list{&equipmentNumbers(), &partCodes()};
    return list;
}

QStringList UniqueCodeIndex::duplicates(Database& db) const {
    QStringList codes;
    // Blank and all-space codes are skipped, as the index skips them; min() gives one spelling for
    // each group of repeats.
    QSqlQuery query = db.run(QStringLiteral("SELECT min(F_code) FROM %1 WHERE trim(F_code) <> '' "
                                            "GROUP BY F_code HAVING count(*) > 1 ORDER BY min(F_code)")
                                 .arg(m_table));
    while (query.next())
        codes << query.value(0).toString();
    return codes;
}

bool UniqueCodeIndex::ensure(Database& db, QStringList* duplicates) const {
    if (duplicates)
        duplicates->clear();
    // An existing index ends the call with true; the rows are not checked again.
    if (db.scalar(db.dialect().indexExists(), {m_indexName}).toInt() > 0)
        return true;
    // The column compares without regard to case, and so does the index.
    if (db.execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (F_code) WHERE trim(F_code) <> ''")
                       .arg(m_indexName, m_table)))
        return true;
    // When the database itself failed, this query finds nothing too, which leaves the list empty.
    if (duplicates)
        *duplicates = UniqueCodeIndex::duplicates(db);
    return false;
}

QString UniqueCodeIndex::duplicatesText(const QStringList& codes) const {
    // Example: 12 repeated codes show the first 10, then the suffix after them, with the count 12
    // in the message.
    const int shown = 10;
    QString list = codes.mid(0, shown).join(QStringLiteral("、"));
    if (codes.size() > shown)
        list += QStringLiteral(" 等");
    return QStringLiteral("有 %1 个%2被%3重复使用：%4。\n请修改重复的编号，修改后%2才能保证唯一。")
        .arg(codes.size())
        .arg(m_codeName, m_holders, list);
}

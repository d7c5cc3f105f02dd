/*
 * Keeps the unique index on equipment numbers. ensure() makes the index when it is missing, and on
 * failure gathers the numbers that block it through duplicates(). duplicatesText() turns that list
 * into the operator's message.
 */
#include "equipment/EquipmentNumberIndex.h"

#include "db/Database.h"

#include <QSqlQuery>

QString EquipmentNumberIndex::indexName() {
    return QStringLiteral("ux_sets_code");
}

QStringList EquipmentNumberIndex::duplicates(Database& db) {
    QStringList numbers;
    // Grouping follows the column's collation, so "ab" and "AB" fall together and min() picks one
    // spelling. Blank numbers are left out, as in the index.
    QSqlQuery query = db.run(QStringLiteral("SELECT min(F_code) FROM SETs WHERE trim(F_code) <> '' "
                                            "GROUP BY F_code HAVING count(*) > 1 ORDER BY min(F_code)"));
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

bool EquipmentNumberIndex::ensure(Database& db, QStringList* duplicates) {
    if (duplicates)
        duplicates->clear();
    if (db.scalar(db.dialect().indexExists(), {indexName()}).toInt() > 0)
        return true;
    // The column compares without regard to case, and so does the index.
    if (db.execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON SETs (F_code) WHERE trim(F_code) <> ''")
                       .arg(indexName())))
        return true;
    // The list is empty when creation failed for a reason other than repeats.
    if (duplicates)
        *duplicates = EquipmentNumberIndex::duplicates(db);
    return false;
}

QString EquipmentNumberIndex::duplicatesText(const QStringList& numbers) {
    const int shown = 10;
    // Worked example: with 12 numbers the first ten are listed, " 等" is added, and the count says
    // 12.
    QString list = numbers.mid(0, shown).join(QStringLiteral("、"));
    if (numbers.size() > shown)
        list += QStringLiteral(" 等");
    return QStringLiteral("有 %1 个设备编号被多台设备重复使用：%2。\n"
                          "请修改重复的编号，修改后设备编号才能保证唯一。")
        .arg(numbers.size())
        .arg(list);
}

/*
 * Reads and writes the code trees kept in t_treecode for one kind, picked out by its flag, and
 * keeps the equipment paths in SETs in step when a node is renamed. A code is a chain of
 * three-character segments, one per level, so a node's descendants are exactly the rows of the
 * kind whose code begins with its code. nextCode builds new codes from that rule, and
 * removeSubtree deletes by it. load hands the rows straight to TreeCodeModel::load, which needs
 * them in code order; the query's order by F_code gives that order.
 */
#include "codes/TreeCodeStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "codes/TreeCodeModel.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "equipment/EquipmentChanges.h"
#include "equipment/EquipmentQuery.h"

#include <QSqlQuery>

namespace {

// Each level adds one segment of this length, so a level-n code has 3n characters.
constexpr int SegmentLength = 3;
// The greatest value a three-digit segment may take.
constexpr int LastSegment = 999;

// Splits paths into names, which is why checkName refuses it inside a name.
const QString separator = QStringLiteral("\\");

// True only for a non-empty text of the ASCII digits 0 to 9, so signs, spaces and other digits
// fail.
bool isDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

TreeCodeStore::TreeCodeStore(DataServices& services) : m_services(services) {}

QString TreeCodeStore::connectionFailedText() {
    return QStringLiteral("数据连接失败，请与作者联系... ");
}

QString TreeCodeStore::levelFullText() {
    return QStringLiteral("这一级已有999个节点，不能再增加！");
}

QString TreeCodeStore::foreignCodeText(const QString& code) {
    return QStringLiteral("编码“%1”不是数字编码，无法生成新的编码！").arg(code);
}

QString TreeCodeStore::nameRefusedText() {
    return QStringLiteral("名称中不能包含“\\”！");
}

// Runs before any statement, so a refused name leaves the database untouched.
bool TreeCodeStore::checkName(const QString& name) {
    if (!name.contains(separator))
        return true;
    m_services.messages().inform(nameRefusedText());
    return false;
}

QString TreeCodeStore::nextCode(const QString& code, const TreeCodeKind& kind, int which) {
    // For a sibling, the parent is the code minus its last segment: "001002" with which = 1 gives
    // "001". For a child, the code itself is the parent. A level-1 sibling such as "005" gives an
    // empty parent.
    const QString parent = which == 2 ? code : code.left(std::max<qsizetype>(0, code.size() - SegmentLength));
    Database& db = m_services.database();
    // An empty parent searches only the level-1 codes (length 3); otherwise every code of the kind
    // beginning with the parent matches, the parent included.
    QSqlQuery query =
        parent.isEmpty()
            ? db.run(QStringLiteral(
                         "select max(F_code) from t_treecode where length(F_code) = 3 and F_flag = ?"),
                     {kind.flag()})
            : db.run(QStringLiteral("select max(F_code) from t_treecode "
                                    "where substr(F_code, 1, length(?)) = ? and F_flag = ?"),
                     {parent, parent, kind.flag()});
    if (!query.isActive()) {
        m_services.messages().error(DataServices::operationFailedText());
        return {};
    }
    // The parent and its deeper descendants match too: keep the part of the greatest code that lies
    // on the new level. A parent without children starts its level at "000".
    QString greatest = query.next() ? query.value(0).toString() : QString();
    // With parent "001" and greatest "001002007", levelLength is 6 and the text becomes "001002".
    // A childless parent leaves "001", which is too short and becomes "001000". No rows, or a NULL
    // max, gives an empty text that falls back the same way.
    const qsizetype levelLength = parent.size() + SegmentLength;
    greatest.truncate(levelLength);
    if (greatest.size() < levelLength)
        greatest = parent + QStringLiteral("000");

    const QString segment = greatest.right(SegmentLength);
    if (!isDigits(segment)) {
        m_services.messages().error(foreignCodeText(greatest));
        return {};
    }
    // "001002" has segment "002", so next is 3; a segment "999" gives 1000 and the level is full.
    const int next = segment.toInt() + 1;
    if (next > LastSegment) {
        m_services.messages().inform(levelFullText());
        return {};
    }
    // Keeps everything but the last segment and appends next padded to three digits: "001002"
    // becomes "001003".
    return greatest.left(greatest.size() - SegmentLength) +
           QStringLiteral("%1").arg(next, SegmentLength, 10, QLatin1Char('0'));
}

bool TreeCodeStore::rows(const TreeCodeKind& kind, QList<TreeCodeRow>* out) {
    // Cleared first, so on failure the caller sees an empty list. F_likecode holds the node's
    // path.
    out->clear();
    QSqlQuery query;
    if (!m_services.openQuery(
            query,
            QStringLiteral(
                "select F_code, F_name, F_likecode from t_treecode where F_flag = ? order by F_code"),
            {kind.flag()}))
        return false;
    while (query.next())
        out->append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return true;
}

bool TreeCodeStore::load(TreeCodeModel& model, const TreeCodeKind& kind) {
    QList<TreeCodeRow> found;
    const bool ok = rows(kind, &found);
    // Loaded even on failure, with the then-empty list, so the model keeps at least its root.
    model.load(kind.caption(), found);
    return ok;
}

bool TreeCodeStore::insert(const TreeCodeRow& row, const TreeCodeKind& kind) {
    if (!checkName(row.name))
        return false;
    if (!m_services.database().execute(
            QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) values(?, ?, ?, ?)"),
            {row.code, row.name, row.path, kind.flag()})) {
        m_services.messages().error(connectionFailedText());
        return false;
    }
    return true;
}

bool TreeCodeStore::rename(const QString& code, const TreeCodeKind& kind, const QString& name,
                           const QString& oldPath, const QString& newPath) {
    if (!checkName(name))
        return false;
    Database& db = m_services.database();
    // Every update below runs inside this one transaction, which is committed only after all of
    // them have succeeded.
    Transaction transaction(db);
    if (!transaction.isActive()) {
        m_services.messages().error(connectionFailedText());
        return false;
    }
    // The paths at or below the old path, chosen by the very condition the equipment list filters a
    // node with, so the rename moves exactly the items the node lists.
    const auto moveSubtree = [&](const QString& table, const QString& column, const SqlStatement& extra) {
        // Builds "column = newPath || what follows oldPath". With old "\\A" and new "\\C", a
        // stored "\\A\\X" becomes "\\C\\X"; each moved row also gets its row-version column raised
        // by one. The values follow the placeholders' order: newPath, oldPath, then the subtree's
        // and the extra condition's values.
        const SqlStatement subtree = EquipmentQuery::subtreeCondition(column, oldPath);
        const QString sql =
            QStringLiteral("update %1 set %2 = ? || substr(%2, length(?) + 1), %5 = %5 + 1 where %3%4")
                .arg(table, column, subtree.text, extra.text, Schema::rowVersionColumn());
        return m_services.execSql(sql, QVariantList{newPath, oldPath} + subtree.params + extra.params);
    };
    // SETs moves first. In t_treecode only rows of this kind whose code lies in this node's
    // subtree move, so same-named paths of other kinds stay.
    if (!moveSubtree(QStringLiteral("SETs"), kind.equipmentColumn(), {}) ||
        !moveSubtree(QStringLiteral("t_treecode"), QStringLiteral("F_likecode"),
                     {QStringLiteral(" and F_flag = ? and substr(F_code, 1, length(?)) = ?"),
                      {kind.flag(), code, code}}))
        return false;
    // The moved items' paths have new sort keys: the paths at or below the new path are keyed anew.
    if (!SortKeys::refresh(db, QStringLiteral("SETs"), kind.equipmentColumn(),
                           EquipmentQuery::subtreeCondition(kind.equipmentColumn(), newPath)) ||
        !db.execute(QStringLiteral(
                        "update t_treecode set F_name = ?, F_likecode = ? where F_code = ? and F_flag = ?"),
                    {name, newPath, code, kind.flag()}) ||
        !EquipmentChanges::announce(db) || !transaction.commit()) {
        // Reached when the sort keys, the node's own row, the announcement or the commit fails.
        m_services.messages().error(connectionFailedText());
        return false;
    }
    return true;
}

bool TreeCodeStore::removeSubtree(const QString& code, const TreeCodeKind& kind) {
    // An empty code would match every row of the kind, since substr(F_code, 1, 0) equals ''.
    if (code.isEmpty())
        return false;
    return m_services.execSql(
        QStringLiteral("delete from t_treecode where substr(F_code, 1, length(?)) = ? and F_flag = ?"),
        {code, code, kind.flag()});
}

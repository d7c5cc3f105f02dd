/*
 * Keeps one fixed list of caption-to-SETs-column pairs. Both the caption list and the caption
 * lookup are derived from it. currentValue uses that lookup to read the named column for the item
 * with a given code.
 */
#include "events/ChangeItems.h"

#include "app/DataServices.h"

#include <QList>
#include <QSqlQuery>

#include <utility>

namespace {

// Function-local static built once on first use; its order is the order captions() returns.
const QList<std::pair<QString, QString>>& items() {
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("主机编号"), QStringLiteral("F_JScode")},
        {QStringLiteral("设备类型"), QStringLiteral("F_type")},
        {QStringLiteral("设备规格"), QStringLiteral("F_spec")},
        {QStringLiteral("制造厂家"), QStringLiteral("F_factory")},
        {QStringLiteral("安装地点"), QStringLiteral("F_address")},
        {QStringLiteral("使用部门"), QStringLiteral("F_useDept")},
        {QStringLiteral("设备状态"), QStringLiteral("F_useStatus")},
        {QStringLiteral("使用人员"), QStringLiteral("F_useEmp")},
    };
    return list;
}

} // namespace

ChangeItems::ChangeItems(DataServices& services) : m_services(services) {}

const QStringList& ChangeItems::captions() {
    // Built once from items(), so captions and columns stay in step.
    static const QStringList list = [] {
        QStringList c;
        for (const auto& item : items())
            c << item.first;
        return c;
    }();
    return list;
}

QString ChangeItems::column(const QString& caption) {
    // The comparison is exact and case-sensitive, and the first matching caption wins.
    for (const auto& [text, column] : items()) {
        if (text == caption)
            return column;
    }
    return {};
}

std::optional<QString> ChangeItems::currentValue(const QString& caption, const QString& itemCode) {
    // The caption is trimmed and must be one of the fixed list. The column name is placed into the
    // statement text rather than bound, so no typed text reaches the SQL.
    const QString name = column(caption.trimmed());
    if (name.isEmpty())
        return std::nullopt;
    QSqlQuery q;
    // When several rows share the code, ordering by F_ID makes the row with the lowest F_ID
    // answer. A NULL value comes back as an empty string, not as nothing.
    if (!m_services.openQuery(q,
                              QStringLiteral("select %1 from SETs where F_code = ? order by F_ID").arg(name),
                              {itemCode.trimmed()}) ||
        !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

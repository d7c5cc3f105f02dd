#include "import/ImportRegisterLookup.h"

#include "codes/TreeCodeKind.h"
#include "db/Database.h"

#include <QSqlQuery>

bool ImportRegisterLookup::registeredCodes(const QStringList& codes, QSet<QString>& found) {
    constexpr qsizetype batch = 500;
    for (qsizetype start = 0; start < codes.size(); start += batch) {
        const QStringList part = codes.mid(start, batch);
        const QStringList marks(part.size(), QStringLiteral("?"));
        QSqlQuery query = m_db.run(
            QStringLiteral("select F_code from SETs where F_code in (%1)").arg(marks.join(QLatin1Char(','))),
            QVariantList(part.cbegin(), part.cend()));
        if (!query.isActive())
            return false;
        while (query.next())
            found.insert(folded(query.value(0).toString()));
    }
    return true;
}

bool ImportRegisterLookup::treePaths(QSet<QString>& types, QSet<QString>& departments) {
    QSqlQuery query = m_db.run(QStringLiteral("select F_likecode, F_flag from t_treecode"));
    if (!query.isActive())
        return false;
    const QString typeFlag = TreeCodeKind(TreeCodeKind::EquipmentType).flag();
    const QString departmentFlag = TreeCodeKind(TreeCodeKind::Department).flag();
    while (query.next()) {
        const QString flag = query.value(1).toString();
        if (flag.compare(typeFlag, Qt::CaseInsensitive) == 0)
            types.insert(folded(query.value(0).toString()));
        else if (flag.compare(departmentFlag, Qt::CaseInsensitive) == 0)
            departments.insert(folded(query.value(0).toString()));
    }
    return true;
}

/*
 * Answers the import's two register questions. Numbers are looked up in batches of 500 through one
 * prepared statement, kept in m_codes for later calls. The tree table is read whole and split by
 * flag into type and department paths. Both methods add case-folded texts to the caller's sets and
 * return false at the first failed statement, keeping whatever was already added.
 */
#include "import/ImportRegisterLookup.h"

#include "codes/TreeCodeKind.h"
#include "db/Database.h"

bool ImportRegisterLookup::registeredCodes(const QStringList& codes, QSet<QString>& found) {
    constexpr int batch = 500;
    // One statement for every batch: a shorter last batch repeats its last number.
    if (!m_codesPrepared && !codes.isEmpty()) {
        const QStringList marks(batch, QStringLiteral("?"));
        m_codes = QSqlQuery(m_db.connection());
        m_codes.setForwardOnly(true);
        if (!m_codes.prepare(QStringLiteral("select F_code from SETs where F_code in (%1)")
                                 .arg(marks.join(QLatin1Char(',')))))
            return false;
        m_codesPrepared = true;
    }
    for (qsizetype start = 0; start < codes.size(); start += batch) {
        for (int i = 0; i < batch; ++i)
            m_codes.bindValue(i, codes.at(std::min(start + i, codes.size() - 1)));
        if (!m_codes.exec())
            return false;
        while (m_codes.next())
            found.insert(folded(m_codes.value(0).toString()));
        m_codes.finish();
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
        // Flags compare without regard to case; rows of any other kind are skipped.
        if (flag.compare(typeFlag, Qt::CaseInsensitive) == 0)
            types.insert(folded(query.value(0).toString()));
        else if (flag.compare(departmentFlag, Qt::CaseInsensitive) == 0)
            departments.insert(folded(query.value(0).toString()));
    }
    return true;
}

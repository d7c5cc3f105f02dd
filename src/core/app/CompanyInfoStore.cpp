/*
 * Loads and saves the company information through the shared data services. load() reads the
 * SysInfo columns in a fixed order into the CompanyInfo fields in declaration order. save() writes
 * them back in one transaction: it inserts a row when the table is empty and otherwise updates
 * every row. A failed read is reported by openQuery; a failed write shows an error with the
 * database's last error.
 */
#include "app/CompanyInfoStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>

CompanyInfoStore::CompanyInfoStore(DataServices& services) : m_services(services) {}

std::optional<CompanyInfo> CompanyInfoStore::load() {
    QSqlQuery query;
    if (!m_services.openQuery(query, QStringLiteral("select F_Code, F_Name, F_Manager, F_Phone, F_HandPhone, "
                                                    "F_HomePage, F_Email, F_BakPath, F_Enroler, F_Mem "
                                                    "from SysInfo order by F_ID")))
        return std::nullopt;
    // With no rows the record stays default, every string empty; with several rows only the first
    // by F_ID is read.
    CompanyInfo info;
    if (query.next()) {
        // The braced assignment fills members in declaration order, so the select's column order
        // must follow CompanyInfo's field order: F_Code goes to name, F_Name to address, and so on
        // through F_Mem to profile.
        info = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                query.value(6).toString(), query.value(7).toString(), query.value(8).toString(),
                query.value(9).toString()};
    }
    return info;
}

bool CompanyInfoStore::save(const CompanyInfo& info) {
    // The same order as the column lists of both statements below; every value is trimmed, so "
    // Acme " is stored as "Acme".
    const QVariantList values{info.name.trimmed(),   info.address.trimmed(),      info.manager.trimmed(),
                              info.phone.trimmed(),  info.mobile.trimmed(),       info.homepage.trimmed(),
                              info.email.trimmed(),  info.backupFolder.trimmed(), info.legalPerson.trimmed(),
                              info.profile.trimmed()};
    Database& db = m_services.database();
    Transaction transaction(db);
    bool written = transaction.isActive();
    if (written) {
        // Counting first chooses between insert and update; an invalid result from a failed count
        // is a failure, not zero rows.
        const QVariant rows = db.scalar(QStringLiteral("select count(*) from SysInfo"));
        written = rows.isValid();
        if (written && rows.toInt() == 0)
            written = db.execute(
                QStringLiteral("insert into SysInfo(F_Code, F_Name, F_Manager, F_Phone, F_HandPhone, "
                               "F_HomePage, F_Email, F_BakPath, F_Enroler, F_Mem) "
                               "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
        else if (written)
            written = db.execute(
                QStringLiteral("update SysInfo set F_Code = ?, F_Name = ?, F_Manager = ?, F_Phone = ?, "
                               "F_HandPhone = ?, F_HomePage = ?, F_Email = ?, F_BakPath = ?, "
                               "F_Enroler = ?, F_Mem = ?"),
                values);
    }
    // The commit is tried only when every earlier step succeeded.
    written = written && transaction.commit();
    if (!written) {
        // Undoes a partial insert or update, whether the statement or the commit failed.
        transaction.rollback();
        m_services.messages().error(QStringLiteral("保存失败，请检测数据库连接！") + QLatin1Char('\n') +
                                    db.lastError());
    }
    return written;
}

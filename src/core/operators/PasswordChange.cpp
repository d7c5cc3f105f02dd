/*
 * Changes the signed-in operator's password. It looks up the session operator's OperList row,
 * checks the old password against the stored hash, requires the new one to be typed twice
 * identically, then stores its hash by the row's key.
 */
#include "operators/PasswordChange.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/PasswordHasher.h"
#include "app/Session.h"

#include <QSqlQuery>

PasswordChange::PasswordChange(DataServices& services) : m_services(services) {}

PasswordChange::Result PasswordChange::change(const QString& oldPassword, const QString& newPassword,
                                              const QString& repeated) {
    Messages& messages = m_services.messages();
    QSqlQuery query;
    // When several rows share the name, the first by key is used; no row at all ends as
    // NoOperator.
    if (!m_services.openQuery(
            query, QStringLiteral("select F_ID, F_PassWord from OperList where F_Name = ? order by F_ID"),
            {m_services.session().operatorName}) ||
        !query.next())
        return Result::NoOperator;
    const qint64 id = query.value(0).toLongLong();
    const QString storedHash = query.value(1).toString();
    // No statement stays open across the write below.
    query.finish();
    if (!PasswordHasher::verify(storedHash, oldPassword)) {
        messages.warn(QStringLiteral("旧口令输入错误，不能更改！"));
        return Result::WrongOldPassword;
    }
    // The password is stored exactly as typed, so it is compared exactly as typed too.
    if (newPassword != repeated) {
        messages.inform(QStringLiteral("新口令错误，不能更改！"));
        return Result::Mismatch;
    }
    // An empty result means hashing failed, so the stored password is left unchanged.
    const QString stored = PasswordHasher::hash(newPassword);
    if (stored.isEmpty()) {
        messages.error(QStringLiteral("口令加密失败，口令没有更改！"));
        return Result::Failed;
    }
    // The row is updated by the key read above, not by name.
    if (!m_services.execSql(QStringLiteral("update OperList set F_PassWord = ? where F_ID = ?"),
                            {stored, id}))
        return Result::Failed;
    messages.inform(QStringLiteral("更改口令成功！"));
    return Result::Changed;
}

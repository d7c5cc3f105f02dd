/*
 * Looks up operators in the OperList table and fixes the session after a login. find reads one
 * account by name and returns an empty account both when the query fails, after reporting an
 * error, and when no row matches. logIn stores the name in the session and in the configuration,
 * where lastOperatorName reads it back, then applies the rights and loads the settings.
 */
#include "operators/LoginService.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/SettingsStore.h"
#include "operators/RightsApplier.h"

#include <QSqlQuery>

namespace {

QString configSection() {
    return QStringLiteral("Config");
}
QString lastNameKey() {
    return QStringLiteral("CurOperName");
}

} // namespace

LoginService::LoginService(DataModule& data) : m_data(data) {}

QStringList LoginService::operatorNames() {
    QStringList names;
    m_data.services().fillList(names, QStringLiteral("select F_Name from OperList order by F_ID"));
    return names;
}

QString LoginService::lastOperatorName() const {
    return m_data.config().value(configSection(), lastNameKey());
}

// The name is bound as a parameter. Ordering by F_ID makes the lowest id win when names repeat,
// since only the first row is read.
LoginService::Account LoginService::find(const QString& name) {
    QSqlQuery query = m_data.db().run(
        QStringLiteral(
            "select F_ID, F_PassWord, F_Flag, F_dept from OperList where F_Name = ? order by F_ID"),
        {name});
    if (!query.isActive()) {
        m_data.messages().error(DataServices::operationFailedText());
        return {};
    }
    if (!query.next())
        return {};
    return {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toBool(),
            query.value(3).toString()};
}

// The rights and the settings are applied only after the session holds the new operator's name and
// department.
void LoginService::logIn(const QString& name, const Account& account, CommandRegistry& commands) {
    Session& session = m_data.session();
    session.operatorName = name;
    m_data.config().setValue(configSection(), lastNameKey(), name);
    session.operatorDept = account.dept;
    RightsApplier::apply(m_data.services(), commands);
    SettingsStore(m_data.services()).load();
}

/*
 * Checks one login attempt at a time against the operator list through LoginService and returns
 * what the window should ask next. Name errors return before the password is checked and leave the
 * failure count alone. Each wrong password increments m_failures, and at AllowedFailures the login
 * ends with a log row and an error message chosen by the mode. A successful check hands the
 * account to LoginService::logIn and decides whether to offer setting a password.
 */
#include "operators/LoginAttempts.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/PasswordHasher.h"

LoginAttempts::LoginAttempts(DataModule& data, Mode mode, CommandRegistry& commands)
    : m_data(data), m_service(data), m_commands(commands), m_mode(mode) {}

LoginAttempts::Outcome LoginAttempts::confirm(const QString& typedName, const QString& password) {
    Messages& messages = m_data.messages();
    const QString name = typedName.trimmed();
    if (name.isEmpty()) {
        messages.inform(QStringLiteral("请选择用户！"));
        return Outcome::AskName;
    }
    // An empty account, returned both for no matching row and for a failed query, reads as not
    // existing here.
    const LoginService::Account account = m_service.find(name);
    if (!account.exists()) {
        messages.inform(QStringLiteral("此操作员并不存在，请重新选择操作员！"));
        return Outcome::AskName;
    }
    // The super-user cannot be locked out.
    if (account.disabled && !Session::isSuperUserName(name)) {
        messages.inform(QStringLiteral("此操作员已被禁用，请与系统管理员联系！"));
        return Outcome::AskName;
    }
    if (!PasswordHasher::verify(account.passwordHash, password))
        return wrongPassword(name);
    m_service.logIn(name, account, m_commands);
    // This is decided anew at each successful login, so it holds only after the super-user entered
    // an empty password.
    m_offerPassword = password.isEmpty() && Session::isSuperUserName(name);
    return Outcome::LoggedIn;
}

QString LoginAttempts::offerPasswordText() {
    return QStringLiteral("系统管理员的密码为空，任何人都可以用系统管理员的身份登录。\n是否现在设置密码？");
}

LoginAttempts::Outcome LoginAttempts::wrongPassword(const QString& name) {
    Messages& messages = m_data.messages();
    // The count is raised before the test, so with AllowedFailures 4 the first three failures ask
    // again and the fourth ends the login. Nothing in this object resets the count.
    if (++m_failures < AllowedFailures) {
        messages.inform(QStringLiteral("用户名或密码不正确，请重新输入！"));
        return Outcome::AskPassword;
    }
    if (m_mode == Mode::StartUp) {
        m_data.services().writeLogFor(name, QStringLiteral("登录失败！"));
        messages.error(QStringLiteral("非法操作员!"));
    } else {
        m_data.services().writeLogFor(name, QStringLiteral("更换操作员失败！"));
        messages.error(QStringLiteral("更换操作员失败!"));
    }
    return Outcome::Ended;
}

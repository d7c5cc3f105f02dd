#pragma once

#include "operators/LoginService.h"

class CommandRegistry;
class DataModule;

// The login attempts of one login window. Each confirmation checks the typed name and password and
// tells the window what to do next. A blank, unknown or disabled name asks for the name again and
// never counts; a wrong password counts, and the fourth one ends the login: at start-up the program
// ends, when changing the operator the previous operator stays logged in. Both leave a row in the
// operation log under the name that was tried.
class LoginAttempts {
public:
    enum class Mode { StartUp = 0, ChangeOperator = 1 };
    enum class Outcome { LoggedIn, AskName, AskPassword, Ended };

    static constexpr int AllowedFailures = 4;

    LoginAttempts(DataModule& data, Mode mode, CommandRegistry& commands);

    Mode mode() const { return m_mode; }
    int failures() const { return m_failures; }

    // Checks the name (trimmed) and the password (exactly as typed); on success fixes the login values.
    Outcome confirm(const QString& typedName, const QString& password);

    // True after the super-user logged in with an empty password: the window then offers to set one
    // (the offer may be declined and comes again at the next login).
    bool shouldOfferPassword() const { return m_offerPassword; }
    static QString offerPasswordText();

private:
    Outcome wrongPassword(const QString& name);

    DataModule& m_data;
    LoginService m_service;
    CommandRegistry& m_commands;
    Mode m_mode;
    int m_failures = 0;
    bool m_offerPassword = false;
};

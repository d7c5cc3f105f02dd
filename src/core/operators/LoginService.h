#pragma once

#include <QString>
#include <QStringList>

class CommandRegistry;
class DataModule;

// What logging an operator in reads and writes: the names offered in the login window, the operator
// row looked up by the typed name, and the login values a successful login fixes (name, department,
// settings and display formats, the rights of the main window's commands, the name remembered in
// config.ini for the next login).
class LoginService {
public:
    // The operator row a typed name finds; id is 0 when there is none.
    struct Account {
        qint64 id = 0;
        QString passwordHash;
        bool disabled = false;
        QString dept;

        bool exists() const { return id > 0; }
    };

    explicit LoginService(DataModule& data);

    // Every operator name that is not blank, for the name list.
    QStringList operatorNames();
    // The name of the last operator who logged in on this workstation.
    QString lastOperatorName() const;

    // The first operator row of that name (names match without regard to case). A failing lookup shows
    // the data-service error and finds nothing.
    Account find(const QString& name);

    // Fixes the login values for the operator: the session's name and department, the name remembered
    // in config.ini, the visibility of the commands and the settings list with its display formats.
    void logIn(const QString& name, const Account& account, CommandRegistry& commands);

private:
    DataModule& m_data;
};

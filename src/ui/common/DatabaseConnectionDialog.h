#pragma once

#include "db/DatabaseAddress.h"

#include <QDialog>

class DataModule;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// "连接网络数据库": where the register is, asked after the program could not open it and by the
// command "连接网络数据". Either the folder of a database file (or the file in it), where a new database
// may also be made; or a database on a server (host, port, database, user, password).
//
// The folder is only chosen here: the caller connects to it or creates the database in it. A server is
// tried here first, and only a server that accepted the connection is remembered in config.ini
// (without its password, which is kept for this run); when it refuses, its message shows and the
// dialog stays open. A server database with no tables may be made a new register here.
class DatabaseConnectionDialog : public QDialog {
    Q_OBJECT

public:
    enum Choice { Cancelled, Connect, Create, Server };

    // Opens on the server config.ini names, if any (asking for its password when the server asked for
    // one), else on the folder; `reason` says why the program could not connect.
    DatabaseConnectionDialog(DataModule& dataModule, const QString& folder, const QString& reason,
                             QWidget* parent = nullptr);

    Choice choice() const { return m_choice; }

    QString folder() const;
    void setFolder(const QString& folder);

    bool showsServer() const;
    void showServer(bool server);
    // The server the fields name, with the password typed; invalid while a field is missing.
    DatabaseAddress server() const;
    void setServer(const DatabaseAddress& address);
    void setPassword(const QString& password);
    // True when the server asked for a password: the dialog says so and the typing goes to its box.
    bool asksForPassword() const { return m_passwordAsked; }

    // What the dialog says now: why the connection failed, or what the last try gave.
    QString message() const;

    // The commands of the buttons: connect and create act on the page shown.
    void browse();
    void connectToChoice();
    void createNew();

private:
    // The server the fields name; invalid (and said so) when a field is missing.
    DatabaseAddress completeServer();
    // Remembers the server in config.ini for the next start and closes the dialog, or says why it cannot.
    void rememberServer(const DatabaseAddress& address);
    void connectToServer();
    void createOnServer();
    void say(const QString& text);
    void askForPassword(const QString& user);
    QWidget* buildFolderPage(const QString& folder);
    QWidget* buildServerPage();

    DataModule& m_data;
    QLabel* m_message;
    QTabWidget* m_pages;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    Choice m_choice = Cancelled;
    bool m_passwordAsked = false;
};

#pragma once

#include <QString>

#include <functional>
#include <memory>

class DataModule;
class TFrmMain;
class TfrmSplash;

// The way from process start to the main window: splash, settings and connection (asking where the
// database is until one opens or the operator gives up), main window, login.
class StartUp {
public:
    // Connect to or create a database in a folder; Server: a server was tried and remembered already.
    enum class Choice { Cancelled, Connect, Create, Server };
    struct Answer {
        Choice choice = Choice::Cancelled;
        QString folder;
    };

    // Asks where the database is, given the folder last tried and why connecting failed.
    using DatabaseChooser = std::function<Answer(const QString& folder, const QString& reason)>;
    // Logs an operator in before the main window is first shown; false ends the program.
    using Login = std::function<bool(TFrmMain& window)>;

    StartUp(DataModule& data, DatabaseChooser chooseDatabase, Login login);
    ~StartUp();

    // Runs the sequence; the main window to show, or nothing when the program is to end.
    std::unique_ptr<TFrmMain> run();

    // Connects to the database; false when the operator cancelled the connection dialog. A new database
    // is created without asking only at the first start of a new program folder.
    bool connectDatabase();

    // The progress line of the splash window now on screen (empty when none is shown).
    QString splashText() const;

    // The connection dialog "连接网络数据库".
    static Answer askWithDialog(DataModule& data, const QString& folder, const QString& reason);

private:
    void showSplash();
    void setSplash(const QString& text);
    void closeSplash();

    DataModule& m_data;
    DatabaseChooser m_chooseDatabase;
    Login m_login;
    std::unique_ptr<TfrmSplash> m_splash;
};

#pragma once

#include <QString>

#include <functional>
#include <memory>

class DataModule;
class TFrmMain;
class TfrmSplash;

// The way from process start to the main window: splash, settings and connection (asking for the
// database folder until a database opens or the operator gives up), main window, login.
class StartUp {
public:
    enum class FolderChoice { Cancelled, Connect, Create };
    struct FolderAnswer {
        FolderChoice choice = FolderChoice::Cancelled;
        QString folder;
    };

    // Asks for the database folder, given the folder last tried and why it failed.
    using FolderChooser = std::function<FolderAnswer(const QString& folder, const QString& reason)>;
    // Logs an operator in before the main window is first shown; false ends the program.
    using Login = std::function<bool(TFrmMain& window)>;

    StartUp(DataModule& data, FolderChooser chooseFolder, Login login);
    ~StartUp();

    // Runs the sequence; the main window to show, or nothing when the program is to end.
    std::unique_ptr<TFrmMain> run();

    // Connects to the database; false when the operator cancelled the folder dialog. A new database is
    // created without asking only at the first start of a new program folder.
    bool connectDatabase();

    // The progress line of the splash window now on screen (empty when none is shown).
    QString splashText() const;

    // The standard folder dialog.
    static FolderAnswer askWithDialog(const QString& folder, const QString& reason);

private:
    void showSplash();
    void setSplash(const QString& text);
    void closeSplash();

    DataModule& m_data;
    FolderChooser m_chooseFolder;
    Login m_login;
    std::unique_ptr<TfrmSplash> m_splash;
};

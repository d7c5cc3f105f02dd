#pragma once

#include <QDialog>

#include <functional>

class DataModule;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// "系统备份及恢复": the backup folder (SysInfo.F_BakPath) with its chooser, the automatic backup mode
// (config.ini ibak), "备份" (a consistent copy of the database in use, one file a day), "恢复" (a backup
// put in place of the database, see DatabaseRestore), "确定" (keeps the folder and the mode) and
// "关闭". The access code asked before a restore is a confirmation step; the right of the window's
// command is what governs who restores.
class TFrmDataBack : public QDialog {
    Q_OBJECT

public:
    static constexpr auto accessCode = "482957";

    explicit TFrmDataBack(DataModule& dataModule, QWidget* parent = nullptr);

    QLineEdit* folderBox() const { return m_folder; }
    int backupMode() const;
    void setBackupMode(int mode);

    // The window's commands, as its buttons run them.
    void chooseFolder();
    bool backup();
    bool restore();
    bool save();

    // What the operator answers, replaceable for tests: the access code (a null text when cancelled),
    // the file to restore from (empty when none was chosen), and ending the program after a restore.
    std::function<QString()> askAccessCode;
    std::function<QString(const QString& folder)> askRestoreFile;
    std::function<void()> endProgram;

Q_SIGNALS:
    // The database in use was replaced and opened again: whatever shows its data reads it anew.
    void databaseReplaced();

private:
    // The backup folder the box names, made when missing and the operator agrees; empty when not.
    QString readyFolder(const QString& folder);

    DataModule& m_data;
    QLineEdit* m_folder;
    QButtonGroup* m_modes;
    QPushButton* m_restoreButton;
};

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "连接网络数据库": asks for the folder of the database after the program could not open it. The
// operator picks the folder (or the database file in it), or creates a new database there.
class DatabaseFolderDialog : public QDialog {
    Q_OBJECT

public:
    enum Choice { Cancelled, Connect, Create };

    DatabaseFolderDialog(const QString& folder, const QString& reason, QWidget* parent = nullptr);

    QString folder() const;
    void setFolder(const QString& folder);
    Choice choice() const { return m_choice; }

    // The commands of the buttons.
    void browse();
    void connectToFolder();
    void createInFolder();

private:
    QLineEdit* m_folder;
    Choice m_choice = Cancelled;
};

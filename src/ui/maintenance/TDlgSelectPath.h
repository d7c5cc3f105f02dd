#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

// "选择文件路径": a drive and a folder on it. Opened at a start folder (its drive chosen, the folder list
// at that folder when it exists); "确定" gives the chosen folder, "取消" the start folder unchanged.
class TDlgSelectPath : public QDialog {
    Q_OBJECT

public:
    TDlgSelectPath(const QString& startFolder, QWidget* parent = nullptr);

    // Shows the dialog; the folder chosen (trimmed), or the start folder when cancelled.
    static QString choose(const QString& startFolder, QWidget* parent);

    // The folder chosen so far, as shown under "路径名：".
    QString folder() const { return m_folder; }
    void setDrive(const QString& drive);
    void setFolder(const QString& folder);
    QComboBox* driveBox() const { return m_drives; }

private:
    QComboBox* m_drives;
    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QLabel* m_path;
    QString m_folder;
};

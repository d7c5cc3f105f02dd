#pragma once

#include "codes/TreeCodeWindow.h"
#include "operators/OperatorRecord.h"

#include <QDialog>

class DataModule;
class FilledComboBox;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QWidget;

// "操作员": adds an operator (key 0) or changes one, together with the rights granted to it. A stored
// password is never shown: in modify mode both password boxes start empty, and left empty they keep
// the password. After an add the dialog empties itself for the next operator; after a change it closes.
class TFrmLimitGl : public QDialog {
    Q_OBJECT

public:
    TFrmLimitGl(DataModule& dataModule, const OperatorRecord& record, QWidget* parent = nullptr);

    bool isAdding() const { return m_record.id == 0; }

    // The controls, for the window's tests.
    FilledComboBox* nameBox() const { return m_name; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* repeatBox() const { return m_repeat; }
    QPlainTextEdit* memoBox() const { return m_memo; }
    QCheckBox* ownDeptOnlyBox() const { return m_ownDeptOnly; }
    QLineEdit* deptBox() const { return m_dept; }
    QWidget* deptPanel() const { return m_deptPanel; }
    QCheckBox* disabledBox() const { return m_disabled; }
    QListWidget* rightsList() const { return m_rights; }

    // Ticks the rights of those names and unticks the others.
    void setGrantedRights(const QStringList& names);
    QStringList grantedRights() const;

    // The dialog's commands, as its buttons run them.
    void tickAll(bool ticked);
    void pickDepartment();
    bool save();

    // Replaces the department window the pick button opens.
    void setChooser(TreeCodeWindow::Chooser chooser) { m_chooser = std::move(chooser); }

Q_SIGNALS:
    // An operator was written under that name.
    void saved(const QString& name);

private:
    void load(const OperatorRecord& record);

    DataModule& m_data;
    OperatorRecord m_record;
    FilledComboBox* m_name;
    QLineEdit* m_password;
    QLineEdit* m_repeat;
    QPlainTextEdit* m_memo;
    QListWidget* m_rights;
    QCheckBox* m_ownDeptOnly;
    QWidget* m_deptPanel;
    QLineEdit* m_dept;
    QCheckBox* m_disabled;
    TreeCodeWindow::Chooser m_chooser;
};

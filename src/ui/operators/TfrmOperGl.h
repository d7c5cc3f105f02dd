#pragma once

#include "operators/OperatorRecord.h"

#include <QDialog>

#include <functional>

class DataModule;
class QCheckBox;
class QPlainTextEdit;
class QTableWidget;
class TFrmLimitGl;

// "操作员权限管理": the operators (the disabled ones only while "显示禁用操作员" is ticked), with the
// current one's "只看所属部门" and description shown read-only beside the list; "新增", "修改" (also a
// double click), "删除" and "关闭".
class TfrmOperGl : public QDialog {
    Q_OBJECT

public:
    explicit TfrmOperGl(DataModule& dataModule, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    QCheckBox* showDisabledBox() const { return m_showDisabled; }
    QStringList listedNames() const;
    // The operator of the current row, when there is one.
    const OperatorRecord* current() const;
    // Makes the operator of that name the current row; false when it is not listed.
    bool selectName(const QString& name);

    // The window's commands, as its buttons run them.
    void reload();
    void add();
    void modify();
    void remove();

    // For tests: what happens in the operator dialog instead of showing it.
    std::function<void(TFrmLimitGl&)> prepareDialog;

private:
    void openDialog(const OperatorRecord& record);
    void showCurrent();

    DataModule& m_data;
    QTableWidget* m_grid;
    QCheckBox* m_ownDeptOnly;
    QPlainTextEdit* m_memo;
    QCheckBox* m_showDisabled;
    QList<OperatorRecord> m_operators;
};

#pragma once

#include "codes/TreeCodeWindow.h"
#include "db/SqlStatement.h"
#include "equipment/EquipmentConditions.h"

#include <QDialog>

#include <functional>

class CheckedDateEdit;
class DataModule;
class FilledComboBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The equipment query dialog "设备查询对话框": conditions on the columns of the register, the use
// state and the purchase and start-of-use dates, turned into the statement of the equipment list.
// The operator's department restriction always applies. Created for one use.
class TDLGsetCX : public QDialog {
    Q_OBJECT

public:
    // Opens the code window in a choose mode (2 types, 4 departments) with the box's text; returns the
    // chosen path, or empty when nothing was chosen.

    explicit TDLGsetCX(DataModule& dataModule, QWidget* parent = nullptr);

    // Shows the dialog modally: the statement of the conditions when it closed with "查询(&P)", an
    // empty statement when it closed with "关闭(&C)".
    SqlStatement buildEquipmentQuery();

    // What the controls hold, with the operator's department.
    EquipmentConditions conditions() const;
    // The statement of what the controls hold.
    SqlStatement statement() const;

    // "查询(&P)": closes with OK.
    void query();
    // The pick buttons beside "设备类型：" and "使用部门：".
    void chooseType();
    void chooseDept();

    void setTreeChooser(TreeCodeWindow::Chooser chooser) { m_chooseTreePath = std::move(chooser); }

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* jsCodeBox() const { return m_jsCode; }
    QLineEdit* typeBox() const { return m_type; }
    QLineEdit* specBox() const { return m_spec; }
    QLineEdit* factoryBox() const { return m_factory; }
    QLineEdit* addressBox() const { return m_address; }
    QLineEdit* useDeptBox() const { return m_useDept; }
    FilledComboBox* useStatusBox() const { return m_useStatus; }
    FilledComboBox* useEmpBox() const { return m_useEmp; }
    FilledComboBox* operEmpBox() const { return m_operEmp; }
    QLineEdit* memo1Box() const { return m_memo1; }
    QLineEdit* memo2Box() const { return m_memo2; }
    QToolButton* typeButton() const { return m_typeButton; }
    QToolButton* deptButton() const { return m_deptButton; }
    QRadioButton* allButton() const { return m_all; }
    QRadioButton* inUseButton() const { return m_inUse; }
    QRadioButton* retiredButton() const { return m_retired; }
    QCheckBox* buyDateBox() const { return m_buyRange; }
    CheckedDateEdit* buyFromBox() const { return m_buyFrom; }
    CheckedDateEdit* buyToBox() const { return m_buyTo; }
    QCheckBox* beginDateBox() const { return m_beginRange; }
    CheckedDateEdit* beginFromBox() const { return m_beginFrom; }
    CheckedDateEdit* beginToBox() const { return m_beginTo; }
    QPushButton* queryButton() const { return m_queryButton; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    void buildForm();
    QWidget* buildDateRow(QCheckBox* range, CheckedDateEdit* from, CheckedDateEdit* to);
    void chooseInto(QLineEdit* box, TreeCodeKind kind);
    static EquipmentConditions::DateRange range(const QCheckBox* active, const CheckedDateEdit* from,
                                                const CheckedDateEdit* to);

    DataModule& m_data;
    TreeCodeWindow::Chooser m_chooseTreePath;

    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_jsCode = nullptr;
    QLineEdit* m_type = nullptr;
    QToolButton* m_typeButton = nullptr;
    QLineEdit* m_spec = nullptr;
    QLineEdit* m_factory = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_useDept = nullptr;
    QToolButton* m_deptButton = nullptr;
    FilledComboBox* m_useStatus = nullptr;
    FilledComboBox* m_useEmp = nullptr;
    FilledComboBox* m_operEmp = nullptr;
    QLineEdit* m_memo1 = nullptr;
    QLineEdit* m_memo2 = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_inUse = nullptr;
    QRadioButton* m_retired = nullptr;
    QCheckBox* m_buyRange = nullptr;
    CheckedDateEdit* m_buyFrom = nullptr;
    CheckedDateEdit* m_buyTo = nullptr;
    QCheckBox* m_beginRange = nullptr;
    CheckedDateEdit* m_beginFrom = nullptr;
    CheckedDateEdit* m_beginTo = nullptr;
    QPushButton* m_queryButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

#pragma once

#include "codes/TreeCodeWindow.h"
#include "common/RecordEditForm.h"
#include "equipment/EquipmentStore.h"

#include <array>
#include <functional>

class CheckedDateEdit;
class FilledComboBox;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

// The equipment edit form: adds, edits and copies one equipment item. It checks the name and the
// code, keeps the derived amounts up to date while the operator types, saves in one transaction and
// then makes the saved item current in the equipment list it was opened over. In adding modes it can
// stay open for the next item ("连续新增"); in editing mode its navigator moves over the list.
class TfrmSETedit : public RecordEditForm {
    Q_OBJECT

public:
    // Opens the code tree (2 equipment types, 4 departments) with the box's text; returns the chosen
    // path, or empty when nothing was chosen.

    // The list may be null when the form is opened from outside the main window.
    TfrmSETedit(DataModule& dataModule, RecordCursor* list, TreeCodeWindow::Chooser chooseCode,
                QWidget* parent = nullptr);

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* jsCodeBox() const { return m_jsCode; }
    QLineEdit* typeBox() const { return m_type; }
    QLineEdit* specBox() const { return m_spec; }
    QLineEdit* factoryBox() const { return m_factory; }
    QLineEdit* buildCodeBox() const { return m_buildCode; }
    CheckedDateEdit* buildDateBox() const { return m_buildDate; }
    CheckedDateEdit* buyDateBox() const { return m_buyDate; }
    NumberEdit* amountBox() const { return m_amount; }
    NumberEdit* priceBox() const { return m_price; }
    FilledComboBox* unitBox() const { return m_unit; }
    NumberEdit* originValueBox() const { return m_originValue; }
    NumberEdit* otherPriceBox() const { return m_otherPrice; }
    NumberEdit* totalPriceBox() const { return m_totalPrice; }
    QDateEdit* beginDateBox() const { return m_beginDate; }
    QLineEdit* addressBox() const { return m_address; }
    QLineEdit* useDeptBox() const { return m_useDept; }
    FilledComboBox* useStatusBox() const { return m_useStatus; }
    QPlainTextEdit* memo1Box() const { return m_memo1; }
    FilledComboBox* useEmpBox() const { return m_useEmp; }
    FilledComboBox* operEmpBox() const { return m_operEmp; }
    QDateEdit* editDateBox() const { return m_editDate; }
    QCheckBox* useFlagBox() const { return m_useFlag; }
    QPlainTextEdit* memo2Box() const { return m_memo2; }
    QLineEdit* zfBox(int i) const { return m_zf.at(i); }
    NumberEdit* szBox(int i) const { return m_sz.at(i); }
    CheckedDateEdit* rqBox(int i) const { return m_rq.at(i); }
    // The labels of the eleven custom fields: text fields 0-4, number fields 5-7, dates 8-10.
    QLabel* customLabel(int i) const { return m_customLabels.at(i); }
    QToolButton* typeButton() const { return m_typeButton; }
    QToolButton* deptButton() const { return m_deptButton; }
    QTabWidget* tabs() const { return m_tabs; }

protected:
    std::optional<TableRecord> loadRecord(qint64 id) override;
    // Adding goes on with the type of the item just saved.
    TableRecord blankRecord(bool next) const override;
    bool checkRecord(const TableRecord& record) override;
    bool saveRecord(TableRecord& record) override;
    QWidget* firstBox() const override;
    // Also shows the first page again.
    void applySettings() override;

private:
    void buildForm();
    QWidget* buildCustomPage();
    void bindBoxes();
    void chooseInto(QLineEdit* box, TreeCodeKind kind);
    void recomputeOriginValue();
    void recomputeTotal();

    EquipmentStore m_store;
    TreeCodeWindow::Chooser m_chooseCode;

    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_jsCode = nullptr;
    QLineEdit* m_type = nullptr;
    QToolButton* m_typeButton = nullptr;
    QLineEdit* m_spec = nullptr;
    QLineEdit* m_factory = nullptr;
    QLineEdit* m_buildCode = nullptr;
    CheckedDateEdit* m_buildDate = nullptr;
    CheckedDateEdit* m_buyDate = nullptr;
    NumberEdit* m_amount = nullptr;
    NumberEdit* m_price = nullptr;
    FilledComboBox* m_unit = nullptr;
    NumberEdit* m_originValue = nullptr;
    NumberEdit* m_otherPrice = nullptr;
    NumberEdit* m_totalPrice = nullptr;
    QDateEdit* m_beginDate = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_useDept = nullptr;
    QToolButton* m_deptButton = nullptr;
    FilledComboBox* m_useStatus = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    FilledComboBox* m_useEmp = nullptr;
    FilledComboBox* m_operEmp = nullptr;
    QDateEdit* m_editDate = nullptr;
    QCheckBox* m_useFlag = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
    std::array<QLineEdit*, 5> m_zf{};
    std::array<NumberEdit*, 3> m_sz{};
    std::array<CheckedDateEdit*, 3> m_rq{};
    std::array<QLabel*, 11> m_customLabels{};
};

#pragma once

#include "common/RecordEditForm.h"
#include "parts/PartStore.h"

class FilledComboBox;
class NumberEdit;
class QLineEdit;
class QPlainTextEdit;

// The part edit form "配件资料": adds a part to the catalogue (with "连续新增"), edits the catalogue's
// current part (with the navigator over the catalogue), or adds a part from inside the parts picker.
// The stock box takes a new part's opening stock; when editing it is read-only, since only receipts and
// returns change the stock.
class TfrmGoodEdit : public RecordEditForm {
    Q_OBJECT

public:
    enum class Mode { Add = 1, Edit = 2, AddFromPicker = 3 };

    // The catalogue is the list edited and repositioned; the picker passes none and finds the new part
    // itself (targetKey()).
    TfrmGoodEdit(DataModule& dataModule, RecordCursor* catalogue, QWidget* parent = nullptr);

    // Prepares the form for the mode and shows it modally.
    void showGoodEdit(Mode mode);
    void prepareGoodEdit(Mode mode);

    FilledComboBox* categoryBox() const { return m_category; }
    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* specBox() const { return m_spec; }
    QLineEdit* addressBox() const { return m_address; }
    FilledComboBox* unitBox() const { return m_unit; }
    NumberEdit* issuePriceBox() const { return m_issuePrice; }
    NumberEdit* purchasePriceBox() const { return m_purchasePrice; }
    NumberEdit* stockBox() const { return m_stock; }
    QPlainTextEdit* memoBox() const { return m_memo; }

protected:
    std::optional<TableRecord> loadRecord(qint64 id) override;
    TableRecord blankRecord(bool next) const override;
    bool checkRecord(const TableRecord& record) override;
    bool saveRecord(TableRecord& record) override;
    QWidget* firstBox() const override;
    void applySettings() override;
    void escape() override;

private:
    // Focuses the box the problem is about.
    void focusProblem(PartStore::Problem problem);

    PartStore m_store;
    FilledComboBox* m_category = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_spec = nullptr;
    QLineEdit* m_address = nullptr;
    FilledComboBox* m_unit = nullptr;
    NumberEdit* m_issuePrice = nullptr;
    NumberEdit* m_purchasePrice = nullptr;
    NumberEdit* m_stock = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

#pragma once

#include "details/DetailEditForm.h"

#include <functional>

class FilledComboBox;
class NumberEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The accessory form: one accessory or spare part fitted to an item (t_SetREC). The amount follows
// quantity × unit price whenever one of them changes; a part can be taken from the parts catalogue.
class TfrmSETrecEdit : public DetailEditForm {
    Q_OBJECT

public:
    // Opens the parts picker with the code box's text; returns the chosen part code, or empty.
    using PartPicker = std::function<QString(const QString& code)>;

    TfrmSETrecEdit(DataModule& dataModule, RecordCursor* list, qint64 mainId, const QString& summary,
                   QWidget* parent = nullptr);

    // The button beside the code box is shown only once a picker is given.
    void setPartPicker(PartPicker picker);
    // Opens the picker and fills code, name, model (规格), unit, origin and unit price from the chosen
    // catalogue part; the quantity stays, so the amount follows the new price.
    void pickPart();

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* specBox() const { return m_spec; }
    FilledComboBox* unitBox() const { return m_unit; }
    QLineEdit* addressBox() const { return m_address; }
    NumberEdit* priceBox() const { return m_price; }
    NumberEdit* amountBox() const { return m_amount; }
    NumberEdit* totalPriceBox() const { return m_totalPrice; }
    QPlainTextEdit* memoBox() const { return m_memo; }
    QToolButton* partButton() const { return m_partButton; }

protected:
    QWidget* firstBox() const override;
    void applySettings() override;

private:
    void recomputeTotal();

    PartPicker m_pickPart;
    QLineEdit* m_code = nullptr;
    QToolButton* m_partButton = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_spec = nullptr;
    FilledComboBox* m_unit = nullptr;
    QLineEdit* m_address = nullptr;
    NumberEdit* m_price = nullptr;
    NumberEdit* m_amount = nullptr;
    NumberEdit* m_totalPrice = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

#pragma once

#include "parts/StockMovements.h"

#include <QDialog>

class DataModule;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The receipt and return dialog "配件进 (退) 货" for one part of the catalogue: shows the part, takes
// the kind, the quantity and remarks, and on "确定" records the movement; a refused or failed one leaves
// the dialog open with nothing written.
class TDLGgoodJTH : public QDialog {
    Q_OBJECT

public:
    explicit TDLGgoodJTH(DataModule& dataModule, QWidget* parent = nullptr);

    // Shows the part with that F_ID and the dialog modally; true when a movement was recorded.
    bool showMovement(qint64 partId);
    // Fills the part's boxes and starts a receipt; false when the part cannot be read (said so).
    bool prepare(qint64 partId);

    void setKind(StockMovements::Kind kind);
    StockMovements::Kind kind() const;
    // "确定": records the movement and closes; false (the dialog open) when it was refused or failed.
    bool save();

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* stockBox() const { return m_stock; }
    QRadioButton* receiptButton() const { return m_receipt; }
    QRadioButton* returnButton() const { return m_return; }
    QLabel* quantityLabel() const { return m_quantityLabel; }
    NumberEdit* quantityBox() const { return m_quantity; }
    QLineEdit* memoBox() const { return m_memo; }
    QPushButton* okButton() const { return m_ok; }

private:
    void escape();

    DataModule& m_data;
    qint64 m_partId = 0;
    QList<QLineEdit*> m_partBoxes; // in the order of the part's columns shown
    QLineEdit* m_code = nullptr;
    QLineEdit* m_stock = nullptr;
    QRadioButton* m_receipt = nullptr;
    QRadioButton* m_return = nullptr;
    QLabel* m_quantityLabel = nullptr;
    NumberEdit* m_quantity = nullptr;
    QLineEdit* m_memo = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

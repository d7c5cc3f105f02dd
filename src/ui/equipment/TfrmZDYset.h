#pragma once

#include <QDialog>
#include <QList>

class DataModule;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "自定义设置": the decimal places of quantities, unit prices and amounts, the default input method and
// the captions of the eleven spare fields. "确定" writes them in one transaction; the windows that show
// them follow at once (settingsChanged), and nothing changes when the write fails.
class TfrmZDYset : public QDialog {
    Q_OBJECT

public:
    explicit TfrmZDYset(DataModule& dataModule, QWidget* parent = nullptr);

    // Caption box 0-10 (字符项一 to 日期项三) and the spinners 0-2 (数量, 单价, 金额).
    QLineEdit* captionBox(int index) const { return m_captions.at(index); }
    QSpinBox* decimalsBox(int index) const { return m_decimals.at(index); }
    QComboBox* imeBox() const { return m_ime; }

    bool save();

Q_SIGNALS:
    void settingsChanged();

private:
    DataModule& m_data;
    QList<QLineEdit*> m_captions;
    QList<QSpinBox*> m_decimals;
    QComboBox* m_ime;
};

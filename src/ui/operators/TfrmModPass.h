#pragma once

#include <QDialog>

class DataModule;
class QLabel;
class QLineEdit;

// "更改密码": the current operator types the old password and the new one twice. A failed check keeps
// the dialog open for another try; a successful change closes it. Enter moves to the next control,
// Ctrl+S confirms and Esc cancels.
class TfrmModPass : public QDialog {
    Q_OBJECT

public:
    explicit TfrmModPass(DataModule& dataModule, QWidget* parent = nullptr);

    QString operatorText() const;
    QLineEdit* oldPasswordBox() const { return m_old; }
    QLineEdit* newPasswordBox() const { return m_new; }
    QLineEdit* repeatBox() const { return m_repeat; }

    // "确定(&O)".
    void confirm();
    // "取消(&C)": closes without a change.
    void cancel();

private:
    DataModule& m_data;
    QLabel* m_operator;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
};

#pragma once

#include <QLineEdit>

// A box for a money amount or other number. While it has the focus it shows the plain number for
// typing (digits, one point, a leading minus, at most `decimals` places); otherwise it shows the
// value in its display format (NumberFormat notation, e.g. "￥,0.00##;-￥,0.00##").
class NumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberEdit(int decimals, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Shows the value; emits valueChanged when it differs from the value held.
    void setValue(double value);

    const QString& displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format);

Q_SIGNALS:
    // The value changed, typed or set.
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeTypedText(const QString& text);
    void showValue();
    QString plainText() const;

    double m_value = 0;
    int m_decimals;
    QString m_format;
};

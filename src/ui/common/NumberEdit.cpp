/*
 * Holds a number in m_value and switches the text between a plain form while focused and the
 * formatted form otherwise; typing updates the value through takeTypedText.
 */
#include "common/NumberEdit.h"

#include "app/NumberFormat.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

NumberEdit::NumberEdit(int decimals, QWidget* parent) : QLineEdit(parent), m_decimals(decimals) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With 2 decimals the pattern accepts "-12.5" but not "1.234"; with 0 or fewer decimals no
    // point is allowed.
    const QString pattern =
        decimals > 0 ? QStringLiteral("-?\\d*(\\.\\d{0,%1})?").arg(decimals) : QStringLiteral("-?\\d*");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::takeTypedText);
    showValue();
}

void NumberEdit::setValue(double value) {
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void NumberEdit::setDisplayFormat(const QString& format) {
    m_format = format;
    showValue();
}

void NumberEdit::takeTypedText(const QString& text) {
    // Partial text such as "-" or "" reads as 0.
    const double typed = text.toDouble();
    if (typed == m_value)
        return;
    m_value = typed;
    Q_EMIT valueChanged(m_value);
}

QString NumberEdit::plainText() const {
    // Trailing zeros go: 12.5 with 2 decimals prints "12.50" and shows "12.5"; -0.001 prints
    // "-0.00", trims to "-0" and shows "0".
    QString text = QString::number(m_value, 'f', std::max(m_decimals, 0));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

void NumberEdit::showValue() {
    setText(hasFocus() ? plainText() : NumberFormat::format(m_value, m_format));
}

void NumberEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Focus coming back from a popup leaves text and selection as they were. Select-all is
    // deferred so that it lands after the click that gave the focus.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    setText(plainText());
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        showValue();
}

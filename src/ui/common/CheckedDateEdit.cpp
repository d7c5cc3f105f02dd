/*
 * Pairs a check box with a date picker. The box's toggled signal enables or greys the picker, and
 * value() gives a date only while the box is ticked, so an unticked picker keeps showing a date
 * that does not count.
 */
#include "common/CheckedDateEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

CheckedDateEdit::CheckedDateEdit(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_date(new QDateEdit(this)) {
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // Starts disabled to match the unticked box, since toggled only fires on a change.
    m_date->setEnabled(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_check);
    layout->addWidget(m_date, 1);
    connect(m_check, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
    // Focus given to this widget goes to the check box.
    setFocusProxy(m_check);
}

QDate CheckedDateEdit::value() const {
    return isChecked() ? m_date->date() : QDate();
}

void CheckedDateEdit::setValue(const QDate& date, const QDate& shownWhenUnset) {
    // For example, an invalid date unticks the box and shows shownWhenUnset, after which value()
    // returns an invalid QDate.
    setChecked(date.isValid());
    setDate(date.isValid() ? date : shownWhenUnset);
}

bool CheckedDateEdit::isChecked() const {
    return m_check->isChecked();
}

void CheckedDateEdit::setChecked(bool checked) {
    m_check->setChecked(checked);
}

QDate CheckedDateEdit::date() const {
    return m_date->date();
}

void CheckedDateEdit::setDate(const QDate& date) {
    m_date->setDate(date);
}

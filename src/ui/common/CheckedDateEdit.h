#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

// A date that may be left unset: a check box and a date picker ("yyyy-MM-dd"). Unticked, the picker
// is greyed and the value is no date.
class CheckedDateEdit : public QWidget {
    Q_OBJECT

public:
    explicit CheckedDateEdit(QWidget* parent = nullptr);

    // The ticked date; an invalid date when unticked.
    QDate value() const;
    // Ticks and shows a valid date; an invalid one clears the tick and shows `shownWhenUnset`.
    void setValue(const QDate& date, const QDate& shownWhenUnset);

    bool isChecked() const;
    void setChecked(bool checked);
    QDate date() const;
    void setDate(const QDate& date);

    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* dateEdit() const { return m_date; }

private:
    QCheckBox* m_check;
    QDateEdit* m_date;
};

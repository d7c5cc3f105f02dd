/*
 * Keeps column–box pairs in the order they were bound. show and read walk the same list and choose
 * how to move each value by the box's class.
 */
#include "common/FieldBindings.h"

#include "common/CheckedDateEdit.h"
#include "common/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

void FieldBindings::bind(const QString& column, QWidget* box) {
    m_bindings.append({column, box});
}

void FieldBindings::show(const TableRecord& record, const QDate& today) const {
    for (const Binding& b : m_bindings) {
        // The first cast that matches decides, so the custom boxes are tried before the Qt classes
        // listed after them. A box of no listed class is skipped.
        if (auto* number = qobject_cast<NumberEdit*>(b.box)) {
            number->setValue(record.number(b.column));
        } else if (auto* line = qobject_cast<QLineEdit*>(b.box)) {
            line->setText(record.text(b.column));
        } else if (auto* combo = qobject_cast<QComboBox*>(b.box)) {
            // setEditText shows the stored text even when it is not one of the items.
            combo->setEditText(record.text(b.column));
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.box)) {
            memo->setPlainText(record.text(b.column));
        } else if (auto* check = qobject_cast<QCheckBox*>(b.box)) {
            check->setChecked(record.flag(b.column));
        } else if (auto* optional = qobject_cast<CheckedDateEdit*>(b.box)) {
            optional->setValue(record.date(b.column), today);
        } else if (auto* date = qobject_cast<QDateEdit*>(b.box)) {
            const QDate value = record.date(b.column);
            // A plain date picker cannot be empty, so an invalid stored date is replaced by the
            // given today.
            date->setDate(value.isValid() ? value : today);
        }
    }
}

// Writes every bound column, whether or not its box was changed. A box of no listed class writes
// nothing.
void FieldBindings::read(TableRecord& record) const {
    for (const Binding& b : m_bindings) {
        // For the editable drop-down, currentText is the typed text, even one that matches no
        // item.
        if (auto* number = qobject_cast<NumberEdit*>(b.box))
            record.set(b.column, number->value());
        else if (auto* line = qobject_cast<QLineEdit*>(b.box))
            record.set(b.column, line->text());
        else if (auto* combo = qobject_cast<QComboBox*>(b.box))
            record.set(b.column, combo->currentText());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.box))
            record.set(b.column, memo->toPlainText());
        else if (auto* check = qobject_cast<QCheckBox*>(b.box))
            record.set(b.column, check->isChecked());
        else if (auto* optional = qobject_cast<CheckedDateEdit*>(b.box))
            record.set(b.column, optional->value());
        else if (auto* date = qobject_cast<QDateEdit*>(b.box))
            record.set(b.column, date->date());
    }
}

/*
 * A modal dialog for adding, copying and editing one table record, kept in step with an optional
 * RecordCursor list. A subclass lays out its boxes and passes them to finishForm, which adds the
 * buttons and wires them; showForm then calls prepare and runs the dialog. The record shown is
 * held in m_record and filled into the boxes by display. save reads it back, checks and saves it
 * with checkRecord and saveRecord, and reselects the saved row in the list.
 */
#include "common/RecordEditForm.h"

#include "app/DataModule.h"
#include "common/EditDialogKeys.h"
#include "common/FormPlacement.h"
#include "common/ImeName.h"
#include "common/RecordNavigator.h"
#include "db/RecordCursor.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RecordEditForm::RecordEditForm(DataModule& dataModule, RecordCursor* list, Captions captions, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_list(list), m_captions(std::move(captions)) {
    setWindowTitle(m_captions.design);
}

void RecordEditForm::finishForm(QLayout* content) {
    // Created after the boxes, so Enter and Tab reach the buttons last.
    m_continuous = new QCheckBox(QStringLiteral("连续新增"), this);
    m_continuous->setChecked(true);
    m_navigator = new RecordNavigator(this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok->setMinimumWidth(88);
    m_cancel->setMinimumWidth(88);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_continuous);
    buttons->addSpacing(12);
    buttons->addWidget(m_navigator);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(content, 1);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    connect(m_navigator, &RecordNavigator::firstRequested, this, &RecordEditForm::first);
    connect(m_navigator, &RecordNavigator::priorRequested, this, &RecordEditForm::prior);
    connect(m_navigator, &RecordNavigator::nextRequested, this, &RecordEditForm::next);
    connect(m_navigator, &RecordNavigator::lastRequested, this, &RecordEditForm::last);
    connect(m_ok, &QPushButton::clicked, this, &RecordEditForm::save);
    connect(m_cancel, &QPushButton::clicked, this, &RecordEditForm::cancel);
    // Enter saves, and Escape goes through escape, as the buttons do.
    new EditDialogKeys(
        this, [this] { save(); }, [this] { escape(); });
}

// Must follow finishForm, which creates the box and navigator hidden here; an outside form starts
// on a blank record.
void RecordEditForm::setOutside(bool outside) {
    m_outside = outside;
    if (outside) {
        m_continuous->hide();
        m_navigator->hide();
        display(blankRecord(false));
    }
}

void RecordEditForm::showForm(EditMode mode) {
    prepare(mode);
    FormPlacement::place(this, FormPlacement::OverParent);
    exec();
}

void RecordEditForm::prepare(EditMode mode) {
    m_mode = mode;
    setWindowTitle(mode == EditMode::Edit ? m_captions.editing : m_captions.adding);
    applySettings();
    // An edit with no list, or with no current row, shows a blank record too.
    if (mode == EditMode::Add || !m_list || m_list->currentRow() < 0) {
        display(blankRecord(false));
    } else {
        loadCurrentRow();
        // A copy keeps the row's values but clears its id, so it is saved as a new row.
        if (mode == EditMode::Copy)
            m_record.id = 0;
    }
    m_continuous->setVisible(mode != EditMode::Edit && !m_outside);
    m_navigator->setVisible(mode == EditMode::Edit && !m_outside && m_list);
    updateNavigator();
    firstBox()->setFocus();
}

void RecordEditForm::applySettings() {
    ImeName::apply(this, m_data.session().imeName);
}

void RecordEditForm::display(const TableRecord& record) {
    m_record = record;
    // m_showing is true only while the boxes are being filled and recordShown runs.
    m_showing = true;
    m_fields.show(record, m_data.clock().today());
    recordShown(record);
    m_showing = false;
}

void RecordEditForm::recordShown(const TableRecord&) {}

void RecordEditForm::loadCurrentRow() {
    const qint64 id = m_list->idAt(m_list->currentRow());
    if (const std::optional<TableRecord> record = loadRecord(id)) {
        display(*record);
        return;
    }
    // A row that could not be read is still the one being edited: saving it fails rather than adding
    // a new row.
    TableRecord empty = blankRecord(false);
    empty.id = m_mode == EditMode::Edit ? id : 0;
    display(empty);
}

bool RecordEditForm::save() {
    TableRecord record = m_record;
    m_fields.read(record);
    if (!checkRecord(record) || !saveRecord(record))
        return false;
    // Keeps what saveRecord left in the record, including the id that the list then selects.
    m_record = record;
    if (!m_outside && m_list)
        m_list->reloadAndLocate(record.id);
    // Otherwise, after an add or copy with 连续新增 ticked, the form stays open in add mode on
    // blankRecord(true).
    if (m_outside || m_mode == EditMode::Edit || !m_continuous->isChecked()) {
        accept();
        return true;
    }
    m_mode = EditMode::Add;
    display(blankRecord(true));
    setWindowTitle(m_captions.adding);
    firstBox()->setFocus();
    return true;
}

void RecordEditForm::cancel() {
    reject();
}

void RecordEditForm::escape() {
    cancel();
}

void RecordEditForm::first() {
    moveTo(0);
}

void RecordEditForm::prior() {
    if (m_list)
        moveTo(m_list->currentRow() - 1);
}

void RecordEditForm::next() {
    if (m_list)
        moveTo(m_list->currentRow() + 1);
}

void RecordEditForm::last() {
    if (m_list)
        moveTo(m_list->count() - 1);
}

void RecordEditForm::moveTo(int row) {
    if (m_mode != EditMode::Edit || m_outside || !m_list || m_list->count() == 0)
        return;
    // With 5 rows, next from row 4 clamps 5 to 4, which equals the current row, so nothing
    // happens.
    row = std::clamp(row, 0, m_list->count() - 1);
    if (row == m_list->currentRow())
        return;
    m_list->moveTo(row);
    loadCurrentRow();
    updateNavigator();
}

void RecordEditForm::updateNavigator() {
    if (m_list)
        m_navigator->setPosition(m_list->currentRow(), m_list->count());
}

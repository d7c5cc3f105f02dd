#include "details/DetailEditForm.h"

#include "app/DataModule.h"
#include "common/EditDialogKeys.h"
#include "common/FormPlacement.h"
#include "common/ImeName.h"
#include "common/RecordNavigator.h"
#include "db/RecordCursor.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DetailEditForm::DetailEditForm(DataModule& dataModule, RecordCursor* list, qint64 mainId,
                               const QString& summary, const DetailKind& kind, Captions captions,
                               QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_store(dataModule.services(), kind), m_list(list),
      m_mainId(mainId), m_captions(std::move(captions)) {
    setWindowTitle(m_captions.design);

    m_summary = new QPlainTextEdit(this);
    m_summary->setReadOnly(true);
    m_summary->setFocusPolicy(Qt::NoFocus);
    m_summary->setPlainText(summary);
    m_summary->setFixedWidth(230);
    m_summary->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette palette = m_summary->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_summary->setPalette(palette);

    m_fieldArea = new QWidget(this);
    m_fieldGrid = new QGridLayout(m_fieldArea);
    m_fieldGrid->setContentsMargins(0, 0, 0, 0);
    m_fieldGrid->setHorizontalSpacing(6);
    m_fieldGrid->setVerticalSpacing(8);
    m_fieldGrid->setColumnMinimumWidth(2, 14);
    m_fieldGrid->setColumnStretch(1, 1);
    m_fieldGrid->setColumnStretch(4, 1);
}

void DetailEditForm::addField(int row, int column, const QString& label, QWidget* field, QWidget* buddy,
                              int columnSpan) {
    const int base = column == 0 ? 0 : 3;
    auto* caption = new QLabel(label, m_fieldArea);
    caption->setBuddy(buddy ? buddy : field);
    const bool multiLine = qobject_cast<QPlainTextEdit*>(field) != nullptr;
    caption->setAlignment(Qt::AlignRight | (multiLine ? Qt::AlignTop : Qt::AlignVCenter));
    if (multiLine)
        caption->setContentsMargins(0, 4, 0, 0);
    m_fieldGrid->addWidget(caption, row, base);
    m_fieldGrid->addWidget(field, row, base + 1, 1, columnSpan);
}

void DetailEditForm::finishForm() {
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

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(m_summary);
    top->addWidget(m_fieldArea, 1);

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
    layout->addLayout(top, 1);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    connect(m_navigator, &RecordNavigator::firstRequested, this, &DetailEditForm::first);
    connect(m_navigator, &RecordNavigator::priorRequested, this, &DetailEditForm::prior);
    connect(m_navigator, &RecordNavigator::nextRequested, this, &DetailEditForm::next);
    connect(m_navigator, &RecordNavigator::lastRequested, this, &DetailEditForm::last);
    connect(m_ok, &QPushButton::clicked, this, &DetailEditForm::save);
    connect(m_cancel, &QPushButton::clicked, this, &DetailEditForm::cancel);
    new EditDialogKeys(
        this, [this] { save(); }, [this] { cancel(); });
}

void DetailEditForm::showDetail(int mode) {
    prepare(mode);
    FormPlacement::place(this, FormPlacement::OverParent);
    exec();
}

void DetailEditForm::prepare(int mode) {
    m_mode = mode == Edit ? Edit : Add;
    setWindowTitle(m_mode == Edit ? m_captions.editing : m_captions.adding);
    applySettings();
    if (m_mode == Add || !m_list || m_list->currentRow() < 0)
        display(m_store.blank(m_mainId));
    else
        loadCurrentRow();
    m_continuous->setVisible(m_mode == Add);
    m_navigator->setVisible(m_mode == Edit && m_list);
    updateNavigator();
    firstBox()->setFocus();
}

void DetailEditForm::applySettings() {
    ImeName::apply(this, m_data.session().imeName);
}

void DetailEditForm::display(const DetailRecord& record) {
    m_record = record;
    m_showing = true;
    showRecord(record);
    m_showing = false;
}

void DetailEditForm::loadCurrentRow() {
    const qint64 id = m_list->idAt(m_list->currentRow());
    if (const std::optional<DetailRecord> record = m_store.load(id)) {
        display(*record);
        return;
    }
    // A row that could not be read is still the one being edited: saving it fails rather than adding
    // a new row.
    DetailRecord empty = m_store.blank(m_mainId);
    empty.id = id;
    display(empty);
}

bool DetailEditForm::save() {
    DetailRecord record = m_record;
    readBoxes(record);
    if (!m_store.check(record)) {
        if (QWidget* box = requiredBox())
            box->setFocus();
        return false;
    }
    if (!m_store.save(record))
        return false;
    m_record = record;
    if (m_list)
        m_list->reloadAndLocate(record.id);
    if (m_mode == Edit || !m_continuous->isChecked()) {
        accept();
        return true;
    }
    display(m_store.blank(m_mainId));
    setWindowTitle(m_captions.adding);
    firstBox()->setFocus();
    return true;
}

void DetailEditForm::cancel() {
    reject();
}

void DetailEditForm::first() {
    moveTo(0);
}

void DetailEditForm::prior() {
    if (m_list)
        moveTo(m_list->currentRow() - 1);
}

void DetailEditForm::next() {
    if (m_list)
        moveTo(m_list->currentRow() + 1);
}

void DetailEditForm::last() {
    if (m_list)
        moveTo(m_list->count() - 1);
}

void DetailEditForm::moveTo(int row) {
    if (m_mode != Edit || !m_list || m_list->count() == 0)
        return;
    row = std::clamp(row, 0, m_list->count() - 1);
    if (row == m_list->currentRow())
        return;
    m_list->moveTo(row);
    loadCurrentRow();
    updateNavigator();
}

void DetailEditForm::updateNavigator() {
    if (m_list)
        m_navigator->setPosition(m_list->currentRow(), m_list->count());
}

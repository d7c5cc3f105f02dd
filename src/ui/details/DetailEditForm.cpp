/*
 * Builds the detail form's layout and hands its record work to a DetailRecordStore of the given
 * kind, tied to the item's key. The form of each kind calls addField for its boxes and then
 * finishDetailForm, which puts the summary beside the field area and passes both to finishForm.
 */
#include "details/DetailEditForm.h"

#include "app/DataModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

DetailEditForm::DetailEditForm(DataModule& dataModule, RecordCursor* list, qint64 mainId,
                               const QString& summary, const DetailKind& kind, Captions captions,
                               QWidget* parent)
    : RecordEditForm(dataModule, list, std::move(captions), parent), m_store(dataModule.services(), kind),
      m_mainId(mainId) {
    m_summary = new QPlainTextEdit(this);
    m_summary->setReadOnly(true);
    // Display only: it takes no focus, and its base colour is set to the window colour below.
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
    // Grid columns: 0 label, 1 box, 2 a 14-pixel gap, 3 label, 4 box; the two box columns share
    // the spare width.
    m_fieldGrid->setColumnMinimumWidth(2, 14);
    m_fieldGrid->setColumnStretch(1, 1);
    m_fieldGrid->setColumnStretch(4, 1);
}

void DetailEditForm::addField(int row, int column, const QString& label, QWidget* field, QWidget* buddy,
                              int columnSpan) {
    // Column 0 uses grid columns 0 and 1, and any other value uses 3 and 4. For example,
    // columnSpan 4 from column 0 stretches the box over both halves.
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

void DetailEditForm::finishDetailForm() {
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(m_summary);
    top->addWidget(m_fieldArea, 1);
    finishForm(top);
}

std::optional<TableRecord> DetailEditForm::loadRecord(qint64 id) {
    return m_store.load(id);
}

// next is ignored: every new row, continuous or not, starts from the store's blank row for this
// item.
TableRecord DetailEditForm::blankRecord(bool) const {
    return m_store.blank(m_mainId);
}

bool DetailEditForm::checkRecord(const TableRecord& record) {
    if (m_store.check(record))
        return true;
    if (QWidget* box = requiredBox())
        box->setFocus();
    return false;
}

bool DetailEditForm::saveRecord(TableRecord& record) {
    return m_store.save(record);
}

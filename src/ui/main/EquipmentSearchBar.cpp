/*
 * Builds the search bar above the equipment list: a navigation toggle, a field combo, a value box,
 * a find button, the retired-items check box and a checkable advanced-search button. Changes to
 * the value text, the find button, the F3 shortcut and clicks on the check box all raise
 * searchRequested, so the list searches as the operator types. Choosing a field re-limits the
 * value box's length to that field's column.
 */
#include "main/EquipmentSearchBar.h"

#include "db/Schema.h"
#include "equipment/EquipmentQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

EquipmentSearchBar::EquipmentSearchBar(QWidget* parent)
    : QWidget(parent), m_field(new QComboBox(this)), m_value(new QLineEdit(this)),
      m_retired(new QCheckBox(QStringLiteral("包含已停用"), this)), m_advanced(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    auto* toggle = new QToolButton(this);
    toggle->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    toggle->setToolTip(QStringLiteral("显示或隐藏导航树"));
    toggle->setAutoRaise(true);
    layout->addWidget(toggle);

    auto* fieldLabel = new QLabel(QStringLiteral("搜索(&V)"), this);
    fieldLabel->setBuddy(m_field);
    layout->addWidget(fieldLabel);
    for (const EquipmentQuery::SearchField& f : EquipmentQuery::searchFields())
        m_field->addItem(f.caption);
    // No field is chosen at first, so field() returns an empty string until the operator picks
    // one.
    m_field->setCurrentIndex(-1);
    m_field->setMinimumWidth(120);
    layout->addWidget(m_field);

    auto* valueLabel = new QLabel(QStringLiteral("值(&V)"), this);
    valueLabel->setBuddy(m_value);
    layout->addWidget(valueLabel);
    m_value->setMinimumWidth(200);
    m_value->setClearButtonEnabled(true);
    layout->addWidget(m_value);

    auto* find = new QPushButton(QStringLiteral("查找(F3)"), this);
    layout->addWidget(find);
    layout->addWidget(m_retired);

    m_advanced->setText(QStringLiteral("高级查找..."));
    m_advanced->setCheckable(true);
    layout->addWidget(m_advanced);
    layout->addStretch(1);

    // A window-wide shortcut works wherever the focus is inside the window, not only in the bar.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setContext(Qt::WindowShortcut);

    connect(toggle, &QToolButton::clicked, this, &EquipmentSearchBar::navigationToggleClicked);
    connect(m_value, &QLineEdit::textChanged, this, &EquipmentSearchBar::searchRequested);
    connect(m_field, &QComboBox::currentIndexChanged, this, &EquipmentSearchBar::limitValueLength);
    // It is called once directly because no index change has happened yet to trigger it.
    limitValueLength();
    connect(find, &QPushButton::clicked, this, &EquipmentSearchBar::searchRequested);
    connect(f3, &QShortcut::activated, this, &EquipmentSearchBar::searchRequested);
    connect(m_retired, &QCheckBox::clicked, this, &EquipmentSearchBar::searchRequested);
    connect(m_advanced, &QToolButton::clicked, this, &EquipmentSearchBar::advancedClicked);
}

// A value longer than the searched column holds can match nothing, and a very long one makes the
// engine refuse the search.
void EquipmentSearchBar::limitValueLength() {
    const TableDef* table = Schema::table(QStringLiteral("SETs"));
    const EquipmentQuery::SearchField* field = EquipmentQuery::searchField(this->field());
    const ColumnDef* column = field && table ? table->column(field->column) : nullptr;
    int length = column ? column->length : 0;
    // The fallback covers no chosen field, an unknown column or a non-positive length, and takes
    // the longest searchable column. For example, lengths 20, 50 and 100 give 100. Without the
    // table, every length is 0.
    if (length <= 0) {
        for (const EquipmentQuery::SearchField& f : EquipmentQuery::searchFields()) {
            const ColumnDef* c = table ? table->column(f.column) : nullptr;
            length = std::max(length, c ? c->length : 0);
        }
    }
    m_value->setMaxLength(length);
}

QString EquipmentSearchBar::field() const {
    // A combo with no selection still has text to return, so the index is checked instead.
    return m_field->currentIndex() < 0 ? QString() : m_field->currentText();
}

void EquipmentSearchBar::setField(const QString& caption) {
    // A caption not in the list gives index -1, which clears the choice.
    m_field->setCurrentIndex(m_field->findText(caption));
}

QString EquipmentSearchBar::value() const {
    return m_value->text();
}

void EquipmentSearchBar::setValue(const QString& value) {
    m_value->setText(value);
}

bool EquipmentSearchBar::includeRetired() const {
    return m_retired->isChecked();
}

void EquipmentSearchBar::setIncludeRetired(bool include) {
    m_retired->setChecked(include);
}

bool EquipmentSearchBar::isAdvancedDown() const {
    return m_advanced->isChecked();
}

void EquipmentSearchBar::setAdvancedDown(bool down) {
    // setChecked does not emit clicked, so advancedClicked stays silent.
    m_advanced->setChecked(down);
    m_advanced->setStyleSheet(down ? QStringLiteral("color: red;") : QString());
}

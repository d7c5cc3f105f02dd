/*
 * Lists the grid's columns in a two-column table of title and direction. The operator can cycle
 * each row's direction and move rows up or down, and on 确定 the rows become a sort text. Each
 * column's field travels on its title item under a private data role, so moving rows keeps field
 * and direction together and sortText never reads the visible title.
 */
#include "common/TfrmRowArrangeGl.h"

#include "common/DataGrid.h"
#include "db/SortOrder.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Data role on each title item that carries the column's field for sortText.
const int FieldRole = Qt::UserRole + 1;

QString ascending() {
    return QStringLiteral("升序");
}
QString descending() {
    return QStringLiteral("降序");
}

} // namespace

TfrmRowArrangeGl::TfrmRowArrangeGl(const GridColumns& columns, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(static_cast<int>(columns.size()), 2, this)) {
    setWindowTitle(QStringLiteral("排序对话框"));

    m_table->setHorizontalHeaderLabels({QStringLiteral("列标题"), QStringLiteral("排序方式")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setColumnWidth(1, 80);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < columns.size(); ++row) {
        auto* title = new QTableWidgetItem(columns.at(row).caption);
        // Each row keeps the field of its own column, also when two columns share a title.
        title->setData(FieldRole, columns.at(row).field);
        m_table->setItem(row, 0, title);
        auto* direction = new QTableWidgetItem();
        direction->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(row, 1, direction);
    }
    // Starts on the first row so that Space and the move buttons act on something; with no columns
    // there is no current row and they do nothing.
    if (!columns.isEmpty())
        m_table->setCurrentCell(0, 0);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) { cycleRow(row); });
    // Space cycles the current row only while the table has the focus, as a widget shortcut.
    auto* cycle = new QShortcut(QKeySequence(Qt::Key_Space), m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(cycle, &QShortcut::activated, this, [this] { cycleRow(currentRow()); });

    auto* up = new QPushButton(QStringLiteral("上移"), this);
    auto* down = new QPushButton(QStringLiteral("下移"), this);
    connect(up, &QPushButton::clicked, this, &TfrmRowArrangeGl::moveUp);
    connect(down, &QPushButton::clicked, this, &TfrmRowArrangeGl::moveDown);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* hint = new QLabel(
        QStringLiteral("提示：双击空白处切换排序方式（升降无），单击上下移动键调整优先顺序"), this);
    hint->setWordWrap(true);

    auto* moves = new QHBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(hint);
    layout->addLayout(moves);
    layout->addWidget(buttons);
    resize(320, 420);
}

std::optional<QString> TfrmRowArrangeGl::OpenSortDialog(const DataGrid& grid) {
    TfrmRowArrangeGl dialog(grid.columns(), grid.window());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.sortText();
}

int TfrmRowArrangeGl::rowCount() const {
    return m_table->rowCount();
}

QString TfrmRowArrangeGl::title(int row) const {
    return m_table->item(row, 0)->text();
}

QString TfrmRowArrangeGl::direction(int row) const {
    return m_table->item(row, 1)->text();
}

int TfrmRowArrangeGl::currentRow() const {
    return m_table->currentRow();
}

void TfrmRowArrangeGl::setCurrentRow(int row) {
    m_table->setCurrentCell(row, 0);
}

void TfrmRowArrangeGl::cycleRow(int row) {
    // A row of -1, meaning no current row, or one past the end is ignored.
    if (row < 0 || row >= rowCount())
        return;
    QTableWidgetItem* item = m_table->item(row, 1);
    const QString now = item->text();
    item->setText(now.isEmpty() ? ascending() : now == ascending() ? descending() : QString());
}

void TfrmRowArrangeGl::moveUp() {
    exchangeRows(currentRow(), currentRow() - 1);
}

void TfrmRowArrangeGl::moveDown() {
    exchangeRows(currentRow(), currentRow() + 1);
}

void TfrmRowArrangeGl::exchangeRows(int row, int other) {
    // Moving up from the top gives other -1 and moving down from the bottom gives other equal to
    // rowCount, so both return with nothing changed; no current row gives row -1.
    if (row < 0 || other < 0 || other >= rowCount())
        return;
    for (int column = 0; column < 2; ++column) {
        // Both items are taken out before either is set, because setItem deletes an item still in
        // the target cell; the field stored on the title moves with it.
        QTableWidgetItem* a = m_table->takeItem(row, column);
        QTableWidgetItem* b = m_table->takeItem(other, column);
        m_table->setItem(row, column, b);
        m_table->setItem(other, column, a);
    }
    // The current row follows the moved row, so repeated clicks keep moving the same column.
    setCurrentRow(other);
}

QString TfrmRowArrangeGl::sortText() const {
    QList<SortOrder::Key> keys;
    for (int row = 0; row < rowCount(); ++row) {
        const QString value = direction(row);
        const QString field = m_table->item(row, 0)->data(FieldRole).toString();
        // Rows with no direction, or with no field, add no key. For example, rows a 升序, b empty, c
        // 降序 give the keys (a, ascending) and then (c, descending), in table order.
        if (!field.isEmpty() && (value == ascending() || value == descending()))
            keys.append({field, value == descending()});
    }
    return SortOrder::text(keys);
}

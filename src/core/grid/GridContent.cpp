/*
 * Reads a model's cells through a list of grid columns. The constructor fetches every row and maps
 * each column to the model section whose field name matches; data(), text(), alignment() and the
 * footer methods look cells up through that map. Cell text and numbers go through GridCellText
 * with the column's display format. A Sum footer takes the model's own column sum when it gives
 * one and otherwise adds the column's numbers.
 */
#include "grid/GridContent.h"

#include "app/NumberFormat.h"
#include "grid/GridCellText.h"
#include "grid/GridRoles.h"

#include <QAbstractItemModel>

#include <cmath>

namespace {

// Matches the field-name role, falling back to the header text, without regard to case; -1 for an
// empty field or no match.
int findSection(const QAbstractItemModel& model, const QString& field) {
    if (field.isEmpty())
        return -1;
    for (int section = 0; section < model.columnCount(); ++section) {
        QVariant name = model.headerData(section, Qt::Horizontal, GridRoles::FieldNameRole);
        if (!name.isValid())
            name = model.headerData(section, Qt::Horizontal, Qt::DisplayRole);
        if (name.toString().compare(field, Qt::CaseInsensitive) == 0)
            return section;
    }
    return -1;
}

std::optional<Qt::Alignment> fixedAlignment(const GridColumn& column) {
    switch (column.alignment) {
    case GridColumn::Left:
        return Qt::AlignLeft;
    case GridColumn::Centre:
        return Qt::AlignHCenter;
    case GridColumn::Right:
        return Qt::AlignRight;
    default:
        return std::nullopt;
    }
}

} // namespace

GridContent::GridContent(const QAbstractItemModel& model, const GridColumns& columns)
    : m_model(model), m_columns(columns) {
    // Fetching rows changes only which rows the model has loaded, not the data it holds.
    auto& loader = const_cast<QAbstractItemModel&>(model);
    // All rows are fetched up front so row counts and computed sums cover the whole result, not
    // only the first batch.
    while (loader.canFetchMore(QModelIndex()))
        loader.fetchMore(QModelIndex());
    m_sections.reserve(columns.size());
    for (const GridColumn& column : columns)
        m_sections.append(findSection(model, column.field));
}

int GridContent::rowCount() const {
    return m_model.rowCount();
}

QString GridContent::readError() const {
    return m_model.headerData(0, Qt::Vertical, GridRoles::ReadErrorRole).toString();
}

QVariant GridContent::data(int row, int column, int role) const {
    const int section = m_sections.value(column, -1);
    // A column whose field the model lacks reads as empty in every row.
    if (section < 0)
        return {};
    return m_model.data(m_model.index(row, section), role);
}

QVariant GridContent::value(int row, int column) const {
    // The edit value is preferred; the display value is used only when the model gives no edit
    // value.
    const QVariant edit = data(row, column, Qt::EditRole);
    return edit.isValid() ? edit : data(row, column, Qt::DisplayRole);
}

std::optional<double> GridContent::number(const QVariant& v, int column) const {
    return GridCellText::number(v, m_columns.at(column).displayFormat);
}

QString GridContent::text(int row, int column) const {
    return GridCellText::text(value(row, column), m_columns.at(column).displayFormat);
}

Qt::Alignment GridContent::alignment(int row, int column) const {
    // A stored alignment wins; otherwise the alignment follows the content.
    if (const std::optional<Qt::Alignment> fixed = fixedAlignment(m_columns.at(column)))
        return *fixed;
    return number(row, column) ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment GridContent::footerAlignment(int column) const {
    const GridColumn& c = m_columns.at(column);
    if (const std::optional<Qt::Alignment> fixed = fixedAlignment(c))
        return *fixed;
    // Without a stored alignment a sum footer is right-aligned, a fixed text left.
    return c.footerType == GridColumn::Sum ? Qt::AlignRight : Qt::AlignLeft;
}

bool GridContent::hasFooter() const {
    // Hidden columns do not count, so a grid whose only footers are hidden shows no footer row.
    return std::any_of(m_columns.cbegin(), m_columns.cend(), [](const GridColumn& c) {
        return c.visible && (c.footerType == GridColumn::FixedText || c.footerType == GridColumn::Sum);
    });
}

QString GridContent::footerText(int column) const {
    const GridColumn& c = m_columns.at(column);
    if (c.footerType == GridColumn::FixedText)
        return c.footerValue;
    if (c.footerType != GridColumn::Sum)
        return {};
    const std::optional<double> total = sum(column);
    // A sum uses the column's display format; a column without a model section shows an empty
    // footer.
    return total ? NumberFormat::format(*total, c.displayFormat) : QString();
}

std::optional<double> GridContent::sum(int column) const {
    const int section = m_sections.value(column, -1);
    if (section < 0)
        return std::nullopt;
    // A sum the model supplies saves walking every row.
    const QVariant known = m_model.headerData(section, Qt::Horizontal, GridRoles::ColumnSumRole);
    if (known.isValid())
        return known.toDouble();
    double total = 0;
    for (int row = 0; row < rowCount(); ++row) {
        // Rows where number() gives nothing or a non-finite value add nothing.
        if (const std::optional<double> n = number(row, column); n && std::isfinite(*n))
            total += *n;
    }
    return total;
}

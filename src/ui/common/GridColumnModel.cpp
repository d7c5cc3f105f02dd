/*
 * Shows a source table model through a list of grid columns. mapSections matches each column's
 * field to a source section by header name, and data, flags and setData forward to that section
 * while adding display text, alignment and row colours. Row changes in the source are relayed as
 * row changes, column changes and resets become a full reset, and layout changes move persistent
 * indexes. Footer sums are cached in m_sums; each change to rows, data or headers clears the cache
 * and emits footerChanged.
 */
#include "common/GridColumnModel.h"

#include "app/NumberFormat.h"
#include "grid/GridCellText.h"
#include "grid/GridRoles.h"

#include <cmath>

GridColumnModel::GridColumnModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridColumnModel::setSourceModel(QAbstractItemModel* source) {
    // The reset brackets the whole swap, so views never see the old connections with the new
    // source.
    beginResetModel();
    // Earlier connections are dropped, so signals from the old source no longer reach this model.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        using M = QAbstractItemModel;
        // Only top-level rows are relayed, because this model is flat; changes to child rows of a
        // tree source are ignored.
        auto root = [](const QModelIndex& parent) { return !parent.isValid(); };
        // Column inserts, removals and moves in the source become a full reset, because they can
        // shift the section each column maps to. On the source's destruction, the model switches
        // to having no source.
        m_connections = {
            connect(source, &M::rowsAboutToBeInserted, this,
                    [this, root](const QModelIndex& parent, int first, int last) {
                        // Row numbers pass through unchanged, as rows map one to one.
                        if (root(parent))
                            beginInsertRows({}, first, last);
                    }),
            connect(source, &M::rowsInserted, this,
                    [this, root](const QModelIndex& parent) {
                        if (root(parent)) {
                            endInsertRows();
                            invalidateSums();
                        }
                    }),
            connect(source, &M::rowsAboutToBeRemoved, this,
                    [this, root](const QModelIndex& parent, int first, int last) {
                        if (root(parent))
                            beginRemoveRows({}, first, last);
                    }),
            connect(source, &M::rowsRemoved, this,
                    [this, root](const QModelIndex& parent) {
                        if (root(parent)) {
                            endRemoveRows();
                            invalidateSums();
                        }
                    }),
            connect(
                source, &M::rowsAboutToBeMoved, this,
                [this, root](const QModelIndex& from, int first, int last, const QModelIndex& to, int row) {
                    // A move is relayed only within the root, and rowsMoved checks the same, so
                    // begin and end stay paired.
                    if (root(from) && root(to))
                        beginMoveRows({}, first, last, {}, row);
                }),
            connect(source, &M::rowsMoved, this,
                    [this, root](const QModelIndex& from, int, int, const QModelIndex& to) {
                        if (root(from) && root(to))
                            endMoveRows();
                    }),
            connect(source, &M::modelAboutToBeReset, this, &GridColumnModel::beginSourceReset),
            connect(source, &M::modelReset, this, &GridColumnModel::endSourceReset),
            connect(source, &M::columnsAboutToBeInserted, this, &GridColumnModel::beginSourceReset),
            connect(source, &M::columnsInserted, this, &GridColumnModel::endSourceReset),
            connect(source, &M::columnsAboutToBeRemoved, this, &GridColumnModel::beginSourceReset),
            connect(source, &M::columnsRemoved, this, &GridColumnModel::endSourceReset),
            connect(source, &M::columnsAboutToBeMoved, this, &GridColumnModel::beginSourceReset),
            connect(source, &M::columnsMoved, this, &GridColumnModel::endSourceReset),
            connect(source, &M::dataChanged, this, &GridColumnModel::onSourceDataChanged),
            connect(source, &M::headerDataChanged, this, &GridColumnModel::onSourceHeaderDataChanged),
            connect(source, &M::layoutAboutToBeChanged, this,
                    &GridColumnModel::onSourceLayoutAboutToBeChanged),
            connect(source, &M::layoutChanged, this, &GridColumnModel::onSourceLayoutChanged),
            connect(source, &QObject::destroyed, this, [this] { setSourceModel(nullptr); }),
        };
    }
    // Sections are remapped even with no source, giving -1 for every column.
    m_sections = mapSections();
    m_sums.clear();
    endResetModel();
    Q_EMIT footerChanged();
}

void GridColumnModel::setColumns(const GridColumns& columns) {
    beginResetModel();
    m_columns = columns;
    m_sections = mapSections();
    m_sums.clear();
    endResetModel();
    Q_EMIT footerChanged();
}

void GridColumnModel::updateColumn(int column, const GridColumn& value) {
    // column must be a valid index. The section mapping is left as it was.
    m_columns[column] = value;
    // Only this column's cached sum is dropped.
    m_sums.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // Without rows, index(0, column) would be invalid, so nothing is emitted.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
    Q_EMIT footerChanged();
}

void GridColumnModel::setReadOnly(bool readOnly) {
    // Nothing is emitted; views see the new flags the next time they ask.
    m_readOnly = readOnly;
}

void GridColumnModel::setRowStyle(RowStyleRule rule) {
    // Every cell is signalled because the rule may change the colours of any row.
    m_rowStyle = std::move(rule);
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QList<int> GridColumnModel::mapSections() const {
    QHash<QString, int> byField;
    if (m_source) {
        // Sections are read from last to first, so with a duplicate name the lowest section wins.
        // Names are compared in lower case, and FieldNameRole is preferred over the display
        // caption.
        for (int section = m_source->columnCount() - 1; section >= 0; --section) {
            QVariant name = m_source->headerData(section, Qt::Horizontal, GridRoles::FieldNameRole);
            if (!name.isValid())
                name = m_source->headerData(section, Qt::Horizontal, Qt::DisplayRole);
            byField.insert(name.toString().toLower(), section);
        }
    }
    QList<int> sections;
    sections.reserve(m_columns.size());
    // An empty field or an unknown name gives -1, and the column then shows nothing from the
    // source.
    for (const GridColumn& column : m_columns)
        sections.append(column.field.isEmpty() ? -1 : byField.value(column.field.toLower(), -1));
    return sections;
}

QModelIndex GridColumnModel::sourceIndex(int row, int column) const {
    const int section = sourceColumn(column);
    // A column with no section, or a model with no source, gives an invalid index, whose data is
    // empty.
    return section < 0 || !m_source ? QModelIndex() : m_source->index(row, section);
}

QVariant GridColumnModel::rawValue(const QModelIndex& source) const {
    const QVariant edit = source.data(Qt::EditRole);
    // The edit value is preferred, so formatting and number parsing work on the value rather than
    // the source's own display text.
    return edit.isValid() ? edit : source.data(Qt::DisplayRole);
}

void GridColumnModel::invalidateSums() {
    m_sums.clear();
    Q_EMIT footerChanged();
}

QString GridColumnModel::footerText(int column) const {
    const GridColumn& c = m_columns.at(column);
    // A fixed footer returns its text, a sum footer the formatted total, and any other footer type
    // nothing.
    if (c.footerType == GridColumn::FixedText)
        return c.footerValue;
    if (c.footerType != GridColumn::Sum)
        return {};
    const std::optional<double> total = sum(column);
    // No total, because the column has no source section, gives an empty footer.
    return total ? NumberFormat::format(*total, c.displayFormat) : QString();
}

std::optional<double> GridColumnModel::sum(int column) const {
    // A cached "no total" also counts as a hit, so a column with no section is not looked up
    // again.
    const auto cached = m_sums.constFind(column);
    if (cached != m_sums.cend())
        return *cached;
    std::optional<double> total;
    const int section = sourceColumn(column);
    if (section >= 0) {
        // A total reported by the source through ColumnSumRole is used instead of adding up rows.
        const QVariant known = m_source->headerData(section, Qt::Horizontal, GridRoles::ColumnSumRole);
        if (known.isValid()) {
            total = known.toDouble();
        } else {
            const QString& format = m_columns.at(column).displayFormat;
            double added = 0;
            // Only the rows the source holds now are added up. The cells 1.5, "abc" and 2 give
            // 3.5.
            for (int row = 0, rows = rowCount(); row < rows; ++row) {
                const std::optional<double> n =
                    GridCellText::number(rawValue(m_source->index(row, section)), format);
                // Cells that are not numbers, infinite or NaN are skipped.
                if (n && std::isfinite(*n))
                    added += *n;
            }
            total = added;
        }
    }
    m_sums.insert(column, total);
    return total;
}

int GridColumnModel::rowCount(const QModelIndex& parent) const {
    // The row count is the source's top-level row count, or 0 with no source.
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int GridColumnModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

Qt::Alignment GridColumnModel::alignment(const QModelIndex& index) const {
    const GridColumn& c = m_columns.at(index.column());
    switch (c.alignment) {
    case GridColumn::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case GridColumn::Centre:
        return Qt::AlignCenter;
    case GridColumn::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    // The automatic alignment is chosen per cell: right when the value reads as a number in the
    // column's format, left otherwise.
    default: {
        const bool number =
            GridCellText::number(rawValue(sourceIndex(index.row(), index.column())), c.displayFormat)
                .has_value();
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    }
}

QVariant GridColumnModel::data(const QModelIndex& index, int role) const {
    // The check also rejects indexes of other models and ones out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QModelIndex source = sourceIndex(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Display text is formatted from the raw value, while the edit role gives editors the raw
        // value itself.
        return GridCellText::singleLine(
            GridCellText::text(rawValue(source), m_columns.at(index.column()).displayFormat));
    case Qt::EditRole:
        return rawValue(source);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // The row rule is asked for each cell and role. Only a valid colour from it replaces the
        // source's own colour.
        if (m_rowStyle) {
            const GridRowStyle style = m_rowStyle(index.row());
            const QColor& colour = role == Qt::ForegroundRole ? style.text : style.background;
            if (colour.isValid())
                return colour;
        }
        return source.data(role);
    default:
        return source.data(role);
    }
}

bool GridColumnModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Editability is checked again, so setData cannot get past read-only settings; the source
    // still decides whether the value is taken.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return m_source->setData(sourceIndex(index.row(), index.column()), value, role);
}

Qt::ItemFlags GridColumnModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const QModelIndex source = sourceIndex(index.row(), index.column());
    // A cell is editable only with a source cell, with neither the model nor the column read-only,
    // and with the source cell editable.
    if (source.isValid() && !m_readOnly && !m_columns.at(index.column()).readOnly &&
        (source.flags() & Qt::ItemIsEditable))
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant GridColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers show an empty text, not row numbers.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).caption;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case GridRoles::FieldNameRole:
        return m_columns.at(section).field;
    // This answers the same role sum() asks its source for, so one of these models stacked over
    // another reuses the inner total.
    case GridRoles::ColumnSumRole: {
        const std::optional<double> total = sum(section);
        return total ? QVariant(*total) : QVariant();
    }
    default:
        return {};
    }
}

bool GridColumnModel::canFetchMore(const QModelIndex& parent) const {
    // Fetching is passed to the source's root, so lazily loaded rows arrive through the relayed
    // row inserts.
    return !parent.isValid() && m_source && m_source->canFetchMore({});
}

void GridColumnModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid() && m_source)
        m_source->fetchMore({});
}

void GridColumnModel::beginSourceReset() {
    // Each source column change calls this before and endSourceReset after, so the reset stays
    // paired.
    beginResetModel();
}

void GridColumnModel::endSourceReset() {
    // Remapping happens before the reset ends, so views already read the new mapping.
    m_sections = mapSections();
    m_sums.clear();
    endResetModel();
    Q_EMIT footerChanged();
}

void GridColumnModel::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    // Changes to child items are ignored; without columns there is no valid index to signal.
    if (topLeft.parent().isValid() || columnCount() == 0)
        return;
    // A window's row colours may depend on any field, so the whole rows are redrawn.
    Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
    invalidateSums();
}

void GridColumnModel::onSourceHeaderDataChanged(Qt::Orientation orientation) {
    if (orientation != Qt::Horizontal)
        return;
    // If the header change moved any field, the columns now show other data, so a full reset
    // follows. Otherwise only the sums are dropped, since a reported total may have changed.
    const QList<int> sections = mapSections();
    if (sections != m_sections) {
        beginResetModel();
        m_sections = sections;
        m_sums.clear();
        endResetModel();
    } else {
        m_sums.clear();
    }
    Q_EMIT footerChanged();
}

void GridColumnModel::onSourceLayoutAboutToBeChanged() {
    Q_EMIT layoutAboutToBeChanged();
    // Before the source reorders, each persistent index is stored with a persistent index to its
    // source row. Column 0 is used because only the row matters.
    m_layoutIndexes = persistentIndexList();
    m_layoutSourceRows.clear();
    m_layoutSourceRows.reserve(m_layoutIndexes.size());
    for (const QModelIndex& index : std::as_const(m_layoutIndexes))
        m_layoutSourceRows.append(QPersistentModelIndex(m_source->index(index.row(), 0)));
}

void GridColumnModel::onSourceLayoutChanged() {
    QModelIndexList moved;
    moved.reserve(m_layoutIndexes.size());
    for (int i = 0; i < m_layoutIndexes.size(); ++i) {
        const QPersistentModelIndex& source = m_layoutSourceRows.at(i);
        // Each old index moves to the new row of its source row, keeping its column; a row that is
        // gone gets an invalid index.
        moved.append(source.isValid() ? index(source.row(), m_layoutIndexes.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(m_layoutIndexes, moved);
    m_layoutIndexes.clear();
    m_layoutSourceRows.clear();
    Q_EMIT layoutChanged();
    // The sums are cleared after the layout change, since the rows may now differ.
    invalidateSums();
}

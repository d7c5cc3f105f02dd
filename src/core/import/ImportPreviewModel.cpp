/*
 * Holds the rows of a sheet as they would be imported and marks the cells that cannot be. The
 * model is filled by reset() followed by append() of the chunks that convert() produces; build()
 * does both. Each row carries a bit per column for cells that fail ImportValue::check. Counts of
 * folded codes and the codes already registered drive the duplicate marks, and the lookup's tree
 * paths drive the unknown-type and unknown-department marks. Marks are worked out from this state
 * whenever they are asked for. Edits and removals keep the counts in step and then refresh the
 * affected column.
 */
#include "import/ImportPreviewModel.h"

#include "import/ImportRegisterLookup.h"
#include "import/ImportValue.h"

#include <QColor>

#include <algorithm>
#include <array>

ImportPreviewModel::ImportPreviewModel(ImportRegisterLookup& lookup, QObject* parent)
    : QAbstractTableModel(parent), m_lookup(lookup) {}

bool ImportPreviewModel::reset(const ImportMapping& mapping) {
    beginResetModel();
    m_mapping = mapping;
    m_rows.clear();
    m_faults.clear();
    m_codeCounts.clear();
    m_registeredCodes.clear();
    m_typePaths.clear();
    m_departmentPaths.clear();
    // Each of these stays -1 when the mapping has no such target, and its checks are then skipped.
    m_codeColumn = m_mapping.indexOf(QStringLiteral("F_code"));
    m_typeColumn = m_mapping.indexOf(QStringLiteral("F_type"));
    m_departmentColumn = m_mapping.indexOf(QStringLiteral("F_useDept"));
    // The model is reset even when the lookup fails; the result only tells the caller that path
    // marks may be wrong.
    const bool ok = m_lookup.treePaths(m_typePaths, m_departmentPaths);
    endResetModel();
    return ok;
}

ImportPreviewModel::Chunk ImportPreviewModel::convert(const Sheet& sheet, const ImportMapping& mapping,
                                                      int from, int to) {
    Chunk chunk;
    if (!mapping.isMapped())
        return chunk;
    // The width is capped at maxColumns so that the fixed arrays and the per-row fault bits hold
    // every column.
    const int width = std::min(mapping.size(), maxColumns);
    QList<int> source(width);
    for (int c = 0; c < width; ++c)
        source[c] = mapping.at(c).heading.isEmpty() ? -1 : sheet.column(mapping.at(c).heading);
    std::array<ImportValue::Result, maxColumns> values;
    std::array<QStringView, maxColumns> stored;
    // `to` is clamped to the sheet, so the last chunk may be short.
    for (int r = from; r < to && r < sheet.rows.size(); ++r) {
        const SheetRow& in = sheet.rows.at(r);
        // The row's cells are checked first, so that its text is allocated once.
        quint64 faults = 0;
        qsizetype characters = 0;
        for (int c = 0; c < width; ++c) {
            const QStringView text = source.at(c) < 0 ? QStringView() : in.view(source.at(c));
            values[c] = ImportValue::check(mapping.at(c).target, text);
            // The stored views are appended to `out` below, before the next row overwrites
            // `values`.
            stored[c] = values[c].stored(text);
            characters += stored[c].size();
            if (!values[c].ok)
                faults |= quint64(1) << c;
        }
        SheetRow out(in.line());
        out.reserve(characters, width);
        for (int c = 0; c < width; ++c)
            out.append(stored[c]);
        // Rows whose stored cells are all blank are dropped, so preview rows can be fewer than
        // sheet rows; line() keeps the source line number.
        if (out.isBlank())
            continue;
        chunk.rows.append(std::move(out));
        chunk.faults.append(faults);
    }
    return chunk;
}

bool ImportPreviewModel::append(Chunk chunk) {
    if (chunk.rows.isEmpty())
        return true;
    QStringList codes;
    if (m_codeColumn >= 0) {
        for (const SheetRow& r : chunk.rows) {
            const QString code = r.at(m_codeColumn).trimmed();
            if (!code.isEmpty()) {
                codes << code;
                countCode(code, 1);
            }
        }
    }
    const int first = int(m_rows.size());
    // Rows are inserted before the registered codes are looked up. A failed lookup leaves the rows
    // in place and only returns false.
    beginInsertRows({}, first, first + int(chunk.rows.size()) - 1);
    m_rows.append(std::move(chunk.rows));
    m_faults.append(std::move(chunk.faults));
    endInsertRows();
    const bool ok = m_lookup.registeredCodes(codes, m_registeredCodes);
    if (m_codeColumn >= 0)
        Q_EMIT dataChanged(index(0, m_codeColumn), index(rowCount() - 1, m_codeColumn));
    return ok;
}

bool ImportPreviewModel::build(const Sheet& sheet, const ImportMapping& mapping) {
    bool ok = reset(mapping);
    for (int from = 0; from < sheet.rows.size(); from += chunkRows)
        ok = append(convert(sheet, mapping, from, from + chunkRows)) && ok;
    return ok;
}

void ImportPreviewModel::countCode(const QString& code, int delta) {
    const QString key = ImportRegisterLookup::folded(code);
    if (key.isEmpty())
        return;
    int& count = m_codeCounts[key];
    // Codes that fold to the same key share one count. A key whose count falls to 0 is removed, so
    // the map holds only codes still present.
    count += delta;
    if (count <= 0)
        m_codeCounts.remove(key);
}

ImportPreviewModel::Mark ImportPreviewModel::mark(int row, int column) const {
    // A fault outranks a duplicate, and a duplicate outranks an unknown path.
    if (m_faults.at(row) & (quint64(1) << column))
        return Mark::Fault;
    if (column != m_codeColumn && column != m_typeColumn && column != m_departmentColumn)
        return Mark::None;
    const QString key = ImportRegisterLookup::folded(m_rows.at(row).at(column));
    if (key.isEmpty())
        return Mark::None;
    // A code is a duplicate when two or more rows share its folded key, or when the register
    // already holds it.
    if (column == m_codeColumn && (m_codeCounts.value(key) > 1 || m_registeredCodes.contains(key)))
        return Mark::Duplicate;
    if ((column == m_typeColumn && !m_typePaths.contains(key)) ||
        (column == m_departmentColumn && !m_departmentPaths.contains(key)))
        return Mark::UnknownPath;
    return Mark::None;
}

QString ImportPreviewModel::reasonOf(int row, int column) const {
    const QString text = m_rows.at(row).at(column);
    switch (mark(row, column)) {
    case Mark::Fault:
        // Fault reasons are not stored, so the cell is checked again to get its text.
        return ImportValue::check(m_mapping.at(column).target, text).reason;
    case Mark::Duplicate:
        return m_registeredCodes.contains(ImportRegisterLookup::folded(text))
                   ? QStringLiteral("设备编号“%1”已经有设备使用").arg(text.trimmed())
                   : QStringLiteral("设备编号“%1”在导入的行中重复").arg(text.trimmed());
    case Mark::UnknownPath:
        return column == m_typeColumn ? QStringLiteral("“%1”不是已有的设备类型").arg(text.trimmed())
                                      : QStringLiteral("“%1”不是已有的使用部门").arg(text.trimmed());
    case Mark::None:
        break;
    }
    return {};
}

QList<ImportPreviewModel::Problem> ImportPreviewModel::problems(int limit, bool blockingOnly) const {
    QList<Problem> found;
    // The scan is row-major and stops at `limit`. EquipmentImport::write asks for one blocking
    // problem and reports only that.
    for (int r = 0; r < rows() && found.size() < limit; ++r) {
        for (int c = 0; c < columnCount() && found.size() < limit; ++c) {
            const Mark m = mark(r, c);
            if (m == Mark::None || (blockingOnly && m == Mark::UnknownPath))
                continue;
            const ImportMapping::Column& column = m_mapping.at(c);
            found.append({m_rows.at(r).line(), c, column.heading.isEmpty() ? column.caption : column.heading,
                          reasonOf(r, c), m != Mark::UnknownPath});
        }
    }
    return found;
}

QString ImportPreviewModel::problemText(const Problem& problem) {
    return QStringLiteral("字段“") + problem.field + QStringLiteral("”出错，导入失败！") +
           QStringLiteral("\n第 %1 行：%2").arg(problem.line).arg(problem.reason);
}

bool ImportPreviewModel::setCell(int row, int column, const QString& text) {
    const ImportValue::Result value = ImportValue::check(m_mapping.at(column).target, text);
    const QString stored = value.stored(text).toString();
    const quint64 bit = quint64(1) << column;
    // Only this column's fault bit changes; the row's other bits are kept.
    m_faults[row] = value.ok ? (m_faults.at(row) & ~bit) : (m_faults.at(row) | bit);
    if (column != m_codeColumn) {
        m_rows[row].set(column, stored);
        return true;
    }
    // The old code is uncounted before the new one is counted, so the edit leaves the other rows'
    // duplicate counts right. setCell sends no signal; its callers do.
    countCode(m_rows.at(row).at(column), -1);
    m_rows[row].set(column, stored);
    countCode(stored, 1);
    const QString code = stored.trimmed();
    // Only the new code is looked up; an emptied code needs no lookup and succeeds.
    return code.isEmpty() || m_lookup.registeredCodes({code}, m_registeredCodes);
}

void ImportPreviewModel::setColumnText(const QList<int>& rows, int column, const QString& text) {
    if (column < 0 || column >= columnCount())
        return;
    bool ok = true;
    for (const int r : rows) {
        if (r >= 0 && r < rowCount())
            ok = setCell(r, column, text) && ok;
    }
    // One signal covers the whole column rather than one per row.
    if (!rows.isEmpty() && rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
    if (!ok)
        Q_EMIT lookupFailed();
}

void ImportPreviewModel::removeRowList(QList<int> rows) {
    // The list is taken by value, sorted from highest to lowest and deduplicated, so removing a
    // row never shifts one still to be removed: [2, 5, 2] becomes [5, 2].
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int r : rows) {
        if (r < 0 || r >= rowCount())
            continue;
        beginRemoveRows({}, r, r);
        if (m_codeColumn >= 0)
            countCode(m_rows.at(r).at(m_codeColumn), -1);
        m_rows.removeAt(r);
        m_faults.removeAt(r);
        endRemoveRows();
    }
    // Removing a row can end another row's duplicate mark, so the code column is refreshed.
    if (m_codeColumn >= 0 && rowCount() > 0)
        Q_EMIT dataChanged(index(0, m_codeColumn), index(rowCount() - 1, m_codeColumn));
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::min(m_mapping.size(), maxColumns);
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rows.at(r).at(c);
    case Qt::ToolTipRole: {
        const QString reason = reasonOf(r, c);
        return reason.isEmpty() ? QVariant() : QVariant(reason);
    }
    case Qt::BackgroundRole:
        switch (mark(r, c)) {
        case Mark::Fault:
        case Mark::Duplicate:
            // Faults and duplicates share one fill colour; unknown paths get another.
            return QColor(0xff, 0xc7, 0xce);
        case Mark::UnknownPath:
            return QColor(0xff, 0xeb, 0x9c);
        case Mark::None:
            break;
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? m_mapping.at(section).caption : QVariant();
    // Row headers show the source line, which differs from the row index once blank rows were
    // dropped.
    return section < rowCount() ? QVariant(m_rows.at(section).line()) : QVariant();
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const bool ok = setCell(index.row(), index.column(), value.toString());
    // An edit in the code column can change the duplicate mark of any row, so the whole column is
    // refreshed; other columns refresh only the edited cell.
    const int first = index.column() == m_codeColumn ? 0 : index.row();
    const int last = index.column() == m_codeColumn ? rowCount() - 1 : index.row();
    Q_EMIT dataChanged(this->index(first, index.column()), this->index(last, index.column()));
    if (!ok)
        Q_EMIT lookupFailed();
    // The value is stored even when the code lookup fails, so the edit is accepted and
    // lookupFailed reports the failure.
    return true;
}

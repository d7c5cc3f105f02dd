/*
 * Works one kind of detail row through a RecordTable built over the kind's columns: blank()
 * prepares a new row, check() applies the kind's required column, and load and save go to the
 * table.
 */
#include "details/DetailRecordStore.h"

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "codes/CodeListStore.h"

DetailRecordStore::DetailRecordStore(DataServices& services, const DetailKind& kind)
    : m_services(services), m_kind(kind), m_table(services, kind.columns) {}

QString DetailRecordStore::saveFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

TableRecord DetailRecordStore::blank(qint64 mainId) const {
    TableRecord record = m_kind.columns.blank();
    record.set(QStringLiteral("F_mainID"), mainId);
    // Every date column starts at today's date from the shared clock; other columns keep the blank
    // values of the kind's columns.
    for (const ColumnDef& column : m_kind.columns.columns()) {
        if (column.type == ColumnType::Date)
            record.set(column.name, m_services.clock().today());
    }
    return record;
}

std::optional<TableRecord> DetailRecordStore::load(qint64 id) {
    return m_table.load(id);
}

bool DetailRecordStore::check(const TableRecord& record) {
    // A kind with no required column accepts every record.
    if (m_kind.requiredColumn.isEmpty() || !record.text(m_kind.requiredColumn).trimmed().isEmpty())
        return true;
    m_services.messages().inform(m_kind.requiredText);
    return false;
}

bool DetailRecordStore::save(TableRecord& record) {
    return m_table.save(record, saveFailedText());
}

void DetailRecordStore::fillChoices(const QString& codeList, QStringList& items) {
    CodeListStore::fillChoices(m_services, codeList, items);
}

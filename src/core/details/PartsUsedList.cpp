/*
 * Keeps a RecordSet of one detail table's rows that either follows the record list by F_mainID or
 * holds one group's rows while an edit dialog works. A rule on the set recomputes F_totalprice
 * when F_amount or F_price changes. Appended parts go into the held rows without being written.
 */
#include "details/PartsUsedList.h"

#include "db/Schema.h"

namespace {

const QString amountField = QStringLiteral("F_amount");
const QString priceField = QStringLiteral("F_price");
const QString totalField = QStringLiteral("F_totalprice");

// No record carries this group number: the list of a new record starts empty.
constexpr int NoGroup = -10;

} // namespace

PartsUsedList::PartsUsedList(Database& db, const QString& table, RecordSet& records)
    : m_rows(db), m_records(records), m_table(Schema::knownTable(table)) {
    m_rows.setUpdateTable(m_table);
    // Fields are compared without case, so F_AMOUNT triggers the rule too; e.g. amount 3 and price
    // 2.5 give a total of 7.5.
    m_rows.setRule([](RecordSet& set, int row, const QString& field) {
        if (field.compare(amountField, Qt::CaseInsensitive) != 0 &&
            field.compare(priceField, Qt::CaseInsensitive) != 0)
            return;
        set.setValue(row, totalField,
                     set.value(row, amountField).toDouble() * set.value(row, priceField).toDouble());
    });
    follow();
}

bool PartsUsedList::holdRecord(const QVariant& groupNumber) {
    return hold(groupNumber);
}

bool PartsUsedList::holdNewRecord() {
    return hold(NoGroup);
}

bool PartsUsedList::hold(const QVariant& groupNumber) {
    // Unlinking first stops the record list from replacing the rows opened here.
    m_rows.unlink();
    return m_rows.open(statement(), {groupNumber});
}

QString PartsUsedList::statement() const {
    return QStringLiteral("select * from %1 where F_mainID = ? order by F_ID").arg(m_table);
}

bool PartsUsedList::follow() {
    // The statement is set first; linking reads it again with the current record's group number.
    hold(QVariant());
    return m_rows.linkTo(m_records, QStringLiteral("F_mainID"));
}

bool PartsUsedList::appendPart(const CatalogPart& part) {
    const int row = m_rows.append();
    const QList<std::pair<QString, QVariant>> values{{QStringLiteral("F_PJcode"), part.code},
                                                     {QStringLiteral("F_PJname"), part.name},
                                                     {QStringLiteral("F_type"), part.type},
                                                     {QStringLiteral("F_spec"), part.spec},
                                                     {QStringLiteral("F_unit"), part.unit},
                                                     {amountField, 1},
                                                     {priceField, part.price}};
    for (const auto& [field, value] : values) {
        // A field that cannot be set drops the half-filled row, so the list never keeps a partial
        // part.
        if (!m_rows.setValue(row, field, value)) {
            m_rows.remove(row);
            return false;
        }
    }
    return true;
}

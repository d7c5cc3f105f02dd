#include "details/DetailRecordStore.h"

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>

DetailRecordStore::DetailRecordStore(DataServices& services, const DetailKind& kind)
    : m_services(services), m_kind(kind) {}

QString DetailRecordStore::saveFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

DetailRecord DetailRecordStore::blank(qint64 mainId) const {
    DetailRecord record;
    record.mainId = mainId;
    for (const DetailKind::Column& column : m_kind.columns) {
        switch (column.type) {
        case DetailKind::Type::Text:
            record.values.insert(column.name, QString());
            break;
        case DetailKind::Type::Number:
            record.values.insert(column.name, 0.0);
            break;
        case DetailKind::Type::Date:
            record.values.insert(column.name, m_services.clock().today());
            break;
        }
    }
    return record;
}

QStringList DetailRecordStore::columnNames() const {
    QStringList names;
    for (const DetailKind::Column& column : m_kind.columns)
        names << column.name;
    return names;
}

std::optional<DetailRecord> DetailRecordStore::load(qint64 id) {
    QSqlQuery q;
    const QString sql = QStringLiteral("select F_ID, F_mainID, %1 from %2 where F_ID = ?")
                            .arg(columnNames().join(QStringLiteral(", ")), m_kind.table);
    if (!m_services.openQuery(q, sql, {id}) || !q.next())
        return std::nullopt;
    DetailRecord record;
    record.id = q.value(0).toLongLong();
    record.mainId = q.value(1).toLongLong();
    int i = 2;
    for (const DetailKind::Column& column : m_kind.columns) {
        const QVariant value = q.value(i++);
        switch (column.type) {
        case DetailKind::Type::Text:
            record.values.insert(column.name, value.toString());
            break;
        case DetailKind::Type::Number:
            record.values.insert(column.name, value.toDouble());
            break;
        case DetailKind::Type::Date:
            record.values.insert(column.name,
                                 DateText::isEmptyDate(value) ? QDate() : DateText::fromStorage(value));
            break;
        }
    }
    return record;
}

bool DetailRecordStore::check(const DetailRecord& record) {
    if (m_kind.requiredColumn.isEmpty() || !record.text(m_kind.requiredColumn).trimmed().isEmpty())
        return true;
    m_services.messages().inform(m_kind.requiredText);
    return false;
}

DetailRecord DetailRecordStore::trimmed(const DetailRecord& record) const {
    DetailRecord out = record;
    for (const DetailKind::Column& column : m_kind.columns) {
        if (column.type == DetailKind::Type::Text && column.trimmed)
            out.values.insert(column.name, record.text(column.name).trimmed());
    }
    return out;
}

QVariantList DetailRecordStore::columnValues(const DetailRecord& record) const {
    QVariantList values;
    for (const DetailKind::Column& column : m_kind.columns) {
        switch (column.type) {
        case DetailKind::Type::Text:
            values << record.text(column.name);
            break;
        case DetailKind::Type::Number:
            values << record.number(column.name);
            break;
        case DetailKind::Type::Date:
            values << DateText::toStorage(record.date(column.name));
            break;
        }
    }
    return values;
}

bool DetailRecordStore::save(DetailRecord& record) {
    DetailRecord written = trimmed(record);
    Transaction transaction(m_services.database());
    const bool saved = transaction.isActive() && (written.id == 0 ? insert(written) : update(written)) &&
                       transaction.commit();
    if (!saved) {
        transaction.rollback();
        m_services.messages().error(saveFailedText());
        return false;
    }
    record = written;
    return true;
}

bool DetailRecordStore::insert(DetailRecord& record) {
    Database& db = m_services.database();
    QStringList marks(m_kind.columns.size() + 1, QStringLiteral("?"));
    QVariantList params = {record.mainId};
    params += columnValues(record);
    const QString sql =
        QStringLiteral("insert into %1(F_mainID, %2) values(%3)")
            .arg(m_kind.table, columnNames().join(QStringLiteral(", ")), marks.join(QLatin1Char(',')));
    if (!db.execute(sql, params))
        return false;
    const qint64 key = db.lastInsertId();
    if (key <= 0)
        return false;
    record.id = key;
    return true;
}

bool DetailRecordStore::update(const DetailRecord& record) {
    QStringList assignments;
    for (const QString& name : columnNames())
        assignments << name + QStringLiteral(" = ?");
    QVariantList params = columnValues(record);
    params << record.id;
    QSqlQuery q = m_services.database().run(QStringLiteral("update %1 set %2 where F_ID = ?")
                                                .arg(m_kind.table, assignments.join(QStringLiteral(", "))),
                                            params);
    return q.isActive() && q.numRowsAffected() == 1;
}

void DetailRecordStore::fillChoices(const QString& codeList, QStringList& items) {
    m_services.fillList(
        items, QStringLiteral("select distinct F_name from t_code where F_name <> '' and F_type = ?"),
        {codeList});
}

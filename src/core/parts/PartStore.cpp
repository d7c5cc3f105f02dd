/*
 * Reads, checks and writes parts in t_goods through a RecordTable built on the t_goods column
 * list. save checks the code for duplicates inside the same transaction as the write, then writes
 * the row. When an existing part's code changes, save carries the new code into the tables that
 * refer to parts by code, and commits only when all of this succeeded. A failed save ends as a
 * duplicate code, a conflict the table already reported, or a general failure.
 */
#include "parts/PartStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "codes/CodeListStore.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <QSqlQuery>

namespace {

const QString codeColumn = QStringLiteral("F_code");

} // namespace

PartStore::PartStore(DataServices& services) : m_services(services), m_table(services, columns()) {}

const TableColumns& PartStore::columns() {
    static const TableColumns list(QStringLiteral("t_goods"), {QStringLiteral("F_mem")},
                                   {QStringLiteral("F_amount")});
    return list;
}

QString PartStore::duplicateCodeText() {
    return QStringLiteral("商品编号重复，请重新输入！");
}

QString PartStore::saveFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

TableRecord PartStore::blank() const {
    return columns().blank();
}

std::optional<TableRecord> PartStore::load(qint64 id) {
    return m_table.load(id);
}

PartStore::Problem PartStore::check(const TableRecord& record) {
    struct Rule {
        Problem problem;
        bool refused;
        const char16_t* text;
    };
    // Every rule's test is worked out up front, and the loop reports only the first refused rule
    // in this order: a record missing both code and name shows just the code message.
    const Rule rules[] = {
        {Problem::NoCode, record.text(codeColumn).trimmed().isEmpty(), u"编号不能为空！"},
        {Problem::NoName, record.text(QStringLiteral("F_name")).trimmed().isEmpty(), u"名称不能为空！"},
        {Problem::IssuePrice, !(record.number(QStringLiteral("F_price1")) > 0), u"预售单价必须大于0！"},
        {Problem::PurchasePrice, !(record.number(QStringLiteral("F_price2")) > 0), u"进货价格必须大于0！"},
        {Problem::NoCategory, record.text(QStringLiteral("F_type")).trimmed().isEmpty(),
         u"货品类型不能为空！"},
        {Problem::NegativeStock, record.id == 0 && record.number(QStringLiteral("F_amount")) < 0,
         u"库存数量不能小于0！"},
    };
    for (const Rule& rule : rules) {
        if (rule.refused) {
            m_services.messages().inform(QString::fromUtf16(rule.text));
            return rule.problem;
        }
    }
    return Problem::None;
}

std::optional<bool> PartStore::hasDuplicateCode(const TableRecord& record) {
    // The part's own row is left out by key; a new part has id 0, so every row counts. An invalid
    // result means the lookup failed.
    const QVariant found = m_services.database().scalar(
        QStringLiteral("select count(*) from t_goods where F_code = ? and F_ID <> ?"),
        {record.text(codeColumn).trimmed(), record.id});
    if (!found.isValid())
        return std::nullopt;
    return found.toLongLong() > 0;
}

bool PartStore::carryCode(const QString& oldCode, const QString& newCode) {
    Database& db = m_services.database();
    // Each of these tables refers to parts by code. The row-version column is bumped on every row
    // changed, so copies opened elsewhere are seen as stale. The first failed update stops the
    // carry.
    for (const auto& [table, column] :
         {std::pair{u"t_GoodJTHrec", u"F_GoodCode"}, std::pair{u"T_BYdetail", u"F_PJcode"},
          std::pair{u"T_WXdetail", u"F_PJcode"}}) {
        if (!db.execute(
                QStringLiteral("update %1 set %2 = ?, %3 = %3 + 1 where %2 = ?")
                    .arg(QString::fromUtf16(table), QString::fromUtf16(column), Schema::rowVersionColumn()),
                {newCode, oldCode}))
            return false;
    }
    return true;
}

std::optional<QString> PartStore::storedCode(qint64 id) {
    QSqlQuery q =
        m_services.database().run(QStringLiteral("select F_code from t_goods where F_ID = ?"), {id});
    if (!q.isActive())
        return std::nullopt;
    // The result is an empty code when no row has the key, and nothing when the query fails.
    return q.next() ? q.value(0).toString() : QString();
}

PartStore::Problem PartStore::save(TableRecord& record) {
    Database& db = m_services.database();
    Messages& messages = m_services.messages();
    // The written form of the record is what is checked, saved and handed back; F_rate is always
    // written as 0.
    TableRecord written = columns().written(record);
    written.set(QStringLiteral("F_rate"), 0.0);
    const QString code = written.text(codeColumn);

    Transaction transaction(db);
    // Inside the transaction, which holds the write lock: no other workstation stores the code between
    // this check and the write (on a server the unique index refuses the later of two).
    const std::optional<bool> duplicate =
        transaction.isActive() ? hasDuplicateCode(written) : std::optional<bool>();
    if (duplicate.value_or(false)) {
        transaction.rollback();
        messages.inform(duplicateCodeText());
        return Problem::DuplicateCode;
    }
    // A new part has no old code to carry.
    const std::optional<QString> oldCode = written.id == 0 ? QString() : storedCode(written.id);
    // Both the duplicate check and the old-code lookup must have answered before the row is
    // written.
    const bool ready = duplicate.has_value() && oldCode.has_value();
    const bool tableSaved = ready && m_table.save(written, QString());
    // Codes are carried only for an existing part whose code changed; an empty old code, as for a
    // new part or a row already gone, skips the carry.
    if (tableSaved && (oldCode->isEmpty() || *oldCode == code || carryCode(*oldCode, code)) &&
        transaction.commit()) {
        record = written;
        return Problem::None;
    }
    transaction.rollback();
    // A row changed or deleted meanwhile was said so by the table.
    if (ready && !tableSaved && m_table.lastFailure() != RecordTable::Failure::Engine)
        return Problem::Failed;
    // Another workstation may have stored the code since the check: the database refused it.
    if (hasDuplicateCode(written).value_or(false)) {
        // This check runs after the rollback, outside any transaction.
        messages.inform(duplicateCodeText());
        return Problem::DuplicateCode;
    }
    // Also reached when the second duplicate check itself fails, since value_or(false) treats that
    // as no duplicate.
    messages.error(saveFailedText());
    return Problem::Failed;
}

bool PartStore::remove(qint64 id) {
    // Deleting is left to DataServices::deleteById, by table and key.
    return m_services.deleteById(QStringLiteral("t_goods"), id);
}

void PartStore::fillChoices(Choice choice, QStringList& items) {
    // The category choice reads the "pjtype" code list; any other choice reads the "unit" list.
    CodeListStore::fillChoices(
        m_services, choice == Choice::Category ? QStringLiteral("pjtype") : QStringLiteral("unit"), items);
}

#include "equipment/EquipmentStore.h"

#include "app/DataServices.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>

namespace {

// The columns an item is read and written with, in the order of values() and fromQuery().
const QStringList& columns() {
    static const QStringList list = {
        QStringLiteral("F_code"),        QStringLiteral("F_name"),      QStringLiteral("F_jscode"),
        QStringLiteral("F_type"),        QStringLiteral("F_spec"),      QStringLiteral("F_factory"),
        QStringLiteral("F_buildCode"),   QStringLiteral("F_buildDate"), QStringLiteral("F_buyDate"),
        QStringLiteral("F_amount"),      QStringLiteral("F_price"),     QStringLiteral("F_unit"),
        QStringLiteral("F_OriginValue"), QStringLiteral("F_beginDate"), QStringLiteral("F_Address"),
        QStringLiteral("F_useDept"),     QStringLiteral("F_useStatus"), QStringLiteral("F_memo1"),
        QStringLiteral("F_useEmp"),      QStringLiteral("F_OperEmp"),   QStringLiteral("F_memo2"),
        QStringLiteral("F_editDate"),    QStringLiteral("F_useFlag"),   QStringLiteral("F_otherPrice"),
        QStringLiteral("F_totalprice"),  QStringLiteral("F_ZF1"),       QStringLiteral("F_ZF2"),
        QStringLiteral("F_ZF3"),         QStringLiteral("F_ZF4"),       QStringLiteral("F_ZF5"),
        QStringLiteral("F_SZ1"),         QStringLiteral("F_SZ2"),       QStringLiteral("F_SZ3"),
        QStringLiteral("F_RQ1"),         QStringLiteral("F_RQ2"),       QStringLiteral("F_RQ3"),
    };
    return list;
}

QVariantList values(const EquipmentRecord& r) {
    QVariantList v = {r.code,
                      r.name,
                      r.jsCode,
                      r.type,
                      r.spec,
                      r.factory,
                      r.buildCode,
                      DateText::toStorage(r.buildDate),
                      DateText::toStorage(r.buyDate),
                      r.amount,
                      r.price,
                      r.unit,
                      r.originValue,
                      DateText::toStorage(r.beginDate),
                      r.address,
                      r.useDept,
                      r.useStatus,
                      r.memo1,
                      r.useEmp,
                      r.operEmp,
                      r.memo2,
                      DateText::toStorage(r.editDate),
                      r.useFlag ? 1 : 0,
                      r.otherPrice,
                      r.totalPrice};
    for (const QString& text : r.zf)
        v.append(text);
    for (double number : r.sz)
        v.append(number);
    for (const QDate& date : r.rq)
        v.append(DateText::toStorage(date));
    return v;
}

QDate dateOf(const QVariant& value) {
    return DateText::isEmptyDate(value) ? QDate() : DateText::fromStorage(value);
}

// Reads a row selected as F_ID, F_mainID, then columns().
EquipmentRecord fromQuery(const QSqlQuery& q) {
    EquipmentRecord r;
    int i = 0;
    const auto next = [&] { return q.value(i++); };
    r.id = next().toLongLong();
    r.mainId = next().toLongLong();
    r.code = next().toString();
    r.name = next().toString();
    r.jsCode = next().toString();
    r.type = next().toString();
    r.spec = next().toString();
    r.factory = next().toString();
    r.buildCode = next().toString();
    r.buildDate = dateOf(next());
    r.buyDate = dateOf(next());
    r.amount = next().toDouble();
    r.price = next().toDouble();
    r.unit = next().toString();
    r.originValue = next().toDouble();
    r.beginDate = dateOf(next());
    r.address = next().toString();
    r.useDept = next().toString();
    r.useStatus = next().toString();
    r.memo1 = next().toString();
    r.useEmp = next().toString();
    r.operEmp = next().toString();
    r.memo2 = next().toString();
    r.editDate = dateOf(next());
    r.useFlag = next().toInt() != 0;
    r.otherPrice = next().toDouble();
    r.totalPrice = next().toDouble();
    for (QString& text : r.zf)
        text = next().toString();
    for (double& number : r.sz)
        number = next().toDouble();
    for (QDate& date : r.rq)
        date = dateOf(next());
    return r;
}

} // namespace

EquipmentStore::EquipmentStore(DataServices& services) : m_services(services) {}

QString EquipmentStore::saveFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

QString EquipmentStore::deleteFailedText() {
    return QStringLiteral("操作失败，请检查连接...");
}

QString EquipmentStore::deleteQuestion(const QString& name) {
    return QStringLiteral("删除当前设备资料，将删除当前设备所有的相关记录，\n真的要删除当前设备“") + name +
           QStringLiteral("”的相关资料吗？");
}

std::optional<EquipmentRecord> EquipmentStore::load(qint64 id) {
    QSqlQuery q;
    const QString sql = QStringLiteral("select F_ID, F_mainID, %1 from SETs where F_ID = ?")
                            .arg(columns().join(QStringLiteral(", ")));
    if (!m_services.openQuery(q, sql, {id}) || !q.next())
        return std::nullopt;
    return fromQuery(q);
}

EquipmentStore::Problem EquipmentStore::check(const EquipmentRecord& record) {
    Messages& messages = m_services.messages();
    if (record.name.trimmed().isEmpty()) {
        messages.inform(QStringLiteral("当前设备名称不能为空！"));
        return Problem::NoName;
    }
    if (record.code.trimmed().isEmpty()) {
        messages.inform(QStringLiteral("当前设备编号不能为空！"));
        return Problem::NoCode;
    }
    QSqlQuery q = m_services.database().run(
        QStringLiteral("select F_ID from SETs where F_code = ? and F_ID <> ? limit 1"),
        {record.code.trimmed(), record.id});
    if (!q.isActive()) {
        messages.error(saveFailedText());
        return Problem::Failed;
    }
    if (q.next()) {
        messages.inform(QStringLiteral("设备编号重复，请重新输入！"));
        return Problem::DuplicateCode;
    }
    return Problem::None;
}

bool EquipmentStore::save(EquipmentRecord& record) {
    Transaction transaction(m_services.database());
    EquipmentRecord written = record;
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

bool EquipmentStore::insert(EquipmentRecord& record) {
    Database& db = m_services.database();
    QStringList marks;
    for (qsizetype i = 0; i <= columns().size(); ++i)
        marks << QStringLiteral("?");
    QVariantList params = {0};
    params += values(record);
    const QString sql = QStringLiteral("insert into SETs(F_mainID, %1) values(%2)")
                            .arg(columns().join(QStringLiteral(", ")), marks.join(QLatin1Char(',')));
    if (!db.execute(sql, params))
        return false;
    // The link key is the key the row really received, never a guess at the next key.
    const qint64 key = db.lastInsertId();
    if (key <= 0 || !db.execute(QStringLiteral("update SETs set F_mainID = ? where F_ID = ?"), {key, key}))
        return false;
    record.id = key;
    record.mainId = key;
    return true;
}

bool EquipmentStore::update(const EquipmentRecord& record) {
    QStringList assignments = {QStringLiteral("F_mainID = ?")};
    for (const QString& column : columns())
        assignments << column + QStringLiteral(" = ?");
    // An item keeps the link key its accessories, documents and events refer to.
    QVariantList params = {record.mainId > 0 ? record.mainId : record.id};
    params += values(record);
    params << record.id;
    QSqlQuery q = m_services.database().run(
        QStringLiteral("update SETs set %1 where F_ID = ?").arg(assignments.join(QStringLiteral(", "))),
        params);
    return q.isActive() && q.numRowsAffected() == 1;
}

EquipmentStore::Outcome EquipmentStore::deleteItem(qint64 id) {
    Database& db = m_services.database();
    Messages& messages = m_services.messages();
    QSqlQuery q = db.run(QStringLiteral("select F_mainID, F_name from SETs where F_ID = ?"), {id});
    if (!q.isActive()) {
        messages.error(deleteFailedText());
        return Outcome::Failed;
    }
    if (!q.next())
        return Outcome::Declined;
    const qint64 mainId = q.value(0).toLongLong();
    if (!messages.ask(deleteQuestion(q.value(1).toString())))
        return Outcome::Declined;

    Transaction transaction(db);
    bool deleted = transaction.isActive();
    for (const QString& detail :
         {QStringLiteral("t_SetREC"), QStringLiteral("t_fileREC"), QStringLiteral("t_imageREC")})
        deleted =
            deleted && db.execute(QStringLiteral("delete from %1 where F_mainID = ?").arg(detail), {mainId});
    // Only this item goes, even when another row carries the same link key.
    deleted = deleted && db.execute(QStringLiteral("delete from SETs where F_ID = ?"), {id}) &&
              transaction.commit();
    if (!deleted) {
        transaction.rollback();
        messages.error(deleteFailedText());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool EquipmentStore::clearEmptyRows() {
    return m_services.execSql(QStringLiteral(
        "delete from SETs where trim(coalesce(F_code, '')) = '' and trim(coalesce(F_name, '')) = ''"));
}

EquipmentStore::Outcome EquipmentStore::changePath(PathColumn column, const QList<qint64>& ids,
                                                   const std::function<QString()>& choosePath) {
    Messages& messages = m_services.messages();
    const bool type = column == PathColumn::Type;
    if (!messages.ask(type ? QStringLiteral("真的要改变当前所选设备的设备类型吗？")
                           : QStringLiteral("真的要改变当前所选设备的使用部门吗？")))
        return Outcome::Declined;
    const QString path = choosePath ? choosePath() : QString();
    if (path.trimmed().isEmpty())
        return Outcome::Declined;
    if (ids.isEmpty()) {
        messages.inform(type ? QStringLiteral("请选择需要更改设备类型的设备资料！")
                             : QStringLiteral("请选择需要更改使用部门的设备资料！"));
        return Outcome::Declined;
    }
    Database& db = m_services.database();
    const QString sql = type ? QStringLiteral("update SETs set F_type = ? where F_ID = ?")
                             : QStringLiteral("update SETs set F_useDept = ? where F_ID = ?");
    Transaction transaction(db);
    bool changed = transaction.isActive();
    for (qint64 id : ids)
        changed = changed && db.execute(sql, {path, id});
    if (!changed || !transaction.commit()) {
        transaction.rollback();
        messages.error(DataServices::operationFailedText());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void EquipmentStore::fillChoices(Choice choice, QStringList& items) {
    if (choice == Choice::Unit) {
        m_services.fillList(items, QStringLiteral("select distinct F_unit from SETs order by F_unit"));
        return;
    }
    const QString kind = choice == Choice::UseStatus ? QStringLiteral("usestatus")
                         : choice == Choice::UseEmp  ? QStringLiteral("useemp")
                                                     : QStringLiteral("operemp");
    m_services.fillList(
        items, QStringLiteral("select distinct F_name from t_code where F_name <> '' and F_type = ?"),
        {kind});
}

/*
 * Changes a part's stock and writes its movement row inside one transaction, so either both happen
 * or neither. record() checks the quantity before any database work and runs one conditional
 * update on t_goods. Only when exactly one row changed does it insert the movement, copying the
 * code and prices from that same row, and then commit. When the update touches no row, a count of
 * the part tells a short stock from a deleted part.
 */
#include "parts/StockMovements.h"

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "app/Session.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>

StockMovements::StockMovements(DataServices& services) : m_services(services) {}

QString StockMovements::quantityText(Kind kind) {
    return kind == Kind::Receipt ? QStringLiteral("进货数量必须大于0，请检查！")
                                 : QStringLiteral("退货数量必须大于0，请检查！");
}

QString StockMovements::notEnoughText() {
    return QStringLiteral("库存货品已经不足，请检查！");
}

QString StockMovements::saveFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

QString StockMovements::deletedText() {
    return QStringLiteral("此配件已被其他用户删除，不能进(退)货！");
}

StockMovements::Outcome StockMovements::record(qint64 partId, Kind kind, double quantity,
                                               const QString& memo) {
    Messages& messages = m_services.messages();
    // Written as a negation so that 0 and a NaN quantity are both refused.
    if (!(quantity > 0)) {
        messages.warn(quantityText(kind));
        return Outcome::BadQuantity;
    }
    Database& db = m_services.database();
    Transaction transaction(db);
    // The stock changes where it is stored; a return only while the stock covers it.
    QSqlQuery change = db.run(
        kind == Kind::Receipt
            ? QStringLiteral("update t_goods set F_amount = coalesce(F_amount, 0) + ? where F_ID = ?")
            : QStringLiteral("update t_goods set F_amount = coalesce(F_amount, 0) - ? "
                             "where F_ID = ? and coalesce(F_amount, 0) >= ?"),
        kind == Kind::Receipt ? QVariantList{quantity, partId} : QVariantList{quantity, partId, quantity});
    // Exactly one row must change: for a return, zero rows means either the stock was short or the
    // part is gone. `refused` holds only when both the transaction and the update ran, so a failed
    // database goes to the save-failed path instead.
    const bool changed = transaction.isActive() && change.isActive() && change.numRowsAffected() == 1;
    const bool refused = transaction.isActive() && change.isActive() && !changed;
    change.finish();
    if (refused) {
        transaction.rollback();
        // The transaction is rolled back before the count, so the check reads outside it. An
        // invalid count (the query failed) takes neither branch and ends with saveFailedText().
        const QVariant exists =
            db.scalar(QStringLiteral("select count(*) from t_goods where F_ID = ?"), {partId});
        if (exists.isValid() && exists.toLongLong() > 0) {
            messages.inform(notEnoughText());
            return Outcome::NotEnoughStock;
        }
        if (exists.isValid()) {
            messages.error(deletedText());
            return Outcome::Failed;
        }
    }
    // The movement carries the part's code and prices as they are now.
    if (changed &&
        db.execute(
            QStringLiteral("insert into t_GoodJTHrec(F_GoodCode, F_editDate, F_amount, F_memo1, F_price1, "
                           "F_price2, F_OperName, F_OperFlag) "
                           "select F_code, ?, ?, ?, F_price1, F_price2, ?, ? from t_goods where F_ID = ?"),
            {DateText::toStorage(m_services.clock().today()), quantity, memo,
             m_services.session().operatorName, static_cast<int>(kind), partId}) &&
        transaction.commit())
        return Outcome::Done;
    transaction.rollback();
    messages.error(saveFailedText());
    return Outcome::Failed;
}

/*
 * Deletes whole tables or parts of tables, grouped, after asking the operator, all in one
 * transaction. caption() and statements() map each group to its shown name and its delete
 * statements. clear() walks the groups in enum order, runs each statement, announces the equipment
 * change when the register was emptied, commits, and writes the cleared captions to the work log.
 */
#include "app/DataClearing.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "equipment/EquipmentChanges.h"

DataClearing::DataClearing(DataServices& services) : m_services(services) {}

QString DataClearing::caption(Group group) {
    // The order must match the Group enum; value() gives an empty string for GroupCount or any
    // index past the end.
    static const QStringList captions{
        QStringLiteral("设备档案资料"), QStringLiteral("附件信息"), QStringLiteral("图片信息"),
        QStringLiteral("文档信息"),     QStringLiteral("设备变更"), QStringLiteral("设备保养"),
        QStringLiteral("设备维修"),     QStringLiteral("事故记录"), QStringLiteral("设备类型"),
        QStringLiteral("部门机构"),     QStringLiteral("选项代码")};
    return captions.value(group);
}

QList<DataClearing::Group> DataClearing::equipmentRecords() {
    return {Accessories, Pictures, Documents, Changes, Maintenance, Repairs, Accidents};
}

QStringList DataClearing::statements(Group group) {
    switch (group) {
    case Equipment:
        return {QStringLiteral("delete from SETs")};
    case Accessories:
        return {QStringLiteral("delete from T_setREC")};
    case Pictures:
        return {QStringLiteral("delete from T_imageREC")};
    case Documents:
        return {QStringLiteral("delete from T_fileREC")};
    case Changes:
        return {QStringLiteral("delete from T_bgREC")};
    case Maintenance:
        return {QStringLiteral("delete from T_BYdetail"), QStringLiteral("delete from T_BYmain")};
    case Repairs:
        return {QStringLiteral("delete from T_WXdetail"), QStringLiteral("delete from T_WXmain")};
    case Accidents:
        return {QStringLiteral("delete from T_sgREC")};
    case EquipmentTypes:
        // Types and departments share T_treeCode and are told apart by F_flag, so each group
        // deletes only its own rows.
        return {QStringLiteral("delete from T_treeCode where F_flag = 'type'")};
    case Departments:
        return {QStringLiteral("delete from T_treeCode where F_flag = 'depttype'")};
    case CodeLists:
        return {QStringLiteral("delete from t_code")};
    case GroupCount:
        break;
    }
    return {};
}

bool DataClearing::clear(const QList<Group>& groups) {
    Messages& messages = m_services.messages();
    if (groups.isEmpty()) {
        messages.inform(QStringLiteral("没有选择要清理的数据！"));
        return false;
    }
    if (!messages.ask(QStringLiteral("数据清理，将删除所有列表框所选中的所有数据表的数据，\r"
                                     "建议您在清理之前，备份当前数据，真的要清除当前数据吗？")))
        return false;
    Database& db = m_services.database();
    Transaction transaction(db);
    bool cleared = transaction.isActive();
    QStringList names;
    // Walking the enum rather than the caller's list runs each group once even when listed twice,
    // and keeps the names in offered order; the loop stops at the first failure.
    for (int group = 0; cleared && group < GroupCount; ++group) {
        if (!groups.contains(Group(group)))
            continue;
        names << caption(Group(group));
        for (const QString& statement : statements(Group(group)))
            cleared = cleared && db.execute(statement);
    }
    // Lists of the register open at other workstations read again.
    if (groups.contains(Equipment))
        cleared = cleared && EquipmentChanges::announce(db);
    cleared = cleared && transaction.commit();
    if (!cleared) {
        transaction.rollback();
        messages.error(QStringLiteral("操作失败，请检查连接...") + QLatin1Char('\n') + db.lastError());
        return false;
    }
    // Logged only after the commit; choosing Pictures and Equipment logs "数据清理：设备档案资料、图片信息".
    m_services.writeLog(QStringLiteral("数据清理：") + names.join(QStringLiteral("、")));
    messages.inform(QStringLiteral("数据清理成功！"));
    return true;
}

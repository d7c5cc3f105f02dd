/*
 * Reads and writes operators and their rights grants through the data services. list and find map
 * each OperList row with readOperator, while save and remove check their inputs, show a message
 * for each refusal and write inside one Transaction. save validates the name, the password pair
 * and the department, refuses the super-user's name and duplicate names, and hashes the password.
 * It then inserts or updates the row, with the update guarded by the row version, and rewrites the
 * grants with writeGrants before committing. The session's operator name stops an operator from
 * deleting or disabling itself.
 */
#include "operators/OperatorStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/PasswordHasher.h"
#include "app/Session.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>

namespace {

// Reads by position, so the column order must stay that of selectOperators: id, name, memo,
// disabled flag, department-only flag, department, row version.
OperatorRecord readOperator(const QSqlQuery& query) {
    OperatorRecord record;
    record.id = query.value(0).toLongLong();
    record.name = query.value(1).toString();
    record.memo = query.value(2).toString();
    record.disabled = query.value(3).toBool();
    record.ownDeptOnly = query.value(4).toBool();
    record.dept = query.value(5).toString();
    record.rowVersion = query.value(6).toLongLong();
    return record;
}

// The always-true (1=1) lets each caller append its own conditions, each starting with "and".
const QString selectOperators = QStringLiteral(
    "select F_ID, F_Name, F_Mem, F_Flag, F_xtFlag, F_dept, F_RowVer from OperList where (1=1) ");

QString savingFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

} // namespace

OperatorStore::OperatorStore(DataServices& services) : m_services(services) {}

QList<OperatorRecord> OperatorStore::list(bool includeDisabled) {
    QList<OperatorRecord> operators;
    QSqlQuery query;
    // Disabled operators are left out by matching F_Flag to 0. The parameter list gains its value
    // exactly when the filter gains its placeholder.
    const QString filter = includeDisabled ? QString() : QStringLiteral("and F_Flag = ? ");
    const QVariantList params = includeDisabled ? QVariantList{} : QVariantList{0};
    // A failed query yields an empty list, the same as having no operators.
    if (!m_services.openQuery(query, selectOperators + filter + QStringLiteral("order by F_ID"), params))
        return operators;
    while (query.next())
        operators.append(readOperator(query));
    return operators;
}

std::optional<OperatorRecord> OperatorStore::find(qint64 id) {
    QSqlQuery query;
    // Nothing is returned both when the query fails and when no row has the id.
    if (!m_services.openQuery(query, selectOperators + QStringLiteral("and F_ID = ?"), {id}) || !query.next())
        return std::nullopt;
    return readOperator(query);
}

QStringList OperatorStore::offeredRights() {
    QStringList names;
    // Only Limits rows whose F_flag is 1 are offered.
    m_services.fillList(names, QStringLiteral("select F_name from Limits where F_flag = ? order by F_code"),
                        {1});
    return names;
}

QStringList OperatorStore::grantedRights(const QString& operatorName) {
    QStringList names;
    m_services.fillList(names,
                        QStringLiteral("select F_lmtName from OperLimit where F_OperName = ? order by F_ID"),
                        {operatorName.trimmed()});
    return names;
}

bool OperatorStore::mayChange(const OperatorRecord& record, bool deleting) {
    // The name is trimmed before the super-user test.
    if (!Session::isSuperUserName(record.name.trimmed()))
        return true;
    m_services.messages().error(deleting ? QStringLiteral("此用户为系统默认用户，不能删除！")
                                         : QStringLiteral("此用户为系统默认用户，不能修改和编辑！"));
    return false;
}

OperatorStore::Result OperatorStore::save(OperatorRecord& record, const QString& password,
                                          const QString& repeated, const QStringList& rights) {
    Messages& messages = m_services.messages();
    // An id of 0 means a new operator; any other id is an existing row to change.
    const bool adding = record.id == 0;
    const QString name = record.name.trimmed();
    if (name.isEmpty()) {
        messages.inform(QStringLiteral("操作员名称不能为空！"));
        return Result::EmptyName;
    }
    if (password != repeated) {
        messages.inform(QStringLiteral("验正码不正确，请重新确认输入！"));
        return Result::PasswordMismatch;
    }
    // A department is kept only for a department-restricted operator; otherwise an empty one is
    // written.
    const QString dept = record.ownDeptOnly ? record.dept.trimmed() : QString();
    // A restricted operator with no department would see every department.
    if (record.ownDeptOnly && dept.isEmpty()) {
        messages.inform(QStringLiteral("请选择所属部门！"));
        return Result::NoDepartment;
    }
    std::optional<OperatorRecord> stored;
    if (!adding) {
        // The row is reloaded so that the super-user test, the rename of grants and the disable
        // check use the stored name, not the edited one.
        stored = find(record.id);
        if (!stored) {
            messages.error(QStringLiteral("该操作员已被其他工作站删除！"));
            return Result::Refused;
        }
        if (!mayChange(*stored, false))
            return Result::Refused;
    }
    // Taking the super-user's name is refused as a duplicate, whether by a new operator or by
    // renaming another one.
    if (Session::isSuperUserName(name) && (adding || !Session::isSuperUserName(stored->name))) {
        messages.inform(QStringLiteral("操作员名称重复，请重新输入！"));
        return Result::Duplicate;
    }
    // Another row with the same name is a duplicate; when changing an operator, its own row (found
    // equal to the id) is not.
    const qint64 found =
        m_services.queryInt(QStringLiteral("select F_ID from OperList where F_Name = ?"), {name});
    if (found > 0 && (adding || found != record.id)) {
        messages.inform(QStringLiteral("操作员名称重复，请重新输入！"));
        return Result::Duplicate;
    }
    const QString current = m_services.session().operatorName;
    // The disable check compares the stored name, so renaming and disabling the signed-in operator
    // in one save is still caught.
    if (!adding && record.disabled && stored->name.compare(current, Qt::CaseInsensitive) == 0) {
        messages.error(QStringLiteral("不能禁用当前登录的操作员！"));
        return Result::Refused;
    }
    // Both boxes left empty keep the stored password of an operator being changed.
    const bool keepPassword = !adding && password.isEmpty();
    // An empty hash from PasswordHasher means hashing failed, and nothing is written then.
    const QString hash = keepPassword ? QString() : PasswordHasher::hash(password);
    if (!keepPassword && hash.isEmpty()) {
        messages.error(QStringLiteral("口令加密失败，操作员没有保存！"));
        return Result::Failed;
    }

    Database& db = m_services.database();
    Transaction transaction(db);
    // written tracks whether every step so far succeeded. If the transaction failed to start,
    // every write is skipped and the code ends in the failure branch.
    bool written = transaction.isActive();
    if (written && adding) {
        written = db.execute(
            QStringLiteral("insert into OperList(F_Name, F_PassWord, F_Mem, F_Flag, F_xtFlag, F_dept) "
                           "values(?, ?, ?, ?, ?, ?)"),
            {name, hash, record.memo, int(record.disabled), int(record.ownDeptOnly), dept});
        // The new key goes into the record at once, so the reload after the commit finds the row.
        record.id = written ? db.lastInsertId() : 0;
    } else if (written) {
        // When the password is kept, the update leaves out both F_PassWord and its parameter, so
        // placeholders and parameters stay paired: name, memo, two flags, department, id, version.
        const QString passwordPart = keepPassword ? QString() : QStringLiteral("F_PassWord = ?, ");
        QVariantList params{name};
        if (!keepPassword)
            params << hash;
        params << record.memo << int(record.disabled) << int(record.ownDeptOnly) << dept << record.id
               << record.rowVersion;
        // The row version both guards and advances. The update matches only if the version is
        // still the one read, and it then bumps the version, so a second save of the same stale
        // copy changes no row.
        QSqlQuery update = db.run(QStringLiteral("update OperList set F_Name = ?, %1F_Mem = ?, F_Flag = ?, "
                                                 "F_xtFlag = ?, F_dept = ?, F_RowVer = F_RowVer + 1 "
                                                 "where F_ID = ? and F_RowVer = ?")
                                      .arg(passwordPart),
                                  params);
        written = update.isActive();
        // No matching row means another workstation changed or deleted the operator since it was
        // read.
        if (written && update.numRowsAffected() != 1) {
            messages.error(QStringLiteral("该操作员已被其他工作站修改，请重新打开后再修改！"));
            return Result::Refused;
        }
    }
    // A changed operator's grants are rewritten under its stored name and its new name, so a
    // rename carries them. The commit runs only after every write succeeded.
    written = written && writeGrants(adding ? name : stored->name, name, rights) && transaction.commit();
    if (!written) {
        transaction.rollback();
        // A failed insert must not leave the record looking saved.
        if (adding)
            record.id = 0;
        messages.error(savingFailedText());
        return Result::Failed;
    }
    m_services.writeLog(QStringLiteral("操作员权限：保存 ") + name);
    // The reload picks up the new row version. If it fails, the record keeps what was written.
    if (const std::optional<OperatorRecord> saved = find(record.id))
        record = *saved;
    return Result::Saved;
}

// Clears the grants held under both the old and the new name, then inserts one row per right under
// the new name. Renaming ann to bob removes the rows of both ann and bob, and bob gets the listed
// rights. Returns false at the first failed statement and leaves the rollback to the caller.
bool OperatorStore::writeGrants(const QString& oldName, const QString& name, const QStringList& rights) {
    Database& db = m_services.database();
    if (!db.execute(QStringLiteral("delete from OperLimit where F_OperName = ? or F_OperName = ?"),
                    {oldName, name}))
        return false;
    for (const QString& right : rights) {
        if (!db.execute(QStringLiteral("insert into OperLimit(F_OperName, F_lmtName) values(?, ?)"),
                        {name, right}))
            return false;
    }
    return true;
}

OperatorStore::Result OperatorStore::remove(const OperatorRecord& record) {
    Messages& messages = m_services.messages();
    if (!mayChange(record, true))
        return Result::Refused;
    // The operator signed in cannot delete itself; names compare without regard to case.
    if (record.name.compare(m_services.session().operatorName, Qt::CaseInsensitive) == 0) {
        messages.error(QStringLiteral("不能删除当前登录的操作员！"));
        return Result::Refused;
    }
    if (!messages.ask(QStringLiteral("真的要删除当前操作员 \"") + record.name + QStringLiteral("\" 吗？")))
        return Result::Refused;
    Database& db = m_services.database();
    Transaction transaction(db);
    // Grants go first, then the row, all or nothing: any failed step skips the later ones and the
    // commit.
    const bool deleted =
        transaction.isActive() &&
        db.execute(QStringLiteral("delete from OperLimit where F_OperName = ?"), {record.name}) &&
        db.execute(QStringLiteral("delete from OperList where F_ID = ?"), {record.id}) &&
        transaction.commit();
    if (!deleted) {
        transaction.rollback();
        messages.error(DataServices::deleteFailedText());
        return Result::Failed;
    }
    m_services.writeLog(QStringLiteral("操作员权限：删除 ") + record.name);
    return Result::Saved;
}

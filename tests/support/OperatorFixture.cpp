/*
 * Builds on TestDatabase a DataModule over the same folder and messages, and a registry of six
 * commands whose actions do nothing. Its helpers write operators and rights straight into OperList
 * and OperLimit. Other helpers read back the operation log, stored passwords, the remembered
 * operator name and which commands and groups show.
 */
#include "support/OperatorFixture.h"

#include "app/PasswordHasher.h"
#include "operators/RightsCatalogue.h"

#include <QSqlQuery>

// base is declared before messages and data, so it exists when they are initialised from it.
// m_valid is false when base is invalid or the connect fails, but the commands are still
// registered.
OperatorFixture::OperatorFixture() : messages(base.messages), data(base.folder, base.messages) {
    m_valid = base.isValid() && data.connect() == DataModule::OpenResult::Opened;
    const auto none = [] {};
    commands.add(CommandId::Exit, RightCode::None, QStringLiteral("退出系统"), QStringLiteral("文件"),
                 nullptr, none);
    commands.add(CommandId::ChangePassword, RightCode::ChangePassword, QStringLiteral("更改密码"),
                 QStringLiteral("文件"), nullptr, none);
    commands.add(CommandId::Add, RightCode::Add, QStringLiteral("新增"), QStringLiteral("编辑"), nullptr,
                 none);
    // The list's and the detail area's "新增" share right and caption, so one right controls two
    // commands.
    commands.add(CommandId::DetailAdd, RightCode::Add, QStringLiteral("新增"), QStringLiteral("编辑"),
                 nullptr, none);
    commands.add(CommandId::Export, RightCode::Export, QStringLiteral("导出"), QStringLiteral("输出"),
                 nullptr, none);
    commands.add(CommandId::NetworkDatabase, RightCode::NetworkDatabase, QStringLiteral("连接网络数据"),
                 QStringLiteral("数据"), nullptr, none);
}

void OperatorFixture::addOperator(const QString& name, const QString& password, int flag,
                                  const QString& dept) {
    // Only the hash is stored, so storedPassword returns the hash rather than the password; the
    // execute result is not checked.
    data.db().execute(
        QStringLiteral("insert into OperList (F_Name, F_PassWord, F_Mem, F_Flag, F_xtFlag, F_dept) "
                       "values (?, ?, '', ?, 0, ?)"),
        {name, PasswordHasher::hash(password), flag, dept});
}

void OperatorFixture::grant(const QString& name, int code) {
    // OperLimit holds the right's name from RightsCatalogue, not its numeric code.
    data.db().execute(QStringLiteral("insert into OperLimit (F_OperName, F_lmtName) values (?, ?)"),
                      {name, RightsCatalogue::find(code)->name});
}

QStringList OperatorFixture::logRows() {
    QStringList rows;
    QSqlQuery query = data.db().run(QStringLiteral("select F_EmpName, F_OperType from LogRec order by F_ID"));
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
    return rows;
}

QList<CommandId> OperatorFixture::visibleCommands() const {
    QList<CommandId> ids;
    for (const CommandRegistry::Command& command : commands.commands()) {
        if (command.visible)
            ids << command.id;
    }
    return ids;
}

QStringList OperatorFixture::visibleGroups() const {
    QStringList groups;
    // Groups come in RightsCatalogue's order, filtered by the registry's visibility.
    for (const QString& group : RightsCatalogue::groups()) {
        if (commands.isGroupVisible(group))
            groups << group;
    }
    return groups;
}

QString OperatorFixture::storedPassword(const QString& name) {
    return data.db()
        .scalar(QStringLiteral("select F_PassWord from OperList where F_Name = ?"), {name})
        .toString();
}

QString OperatorFixture::rememberedName() {
    // Reloaded first so a name written to the configuration since it was last read is seen.
    data.config().reload();
    return data.config().value(QStringLiteral("Config"), QStringLiteral("CurOperName"));
}

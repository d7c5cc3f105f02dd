#pragma once

#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "support/TestDatabase.h"

#include <QStringList>

// A data module over a fresh program folder and database, operators with hashed passwords and
// rights, and a small command registry for the login to show and hide: "退出系统" (no right, menu
// "文件"), "更改密码" (102), "新增" of the list and of the detail area (201), "导出" (301) and
// "连接网络数据" (505). Which commands the main window really registers is tested with the window.
class OperatorFixture {
public:
    OperatorFixture();

    bool isValid() const { return m_valid; }

    // Adds an operator; flag 1 marks it disabled.
    void addOperator(const QString& name, const QString& password, int flag = 0, const QString& dept = {});
    // Grants the right with that code to the operator.
    void grant(const QString& name, int code);
    // The operation log as "operator|event" lines.
    QStringList logRows();
    // The visible commands, in registry order.
    QList<CommandId> visibleCommands() const;
    // The rights groups (top-level menus) that show.
    QStringList visibleGroups() const;
    QString storedPassword(const QString& name);
    QString rememberedName();

    TestDatabase base;
    ScriptedMessages& messages;
    DataModule data;
    CommandRegistry commands;

private:
    bool m_valid = false;
};

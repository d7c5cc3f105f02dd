#pragma once

#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "support/TestDatabase.h"

#include <QStringList>

// A data module over a fresh program folder and database, operators with hashed passwords and
// rights, and a command registry holding a command for every right, the detail-tab commands 901-906
// and two commands no right governs: "exit" (code 0, menu "文件") and the detail-tab command "rename"
// (code 907, on no menu).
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
    // The codes of the visible commands, in registry order ("exit" and "rename" by id).
    QStringList visibleCommands() const;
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

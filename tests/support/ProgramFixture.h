#pragma once

#include "app/DataModule.h"
#include "app/ProgramFolder.h"
#include "support/ScriptedMessages.h"

#include <QList>
#include <QTemporaryDir>
#include <QVariantMap>

// A program folder in a temporary folder with a new register, and the data module the windows use
// connected to it, with scripted messages: what a window test starts from. The register is a copy of
// one built once per test program, so a fixture costs a file copy.
class ProgramFixture {
public:
    ProgramFixture();
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    bool isValid() const { return m_valid; }

    // Signs in as the operator, as the login does: a super-user name as it is, any other added with an
    // empty password and the rights of those codes.
    void signIn(const QString& operatorName, const QList<int>& rights = {});
    // Grants the signed-in operator the right with that code.
    void grant(int code);
    // Reads the fifteen settings of KeyValue into the session, as the login does.
    void loadSettings();
    // Every column of the SETs row with that key, by name; empty when there is none.
    QVariantMap item(qint64 id);

    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    ScriptedMessages messages;
    DataModule data{folder, messages};

private:
    bool m_valid = false;
};

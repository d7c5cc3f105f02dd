#pragma once

#include <QString>

// One operator as the operators window shows and edits it (OperList). The stored password never leaves
// the database: only its one-way hash is kept there.
struct OperatorRecord {
    qint64 id = 0; // 0 for an operator not saved yet
    QString name;
    QString memo;
    bool disabled = false;    // "用户禁用"
    bool ownDeptOnly = false; // "只看所属部门"
    QString dept;             // the department's path; empty unless ownDeptOnly
    qint64 rowVersion = 0;
};

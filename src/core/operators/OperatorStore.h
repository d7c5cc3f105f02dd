#pragma once

#include "operators/OperatorRecord.h"

#include <QList>
#include <QStringList>

#include <optional>

class DataServices;

// The operators and their rights (OperList, OperLimit; the catalogue Limits is only read). An operator
// and its grants are written together in one transaction, a renamed operator's grants move with it and a
// deleted operator's go with it. The super-user admin (any case) is neither changed nor deleted here, and
// the operator signed in neither deletes nor disables itself. Every refusal and failure shows its message.
class OperatorStore {
public:
    enum class Result { Saved, EmptyName, PasswordMismatch, Duplicate, NoDepartment, Refused, Failed };

    explicit OperatorStore(DataServices& services);

    // The operators in key order, the disabled ones only when asked for.
    QList<OperatorRecord> list(bool includeDisabled);
    std::optional<OperatorRecord> find(qint64 id);
    // The names of the rights offered for granting (Limits rows flagged so), in code order.
    QStringList offeredRights();
    // The names of the rights granted to the operator.
    QStringList grantedRights(const QString& operatorName);

    // Whether the operator may be opened for changing or deleted: false, with the message shown, for
    // the super-user.
    bool mayChange(const OperatorRecord& record, bool deleting);

    // Adds (id 0) or changes the operator with the granted rights, in one transaction. The password is
    // stored as typed, as a hash; a change with both password boxes empty keeps the stored password.
    // On success the record holds its key and new row version.
    Result save(OperatorRecord& record, const QString& password, const QString& repeated,
                const QStringList& rights);
    // Deletes the operator and its grants, in one transaction, after the question.
    Result remove(const OperatorRecord& record);

private:
    bool writeGrants(const QString& oldName, const QString& name, const QStringList& rights);

    DataServices& m_services;
};

#pragma once

#include <QString>
#include <QVariant>

class DataServices;

// Deletes a maintenance or repair record with the spare parts it used. Records and parts rows share
// the record's group number (F_mainID): every record and every parts row of that group go together,
// in one transaction. A record without a group number (empty, zero or negative) shares nothing and
// goes alone, by its own key.
class EventGroupDeletion {
public:
    enum class Kind { Maintenance, Repair };

    explicit EventGroupDeletion(DataServices& services);

    // False after a failure, which is rolled back and reported as "操作失败，请检查连接...".
    bool remove(Kind kind, const QVariant& groupNumber, qint64 recordId);

    static QString failedText() { return QStringLiteral("操作失败，请检查连接..."); }

private:
    DataServices& m_services;
};

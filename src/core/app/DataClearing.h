#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataServices;

// Empties whole groups of tables (test data before real use), every group chosen in one transaction:
// all of them are emptied or none. Spare parts, operators and rights, the work log, company
// information, settings, grid layouts and import mappings are never cleared.
class DataClearing {
public:
    // The groups in the order they are offered and cleared.
    enum Group {
        Equipment,
        Accessories,
        Pictures,
        Documents,
        Changes,
        Maintenance,
        Repairs,
        Accidents,
        EquipmentTypes,
        Departments,
        CodeLists,
        GroupCount
    };

    explicit DataClearing(DataServices& services);

    static QString caption(Group group);
    // The record groups that go with the equipment: ticking "设备档案资料" ticks them too.
    static QList<Group> equipmentRecords();

    // Empties the groups after the question; with none chosen says so and deletes nothing. True when
    // they were emptied; every outcome shows its message.
    bool clear(const QList<Group>& groups);

private:
    static QStringList statements(Group group);

    DataServices& m_services;
};

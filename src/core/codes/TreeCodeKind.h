#pragma once

#include <QString>

// One of the two code trees kept in t_treecode: the equipment types or the departments. Knows the
// kind's F_flag value, the caption the tree shows for it and the SETs column that refers to its paths.
class TreeCodeKind {
public:
    enum Value { EquipmentType, Department };

    explicit TreeCodeKind(Value value) : m_value(value) {}

    Value value() const { return m_value; }
    // "type" or "depttype".
    QString flag() const;
    // "设备类型" or "部门机构": the window caption and the name of the tree's root.
    QString caption() const;
    // F_type or F_useDept.
    QString equipmentColumn() const;

    bool operator==(const TreeCodeKind&) const = default;

private:
    Value m_value;
};

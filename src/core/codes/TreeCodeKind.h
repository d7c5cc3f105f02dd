#pragma once

#include <QString>

#include <optional>

// One of the two code trees kept in t_treecode: the equipment types or the departments. Knows the
// kind's F_flag value, the caption the tree shows for it and the SETs column that refers to its paths.
class TreeCodeKind {
public:
    enum Value { EquipmentType, Department };

    explicit TreeCodeKind(Value value) : m_value(value) {}

    // The kind of the code window's modes: 1 and 2 equipment types, 3 and 4 departments.
    static std::optional<TreeCodeKind> forMode(int mode);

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

#include "codes/TreeCodeKind.h"

std::optional<TreeCodeKind> TreeCodeKind::forMode(int mode) {
    switch (mode) {
    case 1:
    case 2:
        return TreeCodeKind(EquipmentType);
    case 3:
    case 4:
        return TreeCodeKind(Department);
    default:
        return std::nullopt;
    }
}

QString TreeCodeKind::flag() const {
    return m_value == EquipmentType ? QStringLiteral("type") : QStringLiteral("depttype");
}

QString TreeCodeKind::caption() const {
    return m_value == EquipmentType ? QStringLiteral("设备类型") : QStringLiteral("部门机构");
}

QString TreeCodeKind::equipmentColumn() const {
    return m_value == EquipmentType ? QStringLiteral("F_type") : QStringLiteral("F_useDept");
}

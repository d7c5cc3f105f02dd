/*
 * Maps each of the two tree kinds to its F_flag value, its caption and its equipment column; any
 * value other than EquipmentType gives the department texts.
 */
#include "codes/TreeCodeKind.h"

QString TreeCodeKind::flag() const {
    return m_value == EquipmentType ? QStringLiteral("type") : QStringLiteral("depttype");
}

QString TreeCodeKind::caption() const {
    return m_value == EquipmentType ? QStringLiteral("设备类型") : QStringLiteral("部门机构");
}

QString TreeCodeKind::equipmentColumn() const {
    return m_value == EquipmentType ? QStringLiteral("F_type") : QStringLiteral("F_useDept");
}

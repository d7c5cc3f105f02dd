#pragma once

#include "app/DataClearing.h"

#include <QDialog>

class DataModule;
class QCheckBox;

// "数据清理": the eleven groups of tables as check boxes; ticking "设备档案资料" ticks the records that
// belong to the equipment, "全选" ticks every group but the code lists, "不选" none; "确定" empties the
// ticked groups in one transaction.
class TFrmDataClear : public QDialog {
    Q_OBJECT

public:
    explicit TFrmDataClear(DataModule& dataModule, QWidget* parent = nullptr);

    QCheckBox* box(DataClearing::Group group) const { return m_boxes.at(group); }
    QList<DataClearing::Group> tickedGroups() const;

    // The window's commands, as its buttons run them.
    void tickAll();
    void tickNone();
    bool confirm();

Q_SIGNALS:
    // Tables were emptied: whatever shows their data reads it anew.
    void cleared();

private:
    DataModule& m_data;
    QList<QCheckBox*> m_boxes;
};

#pragma once

class DataServices;
class RecordSet;

// Approval of change records. A change is approved while its approver (F_PZemp) is not blank after
// trimming. Approving records the current operator and today's date; revoking empties the approver
// and sets the approval date to the no-date value 1900-08-14. The toggle writes the current row of a
// list of T_BGrec rows straight to the database, keeping the list's order and position.
class ChangeApproval {
public:
    enum class Outcome { Nothing, Approved, Revoked, Failed };

    explicit ChangeApproval(DataServices& services);

    // Whether the current change of the list is approved; false for an empty list.
    static bool isApproved(const RecordSet& changes);

    // Approves the current change, or revokes it when it is approved. Nothing happens on an empty
    // list. A change that can no longer be written (it was deleted meanwhile) keeps its values and is
    // reported as "操作失败，请检查数据连接... ".
    Outcome toggle(RecordSet& changes);

private:
    DataServices& m_services;
};

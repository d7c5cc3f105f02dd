#pragma once

#include "report/WindowReport.h"

#include <QList>
#include <QString>
#include <QStringList>

// What differs between the four kinds of event recorded about an equipment item (changes, maintenance,
// repairs, accidents): everything the one manager window, the one edit dialog, the parts-list editor
// and the record store need to know of a kind. A kind's own behaviour beyond these settings (the
// change item lookup and approval, the accident loss box) lives in the classes of that kind.
struct EventKind {
    enum class Id { Change, Maintenance, Repair, Accident };
    struct Field {
        QString caption;
        QString column;
    };
    struct ListType {
        QString caption;
        QString column;
        QString title; // of the value list's value column
    };

    Id id = Id::Change;
    QString code;          // "BG", "BY", "WX", "SG": names the kind's windows (TfrmSet<code>man, ...)
    QString recordCaption; // "设备维修记录": the edit dialog's caption before " - 新增" / " - 修改"
    QString table;         // as the schema spells it
    QString partsTable;    // the parts used, sharing the record's group number; empty for none
    QString equipmentColumn; // the item's link key (SETs.F_mainID)
    QString dateColumn;
    QString dateLabel;      // of the manager's "from" date
    QString managerCaption; // of the manager window
    QString layoutName;     // of the manager's record grid
    QString exportTitle;
    QList<Field> searchFields;        // the manager's "查询类型："
    QList<ListType> listTypes;        // the manager's value lists, the first shown at start
    QStringList moneyColumns;         // shown in display format C
    QStringList optionalDates;        // stored as the no-date value when not given
    QString operatorColumn;           // the operator who last saved; empty when the table keeps none
    QString editDateColumn;           // the day of the last save; empty likewise
    bool tabPicksEquipment = false;   // the tab variant chooses its item as the manager's does
    bool addsOneAfterAnother = false; // "连续新增" starts ticked
    bool startsWithBlankPart = false; // a new record's parts list starts with one blank row
    QString tabRequiredColumn;        // required in the tab variant (the manager's: the equipment name)
    QString tabRequiredText;
    QList<WindowReport> reports; // the manager's "打印" and "设置" items; the first is the button's

    bool hasParts() const { return !partsTable.isEmpty(); }
    // The object names of the kind's windows: the manager, and the edit dialog of either variant.
    QString managerName() const { return QStringLiteral("TfrmSet") + code + QStringLiteral("man"); }
    QString dialogName(bool tab) const {
        return QStringLiteral("TfrmSet") + code + (tab ? QStringLiteral("edit1") : QStringLiteral("edit"));
    }
    bool isApprovable() const { return id == Id::Change; }
    // The parts of one record, with its group number to bind; empty for a kind without parts.
    QString partsStatement() const;
    // The numeric columns the manager sums.
    QStringList summableColumns() const;

    static const EventKind& of(Id id);
    static const QList<Id>& all();
};

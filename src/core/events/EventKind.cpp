/*
 * Defines the four event kinds as value objects, each filled by its own builder function. They are
 * kept in a static list whose order follows the Id enum, so of() can index it by the enum value.
 * The helpers turn pairs of UTF-16 literals into captions and columns. Members a builder leaves
 * unset keep their defaults; for example, an empty partsTable means the kind has no parts and an
 * empty operatorColumn means no last-save operator.
 */
#include "events/EventKind.h"

#include "db/TableColumns.h"

namespace {

QString text(const char16_t* value) {
    return QString::fromUtf16(value);
}

// Each pair is a caption then its column, kept in the given order.
QList<EventKind::Field> fields(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    QList<EventKind::Field> result;
    for (const auto& [caption, column] : list)
        result.append({text(caption), text(column)});
    return result;
}

// Here the title always equals the caption. A kind whose value-column title differs from its
// caption writes its ListType entries directly, as change() does for its applicant entry.
QList<EventKind::ListType>
listTypes(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    QList<EventKind::ListType> result;
    for (const auto& [caption, column] : list)
        result.append({text(caption), text(column), text(caption)});
    return result;
}

// A change record has no parts table, so hasParts() is false and partsStatement() is empty.
// F_PZdate is stored as the no-date value when not given. isApprovable() holds only for this kind.
EventKind change() {
    EventKind k;
    k.id = EventKind::Id::Change;
    k.code = text(u"BG");
    k.recordCaption = text(u"设备变更记录");
    k.addsOneAfterAnother = true;
    k.table = text(u"T_BGrec");
    k.equipmentColumn = text(u"F_setID");
    k.dateColumn = text(u"F_STdate");
    k.dateLabel = text(u"审请日期：自");
    k.managerCaption = text(u"设备变更记录管理");
    k.layoutName = text(u"setbgman");
    k.exportTitle = text(u"设备变更记录列表");
    k.searchFields = fields({{u"设备编号", u"F_SETcode"},
                             {u"变更理由", u"F_BGreason"},
                             {u"变 更 前", u"F_BGbegin"},
                             {u"变 更 后", u"F_BGend"},
                             {u"备    注", u"F_memo1"}});
    k.listTypes = {{text(u"设备名称"), text(u"F_SETname"), text(u"设备名称")},
                   {text(u"变更项目"), text(u"F_BGitem"), text(u"变更项目")},
                   {text(u"申请人"), text(u"F_STemp"), text(u"申请人员")}};
    k.optionalDates = {text(u"F_PZdate")};
    k.operatorColumn = text(u"F_operName");
    k.editDateColumn = text(u"F_editDate");
    k.tabRequiredColumn = text(u"F_BGitem");
    k.tabRequiredText = text(u"当前设备变更项目不能为空！");
    k.reports = {{text(u"设备变更记录列表"), text(u"frSetBGman"), false, true},
                 {text(u"设备变更申请表格"), text(u"frSetBGman1"), false, true}};
    return k;
}

// Maintenance sets no money columns or optional dates. Its tab variant picks its item the way the
// manager does and requires F_SETname.
EventKind maintenance() {
    EventKind k;
    k.id = EventKind::Id::Maintenance;
    k.code = text(u"BY");
    k.recordCaption = text(u"设备保养记录");
    k.table = text(u"T_BYmain");
    k.partsTable = text(u"T_BYdetail");
    k.equipmentColumn = text(u"F_setID");
    k.dateColumn = text(u"F_BYdate");
    k.dateLabel = text(u"保养日期：自");
    k.managerCaption = text(u"设备保养记录管理");
    k.layoutName = text(u"setbyman");
    k.exportTitle = text(u"设备保养记录列表");
    k.searchFields = fields({{u"保养名称", u"F_name"},
                             {u"设备编号", u"F_SETcode"},
                             {u"保养说明", u"F_memo1"},
                             {u"工作内容", u"F_memo2"}});
    k.listTypes =
        listTypes({{u"保养项目", u"F_BYitem"}, {u"设备名称", u"F_SETname"}, {u"保 养 人", u"F_BYemp"}});
    k.operatorColumn = text(u"F_OperName");
    k.editDateColumn = text(u"F_editDate");
    k.tabPicksEquipment = true;
    k.tabRequiredColumn = text(u"F_SETname");
    k.tabRequiredText = text(u"当前设备名称不能为空！");
    k.reports = {{text(u"设备保养记录详单"), text(u"frSetBYman"), true, false},
                 {text(u"设备保养记录列表"), text(u"frSetBYman1"), false, true}};
    return k;
}

// A new repair record starts with one blank part row. F_WXprice shows as money, and F_XFdate may
// be left without a date. Repair sets no operatorColumn or editDateColumn, so both stay empty.
EventKind repair() {
    EventKind k;
    k.id = EventKind::Id::Repair;
    k.code = text(u"WX");
    k.recordCaption = text(u"设备维修记录");
    k.startsWithBlankPart = true;
    k.table = text(u"T_WXmain");
    k.partsTable = text(u"T_WXdetail");
    k.equipmentColumn = text(u"F_setID");
    k.dateColumn = text(u"F_WXdate");
    k.dateLabel = text(u"维修日期：自");
    k.managerCaption = text(u"设备维修记录管理");
    k.layoutName = text(u"setwxman");
    k.exportTitle = text(u"设备维修记录列表");
    k.searchFields = fields({{u"设备编号", u"F_SETcode"},
                             {u"故障描述", u"F_memo1"},
                             {u"维修描述", u"F_memo2"},
                             {u"备    注", u"F_memo3"}});
    k.listTypes = listTypes({{u"维修类型", u"F_WXtype"},
                             {u"维修厂商", u"F_WXfactory"},
                             {u"设备名称", u"F_SETname"},
                             {u"申请人员", u"F_STemp"},
                             {u"批准人员", u"F_PZemp"},
                             {u"维修状态", u"F_WXstatus"}});
    k.moneyColumns = {text(u"F_WXprice")};
    k.optionalDates = {text(u"F_XFdate")};
    k.tabRequiredColumn = text(u"F_WXtype");
    k.tabRequiredText = text(u"当前设备维修类型不能为空！");
    k.reports = {{text(u"设备维修记录详单"), text(u"frSetWXman"), true, false},
                 {text(u"设备维修记录列表"), text(u"frSetWXman1"), false, true},
                 {text(u"设备维修申请表格"), text(u"frSetWXman2"), false, false}};
    return k;
}

// The link column here is spelled F_SETid, unlike the F_setID of the other kinds. The spelling is
// kept as given.
EventKind accident() {
    EventKind k;
    k.id = EventKind::Id::Accident;
    k.code = text(u"SG");
    k.recordCaption = text(u"设备事故记录");
    k.addsOneAfterAnother = true;
    k.table = text(u"T_SGrec");
    k.equipmentColumn = text(u"F_SETid");
    k.dateColumn = text(u"F_SGdate");
    k.dateLabel = text(u"事故日期：自");
    k.managerCaption = text(u"设备事故记录管理");
    k.layoutName = text(u"setsgman");
    k.exportTitle = text(u"设备事故记录列表");
    k.searchFields = fields({{u"设备编号", u"F_SETcode"},
                             {u"事故经过", u"F_memo1"},
                             {u"事故调查", u"F_memo2"},
                             {u"防范总结", u"F_memo3"}});
    k.listTypes =
        listTypes({{u"设备名称", u"F_SETname"}, {u"事故级别", u"F_SGjibie"}, {u"事故性质", u"F_SGtype"}});
    k.moneyColumns = {text(u"F_SSprice")};
    k.operatorColumn = text(u"F_operName");
    k.editDateColumn = text(u"F_editDate");
    k.tabRequiredColumn = text(u"F_SGtype");
    k.tabRequiredText = text(u"当前事故性质不能为空！");
    k.reports = {{text(u"设备事故记录列表"), text(u"frSetSGman"), false, true},
                 {text(u"设备事故登记表格"), text(u"frSetSGman1"), false, false}};
    return k;
}

} // namespace

// The record's group number binds to F_mainID, and parts come in F_ID order. For change and
// accident, which set no partsTable, the result is an empty string.
QString EventKind::partsStatement() const {
    if (!hasParts())
        return {};
    return QStringLiteral("SELECT * FROM %1 WHERE F_mainID = ? ORDER BY F_ID").arg(partsTable);
}

// Computed from the table's column description on each call rather than stored with the kind.
QStringList EventKind::summableColumns() const {
    return TableColumns(table).numericColumns();
}

// Built once on first call. Indexing relies on the list matching the enum's declaration order
// (Change 0, Maintenance 1, Repair 2, Accident 3); reordering either one breaks of().
const EventKind& EventKind::of(Id id) {
    static const QList<EventKind> kinds{change(), maintenance(), repair(), accident()};
    return kinds.at(static_cast<int>(id));
}

// Same order as the enum and as the list in of().
const QList<EventKind::Id>& EventKind::all() {
    static const QList<Id> ids{Id::Change, Id::Maintenance, Id::Repair, Id::Accident};
    return ids;
}

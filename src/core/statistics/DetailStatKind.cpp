/*
 * Builds the six fixed kind descriptions that the detail statistics window and DetailStatQuery
 * read. Each factory function fills one DetailStatKind with its table, layouts, filters, grid
 * columns and print templates. of() builds all six once, on first call, into a static list indexed
 * by the Id value. The small helpers turn UTF-16 literals into QString and fill Column and Filter
 * in field order: caption, field, summed, format for a column, and label, column, match, list type
 * for a filter. The two parts kinds leave table empty, so isEvent() is false for them and the
 * query builds their rows from its own SQL.
 */
#include "statistics/DetailStatKind.h"

namespace {

using Match = DetailStatKind::Match;
using Format = DetailStatKind::Format;
using Column = DetailStatKind::Column;
using Filter = DetailStatKind::Filter;

// Copies a null-terminated UTF-16 literal into a QString; every caption, field and list name in
// this file goes through it.
QString text(const char16_t* value) {
    return QString::fromUtf16(value);
}

// Columns that are neither summed nor formatted, kept in the order given; an empty list gives an
// empty result.
QList<Column> plainColumns(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    QList<Column> result;
    for (const auto& [caption, field] : list)
        result.append({text(caption), text(field)});
    return result;
}

// A column whose values are totalled, so its field appears in summedColumns(), and that is shown
// in the given format.
Column summed(const char16_t* caption, const char16_t* field, Format format) {
    return {text(caption), text(field), true, format};
}

// A column shown in the given format but left out of the totals.
Column formatted(const char16_t* caption, const char16_t* field, Format format) {
    return {text(caption), text(field), false, format};
}

// A date filter has no pick list: the query reads only its from/to dates, never its text.
Filter dates(const char16_t* label, const char16_t* column) {
    return {text(label), text(column), Match::Dates, {}};
}

// A filter matched on the start of the column's text through EquipmentQuery::prefixCondition; the
// list type defaults to empty.
Filter begins(const char16_t* label, const char16_t* column, const char16_t* listType = u"") {
    return {text(label), text(column), Match::BeginsWith, text(listType)};
}

// A filter matched anywhere in the column's text by a LIKE pattern, with the typed text taken
// literally.
Filter contains(const char16_t* label, const char16_t* column, const char16_t* listType = u"") {
    return {text(label), text(column), Match::Contains, text(listType)};
}

// The parts used of a maintenance or repair record.
QList<Column> partsUsedColumns() {
    // Five plain part columns come first. Quantity and amount are then summed, while the unit
    // price is only formatted, and the memo closes the row. maintenance() and repair() both use
    // this list for their detail grid.
    QList<Column> columns = plainColumns({{u"配件编号", u"F_PJcode"},
                                          {u"配件名称", u"F_PJname"},
                                          {u"配件类型", u"F_type"},
                                          {u"配件规格", u"F_spec"},
                                          {u"单位", u"F_unit"}});
    columns << summed(u"数量", u"F_amount", Format::A) << formatted(u"单价", u"F_price", Format::B)
            << summed(u"金额", u"F_totalprice", Format::C) << Column{text(u"备注"), text(u"F_memo1")};
    return columns;
}

// Change records come from one table with no detail grid, limited to the operator's department but
// not to equipment in use. The order of the filters matters, because DetailStatQuery pairs the
// operator's values with them by index.
DetailStatKind change() {
    DetailStatKind k;
    k.id = DetailStatKind::Id::Change;
    k.windowClass = text(u"TFrmBGdetailTJ");
    k.caption = text(u"设备变更记录查询统计列表");
    k.table = text(u"T_BGrec");
    k.layoutName = text(u"bgdetailtj");
    k.exportTitle = text(u"设备变更记录查询统计列表");
    k.restrictedToDept = true;
    k.order = {text(u"F_STdate"), text(u"F_SETcode")};
    // Only the approval date is optional here, so only a range on F_PZdate gets the extra
    // lower-bound condition in DetailStatQuery; a range on F_STdate does not.
    k.optionalDates = {text(u"F_PZdate")};
    k.filters = {dates(u"申请日期：", u"F_STdate"),           dates(u"批准日期：", u"F_PZdate"),
                 begins(u"申请人员：", u"F_STemp", u"stemp"), begins(u"批准人员：", u"F_PZemp", u"pzemp"),
                 contains(u"设备名称：", u"F_SETname"),       begins(u"变 更 前：", u"F_BGbegin"),
                 begins(u"变更理由：", u"F_BGreason"),        begins(u"变更项目：", u"F_BGitem", u"bgitem"),
                 contains(u"变 更 后：", u"F_BGend"),         contains(u"备    注：", u"F_memo1")};
    k.columns = plainColumns({{u"设备编号", u"F_SETcode"},
                              {u"设备名称", u"F_SETname"},
                              {u"变更项目", u"F_BGitem"},
                              {u"变更理由", u"F_BGreason"},
                              {u"变更前", u"F_BGbegin"},
                              {u"变更后", u"F_BGend"},
                              {u"申请人", u"F_STemp"},
                              {u"申请日期", u"F_STdate"},
                              {u"批准人", u"F_PZemp"},
                              {u"批准日期", u"F_PZdate"},
                              {u"备注", u"F_memo1"}});
    // One print with no detail, whose date line comes from the application-date filter.
    k.prints = {{text(u"打印"), text(u"frBGdetailTj"), false, text(u"F_STdate")}};
    return k;
}

// Maintenance records have a main table and a detail table of parts used, shown in a second grid
// with its own layout. They are limited to equipment in use within the operator's department. No
// date here is optional, so a date range adds no extra condition.
DetailStatKind maintenance() {
    DetailStatKind k;
    k.id = DetailStatKind::Id::Maintenance;
    k.windowClass = text(u"TfrmBYdetailTJ");
    k.caption = text(u"设备保养记录统计列表");
    k.table = text(u"T_BYmain");
    k.detailTable = text(u"T_BYdetail");
    k.layoutName = text(u"bydetailtj");
    k.detailLayoutName = text(u"bydetailtj1");
    k.exportTitle = text(u"设备保养记录查询统计列表");
    k.inUseOnly = true;
    k.restrictedToDept = true;
    k.sortsOnTitle = true;
    k.order = {text(u"F_BYdate"), text(u"F_SETcode")};
    k.filters = {dates(u"保养日期：", u"F_BYdate"),
                 contains(u"设备名称：", u"F_SETname"),
                 begins(u"保养项目：", u"F_BYitem", u"byitem"),
                 begins(u"保养人员：", u"F_BYemp", u"byemp"),
                 contains(u"保养说明：", u"F_memo1"),
                 contains(u"工作内容：", u"F_memo2")};
    k.columns = plainColumns({{u"保养名称", u"F_name"},
                              {u"设备编号", u"F_SETcode"},
                              {u"设备名称", u"F_SETname"},
                              {u"保养说明", u"F_memo1"},
                              {u"保养项目", u"F_BYitem"},
                              {u"定检天数", u"F_DJdate"},
                              {u"计划工时", u"F_JHtime"},
                              {u"保养日期", u"F_BYdate"},
                              {u"保养人", u"F_BYemp"},
                              {u"工作内容", u"F_memo2"}});
    k.detailColumns = partsUsedColumns();
    // Two prints: the detail sheet carries the parts used and has no date line, while the list
    // takes its date line from the maintenance-date filter.
    k.prints = {{text(u"设备保养记录详单"), text(u"frBYdetailTj"), true, {}},
                {text(u"设备保养记录列表"), text(u"frBYdetailTj1"), false, text(u"F_BYdate")}};
    return k;
}

// Repair records have the same shape as maintenance, with a main table, a parts detail table, the
// in-use limit and the department limit.
DetailStatKind repair() {
    DetailStatKind k;
    k.id = DetailStatKind::Id::Repair;
    k.windowClass = text(u"TfrmWXdetailTJ");
    k.caption = text(u"设备维修记录统计列表");
    k.table = text(u"T_WXmain");
    k.detailTable = text(u"T_WXdetail");
    k.layoutName = text(u"wxdetailtj");
    k.detailLayoutName = text(u"wxdetailtj1");
    k.exportTitle = text(u"设备维修记录统计列表");
    k.inUseOnly = true;
    k.restrictedToDept = true;
    k.order = {text(u"F_WXdate"), text(u"F_SETcode")};
    // The completion date is the optional one; a range on the report date F_WXdate gets no extra
    // condition.
    k.optionalDates = {text(u"F_XFdate")};
    k.filters = {dates(u"报修日期：", u"F_WXdate"),
                 dates(u"修复日期：", u"F_XFdate"),
                 begins(u"申请人员：", u"F_STemp", u"stemp"),
                 begins(u"批准人员：", u"F_PZemp", u"pzemp"),
                 contains(u"设备名称：", u"F_SETname"),
                 begins(u"维修厂商：", u"F_WXfactory", u"wxfactory"),
                 begins(u"维修状态：", u"F_WXstatus", u"wxstatus"),
                 begins(u"维修类型：", u"F_WXtype", u"wxtype"),
                 contains(u"故障描述：", u"F_memo1"),
                 contains(u"维修描述：", u"F_memo2")};
    k.columns = plainColumns({{u"设备编号", u"F_SETcode"},
                              {u"设备名称", u"F_SETname"},
                              {u"报修日期", u"F_WXdate"},
                              {u"维修类型", u"F_WXtype"},
                              {u"维修厂商", u"F_WXfactory"},
                              {u"故障描述", u"F_memo1"},
                              {u"修复日期", u"F_XFdate"},
                              {u"维修描述", u"F_memo2"}});
    // The repair cost is the only summed column of the main grid, so summedColumns() gives just
    // F_WXprice here. It sits between the plain columns because the list is built in three steps.
    k.columns << summed(u"维修费用", u"F_WXprice", Format::C);
    k.columns << plainColumns({{u"申请人员", u"F_STemp"},
                               {u"批准人员", u"F_PZemp"},
                               {u"备注", u"F_memo3"},
                               {u"维修状态", u"F_WXstatus"}});
    k.detailColumns = partsUsedColumns();
    k.prints = {{text(u"设备维修记录详单"), text(u"frWXdetailTj"), true, {}},
                {text(u"设备维修记录列表"), text(u"frWXdetailTj1"), false, text(u"F_WXdate")}};
    return k;
}

// Accident records come from one table with no detail grid and are limited to the department but
// include retired equipment. The accident date is the only date filter.
DetailStatKind accident() {
    DetailStatKind k;
    k.id = DetailStatKind::Id::Accident;
    k.windowClass = text(u"TFrmSGdetailTJ");
    k.caption = text(u"设备事故记录查询统计列表");
    k.table = text(u"T_SGrec");
    k.layoutName = text(u"sgdetailtj");
    k.exportTitle = text(u"设备事故记录查询统计列表");
    k.restrictedToDept = true;
    k.order = {text(u"F_SGdate"), text(u"F_SETcode")};
    k.filters = {dates(u"事故日期：", u"F_SGdate"),
                 begins(u"事故部门：", u"F_SGdept", u"sgdept"),
                 begins(u"事故性质：", u"F_SGtype", u"sgtype"),
                 contains(u"设备名称：", u"F_SETname"),
                 begins(u"事故级别：", u"F_SGjibie", u"sgjibie"),
                 contains(u"事故经过：", u"F_memo1"),
                 contains(u"事故调查：", u"F_memo2"),
                 contains(u"防范总结：", u"F_memo3")};
    k.columns = plainColumns({{u"设备编号", u"F_SETcode"},
                              {u"设备名称", u"F_SETname"},
                              {u"事故日期", u"F_SGdate"},
                              {u"事故部门", u"F_SGdept"},
                              {u"事故性质", u"F_SGtype"},
                              {u"经济损失", u"F_SSprice"},
                              {u"事故经过", u"F_memo1"},
                              {u"事故调查", u"F_memo2"},
                              {u"防范总结", u"F_memo3"},
                              {u"事故级别", u"F_SGjibie"}});
    k.prints = {{text(u"打印"), text(u"frSGdetailTj"), false, text(u"F_SGdate")}};
    return k;
}

// The part's catalogue columns, shown by both parts windows.
QList<Column> partColumns() {
    QList<Column> columns = plainColumns({{u"配件编号", u"F_code"},
                                          {u"配件名称", u"F_name"},
                                          {u"类型", u"F_type"},
                                          {u"规格", u"F_spec"},
                                          {u"产地", u"F_address"},
                                          {u"单位", u"F_unit"}});
    // The two unit prices are formatted but not summed, in both parts windows.
    columns << formatted(u"预售单价", u"F_price1", Format::B)
            << formatted(u"进货单价", u"F_price2", Format::B);
    return columns;
}

// The parts movements kind has no table, so its rows come from DetailStatQuery's union of
// receipts, returns and uses. It is limited by neither department nor equipment state. It is the
// only kind with pickersTickedAtOpen set.
DetailStatKind partMovements() {
    DetailStatKind k;
    k.id = DetailStatKind::Id::PartMovements;
    k.windowClass = text(u"TfrmPJJTHdetailTJ");
    k.caption = text(u"配件进退领用统计");
    k.layoutName = text(u"pjjthdetail");
    k.exportTitle = text(u"配件进退领用明细统计");
    k.sortsOnTitle = true;
    k.pickersTickedAtOpen = true;
    // Only the date is given here; DetailStatQuery::ordered() adds F_kind and F_goodcode to settle
    // ties.
    k.order = {text(u"F_editDate")};
    k.filters = {dates(u"日  期：", u"F_editDate"), contains(u"配件编号：", u"F_code"),
                 contains(u"配件名称：", u"F_name"), contains(u"配件类型：", u"F_type", u"pjtype")};
    k.columns = plainColumns({{u"日    期", u"F_editDate"}, {u"发生类型", u"F_flag"}});
    // Quantity and total are formatted but not summed in this window, so summedColumns() is empty
    // for it. F_rate is a constant 0 in the query's rows.
    k.columns << partColumns() << formatted(u"数量", u"F_amount", Format::A)
              << formatted(u"总价", u"F_totalprice", Format::C) << Column{text(u"最低折扣"), text(u"F_rate")};
    k.prints = {{text(u"打印"), text(u"frPJJTHdetail"), false, {}}};
    return k;
}

// The parts stock kind gives one row per catalogue part, ordered by code, with three text filters
// and no date filter.
DetailStatKind partStock() {
    DetailStatKind k;
    k.id = DetailStatKind::Id::PartStock;
    k.windowClass = text(u"TfrmKCPJdetailTJ");
    k.caption = text(u"配件库存查询汇总统计列表");
    k.layoutName = text(u"kcpjdetailtj");
    k.exportTitle = text(u"配件库存查询汇总统计列表");
    k.sortsOnTitle = true;
    k.order = {text(u"F_code")};
    k.filters = {contains(u"配件编号：", u"F_code"), contains(u"配件名称：", u"F_name"),
                 contains(u"配件类型：", u"F_type")};
    k.columns = partColumns();
    // These add eight summed columns, so summedColumns() returns F_amount, F_totalprice, F_enter,
    // F_out, F_sale, F_salePrice, F_sale1 and F_salePrice1 in that order.
    k.columns << summed(u"库存总量", u"F_amount", Format::A)
              << summed(u"库存总价", u"F_totalprice", Format::C) << summed(u"进货总量", u"F_enter", Format::A)
              << summed(u"退货总量", u"F_out", Format::A) << summed(u"保养消耗总量", u"F_sale", Format::A)
              << summed(u"保养消耗总价", u"F_salePrice", Format::C)
              << summed(u"维修消耗总量", u"F_sale1", Format::A)
              << summed(u"维修消耗总价", u"F_salePrice1", Format::C);
    k.prints = {{text(u"打印"), text(u"frKCPJdetail"), false, {}}};
    return k;
}

} // namespace

// Walks the main columns in grid order and keeps the fields flagged summed. detailColumns are not
// looked at, so for maintenance the result is empty.
QStringList DetailStatKind::summedColumns() const {
    QStringList list;
    for (const Column& c : columns) {
        if (c.summed)
            list << c.field;
    }
    return list;
}

// The list is built on first use and lives for the whole program, so the returned reference stays
// valid. Its order must match the Id enumeration, since int(id) is the index: Repair, the third
// value, is entry 2.
const DetailStatKind& DetailStatKind::of(Id id) {
    static const QList<DetailStatKind> kinds{change(),   maintenance(),   repair(),
                                             accident(), partMovements(), partStock()};
    return kinds.at(int(id));
}

const QList<DetailStatKind::Id>& DetailStatKind::all() {
    // The same six Ids in enumeration order, built once.
    static const QList<Id> ids{Id::Change,   Id::Maintenance,   Id::Repair,
                               Id::Accident, Id::PartMovements, Id::PartStock};
    return ids;
}

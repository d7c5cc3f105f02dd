/*
 * Describes, for each grid whose columns can be tailored, the columns it was designed with, keyed
 * by a lower-case layout name. Small helpers build a GridColumn from a field and a caption, then
 * adjust copies of it: a fixed total label, a summed footer, or one width for every column. One
 * function per grid returns its column list, and buildCatalogue pairs each list with its name.
 * catalogue() builds that list once and keeps it for the life of the program; layoutNames() and
 * designed() only read from it, so every caller receives copies of the same defaults.
 */
#include "grid/GridLayoutCatalog.h"

#include "db/Schema.h"

#include <algorithm>

namespace {

// Width of the first twenty equipment-list columns; the nine custom fields after them keep col's
// default of 80.
constexpr int EquipmentWidth = 85;
// Applied to every column of the repair tab through withWidth.
constexpr int RepairDetailWidth = 85;

// Converts the UTF-16 literals to QString and sets the width, 80 when the caller gives none; every
// other member keeps GridColumn's default.
GridColumn col(const char16_t* field, const char16_t* caption, int width = 80) {
    GridColumn c;
    c.field = QString::fromUtf16(field);
    c.caption = QString::fromUtf16(caption);
    c.width = width;
    return c;
}

// The fixed footer text "合  计" under the column.
GridColumn totalLabel(GridColumn c) {
    // Works on a copy taken by value, so the caller's column is left as it was.
    c.footerType = GridColumn::FixedText;
    c.footerValue = QStringLiteral("合  计");
    return c;
}

// Marks the column for a Sum footer: the grid adds up the column's numbers and shows the total in
// the column's display format.
GridColumn summed(GridColumn c) {
    c.footerType = GridColumn::Sum;
    return c;
}

// Turns the first column's footer into the fixed total label. The list must not be empty, because
// first() needs an element. This gives the statistics copies of the change and maintenance records
// a label that the manager versions lack.
GridColumns withTotalLabel(GridColumns columns) {
    columns.first() = totalLabel(columns.first());
    return columns;
}

// Overrides each column's width, including any width that col already set.
GridColumns withWidth(GridColumns columns, int width) {
    for (GridColumn& c : columns)
        c.width = width;
    return columns;
}

// Equipment list: the columns shown by default, then every other column of the equipment table,
// hidden, so that the field chooser can offer it. The custom fields carry the captions a new
// database gives them; the list replaces them with the configured ones when it is shown.
GridColumns equipmentList() {
    // The twenty columns at the fixed width, then the nine custom fields at col's default width;
    // the grid starts in this display order.
    GridColumns columns{
        col(u"F_code", u"设备编号", EquipmentWidth),
        col(u"F_name", u"设备名称", EquipmentWidth),
        col(u"F_type", u"设备类型", EquipmentWidth),
        col(u"F_spec", u"规格", EquipmentWidth),
        col(u"F_jscode", u"主机编号", EquipmentWidth),
        col(u"F_factory", u"制造厂家", EquipmentWidth),
        col(u"F_buildDate", u"出厂日期", EquipmentWidth),
        col(u"F_buildCode", u"出厂编号", EquipmentWidth),
        col(u"F_buyDate", u"购置日期", EquipmentWidth),
        col(u"F_OriginValue", u"设备原值", EquipmentWidth),
        col(u"F_beginDate", u"启用日期", EquipmentWidth),
        col(u"F_Address", u"安装地点", EquipmentWidth),
        col(u"F_useDept", u"使用部门", EquipmentWidth),
        col(u"F_useStatus", u"设备状态", EquipmentWidth),
        col(u"F_amount", u"数量", EquipmentWidth),
        col(u"F_price", u"单价", EquipmentWidth),
        col(u"F_totalprice", u"金额", EquipmentWidth),
        col(u"F_memo1", u"验收使用情况", EquipmentWidth),
        col(u"F_useEmp", u"使用人", EquipmentWidth),
        col(u"F_memo2", u"备注信息", EquipmentWidth),
        col(u"F_ZF1", u"字符项一"),
        col(u"F_ZF2", u"字符项二"),
        col(u"F_ZF3", u"字符项三"),
        col(u"F_SZ1", u"数字项一"),
        col(u"F_SZ2", u"数字项二"),
        col(u"F_SZ3", u"数字项三"),
        col(u"F_RQ1", u"日期项一"),
        col(u"F_RQ2", u"日期项二"),
        col(u"F_RQ3", u"日期项三"),
    };
    // Captions for schema columns outside the shown list; a schema column not named here keeps its
    // field name as its caption.
    const GridColumns hiddenCaptions{
        col(u"F_ID", u"序号"),           col(u"F_mainID", u"设备关联号"),
        col(u"F_unit", u"单位"),         col(u"F_otherPrice", u"其他费用"),
        col(u"F_useFlag", u"是否停用"),  col(u"F_OperEmp", u"制单人员"),
        col(u"F_editDate", u"修改日期"), col(u"F_ZF4", u"字符项四"),
        col(u"F_ZF5", u"字符项五"),
    };
    // Field lookup ignores case, so a schema that spells a field differently, such as F_address
    // against F_Address, still counts as present and is not added twice.
    const auto has = [](const GridColumns& list, const QString& field) {
        return std::any_of(list.cbegin(), list.cend(), [&field](const GridColumn& c) {
            return c.field.compare(field, Qt::CaseInsensitive) == 0;
        });
    };
    // Every column of the SETs schema table that is not already listed is appended in schema
    // order. It is hidden, takes its caption from hiddenCaptions when a field matches, and is
    // read-only when its type is AutoNumber.
    for (const ColumnDef& def : Schema::table(QStringLiteral("SETs"))->columns) {
        if (has(columns, def.name))
            continue;
        GridColumn c;
        c.field = def.name;
        c.caption = def.name;
        // The loop does not stop at a match, so the last matching entry would win; because the
        // listed fields are distinct, at most one entry matches.
        for (const GridColumn& known : hiddenCaptions) {
            if (known.field.compare(def.name, Qt::CaseInsensitive) == 0)
                c.caption = known.caption;
        }
        c.visible = false;
        // AutoNumber fields are filled by the database, so the grid blocks edits to them.
        c.readOnly = def.type == ColumnType::AutoNumber;
        columns.append(c);
    }
    return columns;
}

// Accessories tab of one equipment record: every column at col's default width of 80, with no
// footers.
GridColumns accessories() {
    return {col(u"F_code", u"配件编号"), col(u"F_name", u"配件名称"),   col(u"F_spec", u"型号规格"),
            col(u"F_address", u"产地"),  col(u"F_unit", u"单位"),       col(u"F_amount", u"数量"),
            col(u"F_price", u"单价"),    col(u"F_totalprice", u"金额"), col(u"F_memo1", u"备注")};
}

GridColumns documents() {
    return {col(u"F_FileDate", u"文件日期"), col(u"F_FileType", u"文件类型"), col(u"F_FileName", u"文档名称"),
            col(u"F_empName", u"管理人员"),  col(u"F_address", u"存放位置"),  col(u"F_memo1", u"主要内容"),
            col(u"F_memo2", u"备注信息")};
}

// Change tab of one equipment record; it lacks the equipment code column that changeRecords starts
// with.
GridColumns changeTab() {
    return {col(u"F_SETname", u"设备名称"), col(u"F_BGitem", u"变更项目"), col(u"F_BGreason", u"变更理由"),
            col(u"F_BGbegin", u"变更前"),   col(u"F_BGend", u"变更后"),    col(u"F_STemp", u"申请人"),
            col(u"F_STdate", u"申请日期"),  col(u"F_PZemp", u"批准人"),    col(u"F_PZdate", u"批准日期"),
            col(u"F_memo1", u"备注")};
}

GridColumns maintenanceTab() {
    return {col(u"F_name", u"保养名称"),   col(u"F_memo1", u"保养说明"),  col(u"F_BYitem", u"保养项目"),
            col(u"F_DJdate", u"定检天数"), col(u"F_JHtime", u"计划工时"), col(u"F_BYdate", u"保养日期"),
            col(u"F_BYemp", u"保养人"),    col(u"F_memo2", u"工作内容")};
}

// All eleven columns get RepairDetailWidth instead of col's default.
GridColumns repairTab() {
    return withWidth(
        {col(u"F_WXdate", u"维修日期"), col(u"F_WXtype", u"维修类型"), col(u"F_WXfactory", u"维修厂商"),
         col(u"F_memo1", u"故障描述"), col(u"F_XFdate", u"修复日期"), col(u"F_memo2", u"维修描述"),
         col(u"F_WXprice", u"维修费用"), col(u"F_STemp", u"申请人员"), col(u"F_PZemp", u"批准人员"),
         col(u"F_memo3", u"备注"), col(u"F_WXstatus", u"维修状态")},
        RepairDetailWidth);
}

GridColumns accidentTab() {
    return {col(u"F_SETcode", u"设备编号"), col(u"F_SETname", u"设备名称"), col(u"F_SGdate", u"事故日期"),
            col(u"F_SGtype", u"事故性质"),  col(u"F_SSprice", u"经济损失"), col(u"F_memo1", u"事故经过"),
            col(u"F_memo2", u"事故调查"),   col(u"F_memo3", u"防范总结"),   col(u"F_SGjibie", u"事故级别")};
}

// Change records across the register (manager window and statistics).
GridColumns changeRecords() {
    // Used by setbgman as it is, and by bgdetailtj with a total label added.
    return {col(u"F_SETcode", u"设备编号"),  col(u"F_SETname", u"设备名称"), col(u"F_BGitem", u"变更项目"),
            col(u"F_BGreason", u"变更理由"), col(u"F_BGbegin", u"变更前"),   col(u"F_BGend", u"变更后"),
            col(u"F_STemp", u"申请人"),      col(u"F_STdate", u"申请日期"),  col(u"F_PZemp", u"批准人"),
            col(u"F_PZdate", u"批准日期"),   col(u"F_memo1", u"备注")};
}

// Used by setbyman as it is, and by bydetailtj with a total label added.
GridColumns maintenanceRecords() {
    return {col(u"F_name", u"保养名称"),   col(u"F_SETcode", u"设备编号"), col(u"F_SETname", u"设备名称"),
            col(u"F_memo1", u"保养说明"),  col(u"F_BYitem", u"保养项目"),  col(u"F_DJdate", u"定检天数"),
            col(u"F_JHtime", u"计划工时"), col(u"F_BYdate", u"保养日期"),  col(u"F_BYemp", u"保养人"),
            col(u"F_memo2", u"工作内容")};
}

// Repair records across the register; the manager and the statistics title the date differently.
GridColumns repairRecords(const char16_t* dateCaption) {
    // The first column carries the total label and the repair cost is summed, so the footer row
    // shows the label beside the total cost. Only the date caption varies: setwxman and wxdetailtj
    // pass different texts.
    return {totalLabel(col(u"F_SETcode", u"设备编号")),
            col(u"F_SETname", u"设备名称"),
            col(u"F_WXdate", dateCaption),
            col(u"F_WXtype", u"维修类型"),
            col(u"F_WXfactory", u"维修厂商"),
            col(u"F_memo1", u"故障描述"),
            col(u"F_XFdate", u"修复日期"),
            col(u"F_memo2", u"维修描述"),
            summed(col(u"F_WXprice", u"维修费用")),
            col(u"F_STemp", u"申请人员"),
            col(u"F_PZemp", u"批准人员"),
            col(u"F_memo3", u"备注"),
            col(u"F_WXstatus", u"维修状态")};
}

// sumLoss decides whether the F_SSprice column gets a Sum footer. setsgman passes true and
// sgdetailtj passes false, and both keep the total label on the first column.
GridColumns accidentRecords(bool sumLoss) {
    const GridColumn loss = col(u"F_SSprice", u"经济损失");
    return {totalLabel(col(u"F_SETcode", u"设备编号")),
            col(u"F_SETname", u"设备名称"),
            col(u"F_SGdate", u"事故日期"),
            col(u"F_SGdept", u"事故部门"),
            col(u"F_SGtype", u"事故性质"),
            sumLoss ? summed(loss) : loss,
            col(u"F_memo1", u"事故经过"),
            col(u"F_memo2", u"事故调查"),
            col(u"F_memo3", u"防范总结"),
            col(u"F_SGjibie", u"事故级别")};
}

// Parts used by one maintenance or repair record.
GridColumns partsUsed() {
    // Quantity and amount are summed; bydetailtj1 and wxdetailtj1 both use this list.
    return {totalLabel(col(u"F_PJcode", u"配件编号")),
            col(u"F_PJname", u"配件名称"),
            col(u"F_type", u"配件类型"),
            col(u"F_spec", u"配件规格"),
            col(u"F_unit", u"单位"),
            summed(col(u"F_amount", u"数量")),
            col(u"F_price", u"单价"),
            summed(col(u"F_totalprice", u"金额")),
            col(u"F_memo1", u"备注")};
}

// The parts catalogue. The lowest discount is always written as 0, so it starts hidden.
GridColumns partsCatalogue() {
    GridColumn rate = col(u"F_rate", u"最低折扣");
    rate.visible = false;
    // Only the stock quantity is summed; the price columns have no footer.
    return {totalLabel(col(u"F_code", u"编号")),
            col(u"F_name", u"名称"),
            col(u"F_type", u"类别"),
            col(u"F_spec", u"规格"),
            col(u"F_unit", u"单位"),
            col(u"F_address", u"产地"),
            col(u"F_price1", u"预售单价"),
            col(u"F_price2", u"进货单价"),
            summed(col(u"F_amount", u"库存数量")),
            rate,
            col(u"F_mem", u"备注")};
}

// Picker version of the catalogue: the same fields without the purchase price and the lowest
// discount, and with no footers.
GridColumns partsPicker() {
    return {col(u"F_code", u"编号"),       col(u"F_name", u"名称"),       col(u"F_type", u"类别"),
            col(u"F_spec", u"规格"),       col(u"F_unit", u"单位"),       col(u"F_address", u"产地"),
            col(u"F_price1", u"预售单价"), col(u"F_amount", u"库存数量"), col(u"F_mem", u"备注")};
}

GridColumns partMovements() {
    // The label sits under the date column and no column is summed, so the footer row shows only
    // the label.
    return {totalLabel(col(u"F_editDate", u"日    期")),
            col(u"F_flag", u"发生类型"),
            col(u"F_code", u"配件编号"),
            col(u"F_name", u"配件名称"),
            col(u"F_type", u"类型"),
            col(u"F_spec", u"规格"),
            col(u"F_address", u"产地"),
            col(u"F_unit", u"单位"),
            col(u"F_price1", u"预售单价"),
            col(u"F_price2", u"进货单价"),
            col(u"F_amount", u"数量"),
            col(u"F_totalprice", u"总价"),
            col(u"F_rate", u"最低折扣")};
}

// All eight stock and consumption quantities and totals are summed.
GridColumns partsStock() {
    return {totalLabel(col(u"F_code", u"配件编号")),
            col(u"F_name", u"配件名称"),
            col(u"F_type", u"类型"),
            col(u"F_spec", u"规格"),
            col(u"F_address", u"产地"),
            col(u"F_unit", u"单位"),
            col(u"F_price1", u"预售单价"),
            col(u"F_price2", u"进货单价"),
            summed(col(u"F_amount", u"库存总量")),
            summed(col(u"F_totalprice", u"库存总价")),
            summed(col(u"F_enter", u"进货总量")),
            summed(col(u"F_out", u"退货总量")),
            summed(col(u"F_sale", u"保养消耗总量")),
            summed(col(u"F_salePrice", u"保养消耗总价")),
            summed(col(u"F_sale1", u"维修消耗总量")),
            summed(col(u"F_salePrice1", u"维修消耗总价"))};
}

// The work log is read only.
GridColumns workLog() {
    GridColumns columns{col(u"F_EmpName", u"操作员"), col(u"F_OperType", u"操作类型"),
                        col(u"F_OperDate", u"操作日期"), col(u"F_OperTime", u"操作时间")};
    // Every column is made read-only after it is built, overriding GridColumn's default.
    for (GridColumn& c : columns)
        c.readOnly = true;
    return columns;
}

// A named layout in the catalogue. The name must be lower case, because designed() compares the
// lowered input exactly.
struct Layout {
    QString name;
    GridColumns columns;
};

// layoutNames() reports names in this order. bydetailtj1 and wxdetailtj1 each get their own copy
// of partsUsed().
QList<Layout> buildCatalogue() {
    return {
        {QStringLiteral("setmain"), equipmentList()},
        {QStringLiteral("detail2"), accessories()},
        {QStringLiteral("detail3"), documents()},
        {QStringLiteral("detail4"), changeTab()},
        {QStringLiteral("detail5"), maintenanceTab()},
        {QStringLiteral("detail6"), repairTab()},
        {QStringLiteral("detail7"), accidentTab()},
        {QStringLiteral("setbgman"), changeRecords()},
        {QStringLiteral("setbyman"), maintenanceRecords()},
        {QStringLiteral("setwxman"), repairRecords(u"维修日期")},
        {QStringLiteral("setsgman"), accidentRecords(true)},
        {QStringLiteral("goodsetlist"), partsCatalogue()},
        {QStringLiteral("dlggoodxz"), partsPicker()},
        {QStringLiteral("bgdetailtj"), withTotalLabel(changeRecords())},
        {QStringLiteral("bydetailtj"), withTotalLabel(maintenanceRecords())},
        {QStringLiteral("bydetailtj1"), partsUsed()},
        {QStringLiteral("wxdetailtj"), repairRecords(u"报修日期")},
        {QStringLiteral("wxdetailtj1"), partsUsed()},
        {QStringLiteral("sgdetailtj"), accidentRecords(false)},
        {QStringLiteral("pjjthdetail"), partMovements()},
        {QStringLiteral("kcpjdetailtj"), partsStock()},
        {QStringLiteral("rzlistgl"), workLog()},
    };
}

// A function-local static is built on first use, and C++ runs its initialisation once even with
// concurrent callers; later calls return the same list.
const QList<Layout>& catalogue() {
    static const QList<Layout> all = buildCatalogue();
    return all;
}

} // namespace

// Lists the names in catalogue order.
QStringList GridLayoutCatalog::layoutNames() {
    QStringList names;
    for (const Layout& layout : catalogue())
        names << layout.name;
    return names;
}

// Lower-cases the input, so "SetMain" becomes "setmain" and returns equipmentList()'s columns. The
// result is a copy that callers may change freely; an unknown name gives an empty list.
GridColumns GridLayoutCatalog::designed(const QString& layoutName) {
    const QString name = layoutName.toLower();
    for (const Layout& layout : catalogue()) {
        if (layout.name == name)
            return layout.columns;
    }
    return {};
}

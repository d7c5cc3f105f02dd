/*
 * Fills a new, empty database with random demonstration data inside one write transaction, so any
 * failure leaves nothing behind. fill() runs the steps in order: the type and department trees,
 * the pick lists, the custom field captions, a parts store through DemoParts, and then the items
 * and their records. Items are bulk-copied from a few thousand random models held in temporary
 * tables. Event records go through the prepared statements of Inserts. Every random draw here goes
 * through m_random, seeded in the constructor, and setPartsStore() and setEvents() only take
 * effect when called before fill().
 */
#include "demo/DemoData.h"

#include "app/DateText.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// Turns a UTF-16 literal into a QString; the literal must be null-terminated, as u"" literals are.
QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

QStringList texts(std::initializer_list<const char16_t*> values) {
    QStringList list;
    for (const char16_t* v : values)
        list << text(v);
    return list;
}

// The path of a tree node: two backslashes, then the names from level 1 down, one backslash apart.
QString pathOf(const QStringList& names) {
    // Example: names {A, B} give the text \\A\B, and a level-1 node {A} gives \\A.
    return QStringLiteral("\\\\") + names.join(QLatin1Char('\\'));
}

// Three digits with leading zeros, so 7 gives 007. A node's code joins one segment per level:
// class 1 of category 2 is 002001, and its kind 3 is 002001003. A segment past 999 would take four
// digits.
QString treeCode(int segment) {
    return QStringLiteral("%1").arg(segment, 3, 10, QLatin1Char('0'));
}

struct TypeClass {
    const char16_t* name;
    std::initializer_list<const char16_t*> kinds;
};

struct TypeCategory {
    const char16_t* name;
    std::initializer_list<TypeClass> classes;
    // lowValue and highValue bound the total value drawn for an item, which is then split over its
    // count.
    double lowValue;
    double highValue;
    // Only the unit 件 lets makeModel() give an item a count above 1.
    const char16_t* unit;
    int years;                        // depreciation period
    std::initializer_list<int> depts; // level-1 departments that use such equipment
};

// Equipment types: category, class and kind; items get a kind, some only a class.
const std::initializer_list<TypeCategory> typeTree{
    {u"金属切削机床",
     {{u"车床", {u"数控车床", u"普通车床", u"立式车床"}},
      {u"铣床", {u"立式铣床", u"卧式铣床", u"数控铣床"}},
      {u"钻床", {u"摇臂钻床", u"台式钻床"}},
      {u"磨床", {u"外圆磨床", u"平面磨床", u"内圆磨床"}},
      {u"加工中心", {u"立式加工中心", u"卧式加工中心", u"龙门加工中心"}}},
     30000,
     2500000,
     u"台",
     10,
     {0, 1}},
    {u"锻压设备",
     {{u"压力机", {u"开式压力机", u"闭式压力机", u"四柱液压机"}},
      {u"剪板机", {u"液压剪板机", u"数控剪板机"}},
      {u"折弯机", {u"数控折弯机", u"液压折弯机"}}},
     50000,
     1800000,
     u"台",
     10,
     {0}},
    {u"起重运输设备",
     {{u"起重机", {u"桥式起重机", u"门式起重机", u"电动葫芦"}},
      {u"叉车", {u"电动叉车", u"内燃叉车"}},
      {u"输送设备", {u"皮带输送机", u"辊道输送线"}}},
     20000,
     900000,
     u"台",
     8,
     {0, 7}},
    {u"动力设备",
     {{u"空气压缩机", {u"螺杆空压机", u"活塞空压机"}},
      {u"锅炉", {u"燃气锅炉", u"电热锅炉"}},
      {u"变压器", {u"干式变压器", u"油浸式变压器"}},
      {u"发电机组", {u"柴油发电机组"}}},
     40000,
     1500000,
     u"台",
     15,
     {1}},
    {u"仪器仪表",
     {{u"测量仪器", {u"三坐标测量机", u"影像测量仪", u"表面粗糙度仪"}},
      {u"分析仪器", {u"直读光谱仪", u"洛氏硬度计"}},
      {u"试验设备", {u"万能试验机", u"恒温恒湿试验箱"}}},
     5000,
     1200000,
     u"台",
     8,
     {2, 3}},
    {u"计算机及网络设备",
     {{u"计算机", {u"台式计算机", u"笔记本电脑", u"服务器"}},
      {u"网络设备", {u"交换机", u"路由器", u"防火墙"}},
      {u"外部设备", {u"激光打印机", u"扫描仪", u"投影仪"}}},
     1500,
     120000,
     u"台",
     5,
     {}},
    {u"办公设备",
     {{u"办公电器", {u"复印机", u"空调", u"碎纸机"}}, {u"办公家具", {u"档案柜", u"会议桌"}}},
     800,
     30000,
     u"件",
     5,
     {}},
    {u"运输车辆",
     {{u"载货汽车", {u"轻型货车", u"重型货车"}}, {u"客车", {u"中型客车", u"商务车"}}},
     80000,
     600000,
     u"辆",
     8,
     {5, 7}},
    {u"工业炉窑",
     {{u"热处理炉", {u"箱式电阻炉", u"井式渗碳炉", u"真空热处理炉"}}},
     60000,
     1600000,
     u"台",
     12,
     {0}},
};

struct DeptUnit {
    const char16_t* name;
    std::initializer_list<const char16_t*> units;
};

// Positions here, from 0, are what TypeCategory::depts and a department node's category refer to;
// a department with no units yields only its level-1 node.
const std::initializer_list<DeptUnit> deptTree{
    {u"生产部", {u"机加工车间", u"装配车间", u"冲压车间", u"焊接车间", u"热处理车间", u"涂装车间"}},
    {u"设备动力部", {u"维修班", u"动力站", u"配电房"}},
    {u"技术中心", {u"工艺室", u"计量室", u"试验室"}},
    {u"质量部", {u"检验科", u"理化室"}},
    {u"信息中心", {u"网络机房"}},
    {u"行政部", {u"办公室", u"车队"}},
    {u"财务部", {}},
    {u"仓储物流部", {u"原料库", u"成品库"}},
};

const QStringList& factories() {
    static const QStringList list =
        texts({u"华东机床有限公司", u"北方重型机械厂", u"南方数控设备有限公司", u"长江精密机械有限公司",
               u"宏达仪器仪表厂", u"恒信电气设备有限公司", u"东方锻压机械厂", u"中原起重机械有限公司",
               u"瑞丰动力设备有限公司", u"星辰电子科技有限公司", u"远航汽车制造有限公司", u"金泰热工设备厂"});
    return list;
}

const QStringList& people() {
    static const QStringList list =
        texts({u"张伟", u"王芳", u"李娜", u"刘洋", u"陈静", u"杨磊", u"赵敏", u"黄勇", u"周杰", u"吴琳",
               u"徐明", u"孙丽", u"马超", u"朱红", u"胡斌", u"郭涛"});
    return list;
}

const QStringList& registrars() {
    static const QStringList list = texts({u"张伟", u"王芳", u"刘洋"});
    return list;
}

const QStringList& places() {
    static const QStringList list =
        texts({u"一号厂房", u"二号厂房", u"三号厂房A区", u"三号厂房B区", u"办公楼一层", u"办公楼三层",
               u"综合楼机房", u"动力站房", u"原料仓库", u"成品仓库", u"试验楼二层", u"车库"});
    return list;
}

const QStringList& repairers() {
    static const QStringList list = texts({u"本厂维修班", u"华东机床有限公司售后部", u"恒信电气维修中心"});
    return list;
}

// The storage text of a date; dayText() gives the same text from a cache.
QString dateText(const QDate& date) {
    return DateText::toStorage(date);
}

// Rounds to two decimals: 3.14159 scales to 314.159, rounds to 314 and gives 3.14.
double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

} // namespace

// The prepared insert statements of the item loop, each prepared once and run for every row.
class DemoData::Inserts {
public:
    // Every statement uses db's connection, so its rows fall inside the transaction that fill()
    // holds open.
    explicit Inserts(Database& db)
        : accessory(db.connection()), change(db.connection()), maintenance(db.connection()),
          maintenanceParts(db.connection()), repair(db.connection()), repairParts(db.connection()),
          accident(db.connection()) {}

    // The && chain stops at the first statement that fails to prepare. Each column list fixes the
    // order in which the add functions pass their values. T_BYdetail and T_WXdetail share one
    // list, so addPartsUsed() serves both.
    bool prepare() {
        const auto insert = [](QSqlQuery& q, const QString& table, const QStringList& columns) {
            const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
            return q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QLatin1Char(',')), marks));
        };
        const QStringList partsUsed =
            texts({u"F_mainID", u"F_PJcode", u"F_PJname", u"F_type", u"F_spec", u"F_unit", u"F_amount",
                   u"F_price", u"F_totalprice", u"F_memo1"});
        return insert(accessory, QStringLiteral("t_SetREC"),
                      texts({u"F_mainID", u"F_code", u"F_name", u"F_spec", u"F_address", u"F_unit",
                             u"F_amount", u"F_price", u"F_totalprice", u"F_memo1"})) &&
               insert(change, QStringLiteral("T_BGrec"),
                      texts({u"F_setID", u"F_SETcode", u"F_SETname", u"F_BGitem", u"F_BGreason", u"F_BGbegin",
                             u"F_BGend", u"F_STemp", u"F_STdate", u"F_PZemp", u"F_PZdate", u"F_operName",
                             u"F_editDate", u"F_memo1"})) &&
               insert(maintenance, QStringLiteral("T_BYmain"),
                      texts({u"F_ID", u"F_mainID", u"F_setID", u"F_SETcode", u"F_SETname", u"F_name",
                             u"F_BYitem", u"F_DJdate", u"F_JHtime", u"F_BYdate", u"F_BYemp", u"F_memo1",
                             u"F_memo2", u"F_OperName", u"F_editDate"})) &&
               insert(maintenanceParts, QStringLiteral("T_BYdetail"), partsUsed) &&
               insert(repair, QStringLiteral("T_WXmain"),
                      texts({u"F_ID", u"F_mainID", u"F_setID", u"F_SETcode", u"F_SETname", u"F_WXdate",
                             u"F_WXtype", u"F_WXfactory", u"F_memo1", u"F_XFdate", u"F_memo2", u"F_WXprice",
                             u"F_STemp", u"F_PZemp", u"F_memo3", u"F_WXstatus"})) &&
               insert(repairParts, QStringLiteral("T_WXdetail"), partsUsed) &&
               insert(accident, QStringLiteral("T_SGrec"),
                      texts({u"F_SETid", u"F_SETcode", u"F_SETname", u"F_SGdate", u"F_SGtype", u"F_SGjibie",
                             u"F_SGdept", u"F_SSprice", u"F_memo1", u"F_memo2", u"F_memo3", u"F_operName",
                             u"F_editDate"}));
    }

    // Binds the values in column order and runs the statement.
    static bool run(QSqlQuery& query, const QVariantList& values) {
        // Binds by position, so the list must hold one value per placeholder, in the column order
        // given in prepare().
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        return query.exec();
    }

    QSqlQuery accessory;
    QSqlQuery change;
    QSqlQuery maintenance;
    QSqlQuery maintenanceParts;
    QSqlQuery repair;
    QSqlQuery repairParts;
    QSqlQuery accident;
};

// All draws come from m_random, so the seed fixes the sequence of choices made here.
DemoData::DemoData(Database& db, quint64 seed) : m_db(db), m_random(seed) {}

// Stores the reason in m_error and returns false, so a failing step can end with return fail(...).
bool DemoData::fail(const QString& reason) {
    m_error = reason;
    return false;
}

// Inclusive at both ends; low must not exceed high.
int DemoData::number(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

// Drawn from [low, high) and then rounded to cents, so rounding can bring the result up to high
// itself.
double DemoData::amount(double low, double high) {
    return cents(std::uniform_real_distribution<double>(low, high)(m_random));
}

// True with probability p: 0.1 gives true about one call in ten, 0 never does, and 1 always does.
bool DemoData::chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p;
}

// values must not be empty, since an empty list would ask number() for the range 0 to -1.
const QString& DemoData::pick(const QStringList& values) {
    return values.at(number(0, int(values.size()) - 1));
}

// Both ends are inclusive. When to is on or before from, the answer is from and no number is
// drawn.
QDate DemoData::dateBetween(const QDate& from, const QDate& to) {
    return to <= from ? from : from.addDays(number(0, int(from.daysTo(to))));
}

// The dates of the data lie within a few decades: their texts are made once.
QString DemoData::dayText(const QDate& date) {
    // The first call fills texts for every day from 1990-01-01 to 2030-12-31. Later calls index
    // into them by day offset, and dates outside that span are formatted directly.
    if (m_dayTexts.isEmpty()) {
        m_firstDay = QDate(1990, 1, 1);
        for (QDate day = m_firstDay; day <= QDate(2030, 12, 31); day = day.addDays(1))
            m_dayTexts << DateText::toStorage(day);
    }
    const qint64 n = m_firstDay.daysTo(date);
    return n >= 0 && n < m_dayTexts.size() ? m_dayTexts.at(n) : DateText::toStorage(date);
}

// Example: 1,000 items and 10,000 events give 2,500,000 + 10,000,000 + 67,108,864 = 79,608,864
// bytes.
qint64 DemoData::bytesNeeded(int items, qint64 events) {
    // About 1 KB per item and 0.4 KB per event record in the file (tables and indexes) and as much
    // again in the write-ahead log until the one transaction is checkpointed, and a margin for the rest.
    return qint64(items) * 2'500 + events * 1'000 + 64LL * 1024 * 1024;
}

// The checks run before the transaction: the item count range, the event ceiling, events only with
// items, and both SETs and t_treecode empty.
bool DemoData::fill(int items) {
    if (items < 0 || items > maximumItems)
        return fail(QStringLiteral("设备数量必须在 0 到 %1 之间").arg(maximumItems));
    if (m_events > maximumEvents)
        return fail(QStringLiteral("事件记录数量必须在 0 到 %1 之间").arg(maximumEvents));
    if (m_events > 0 && items == 0)
        return fail(QStringLiteral("没有设备就不能添加事件记录"));
    if (m_db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM SETs) + (SELECT count(*) FROM t_treecode)"))
            .toLongLong() != 0)
        return fail(QStringLiteral("数据库中已经有设备或分类资料，演示数据只能填入新的数据库"));
    // Every later return of false leaves the transaction uncommitted, and its destructor then
    // rolls back all the steps below.
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return fail(m_db.lastError());
    // Maintenance and repair keys are assigned here rather than by the database, starting past the
    // current maximum; an empty T_BYmain gives 1.
    m_nextMaintenance =
        m_db.scalar(QStringLiteral("SELECT coalesce(max(F_ID), 0) + 1 FROM T_BYmain")).toLongLong();
    m_nextRepair =
        m_db.scalar(QStringLiteral("SELECT coalesce(max(F_ID), 0) + 1 FROM T_WXmain")).toLongLong();
    // Order matters: makeModel() draws from m_types and m_depts, which fillTrees() fills, and the
    // accessory and parts-used rows draw from m_parts, set just below.
    if (!fillTrees() || !fillCodeLists() || !fillCaptions())
        return false;
    DemoParts store(m_db, m_random);
    if (!store.fill(m_partCount, m_movementCount))
        return fail(store.lastError());
    m_parts = store.parts();
    if (!fillItems(items))
        return false;
    if (!transaction.commit())
        return fail(m_db.lastError());
    return true;
}

// Sizes for the parts store that fill() makes; they only count when set before fill().
void DemoData::setPartsStore(int parts, int movements) {
    m_partCount = parts;
    m_movementCount = movements;
}

void DemoData::setEvents(qint64 events) {
    m_events = events;
}

// Each tree row gets its code, last name, full path and kind. m_types collects classes and kinds,
// but not categories, with their category position. m_depts collects departments and units with
// the department position, each department just before its units.
bool DemoData::fillTrees() {
    const QString insert =
        QStringLiteral("INSERT INTO t_treecode (F_code, F_name, F_likecode, F_flag) VALUES (?, ?, ?, ?)");
    const auto add = [&](const QString& code, const QStringList& names, const QString& kind) {
        return m_db.execute(insert, {code, names.last(), pathOf(names), kind});
    };
    int category = 0;
    for (const TypeCategory& c : typeTree) {
        const QString code1 = treeCode(category + 1);
        if (!add(code1, {text(c.name)}, QStringLiteral("type")))
            return fail(m_db.lastError());
        int classNumber = 0;
        for (const TypeClass& k : c.classes) {
            const QString code2 = code1 + treeCode(++classNumber);
            const QStringList names{text(c.name), text(k.name)};
            if (!add(code2, names, QStringLiteral("type")))
                return fail(m_db.lastError());
            m_types.append({pathOf(names), text(k.name), category});
            int kindNumber = 0;
            for (const char16_t* kind : k.kinds) {
                const QStringList kindNames = names + QStringList{text(kind)};
                if (!add(code2 + treeCode(++kindNumber), kindNames, QStringLiteral("type")))
                    return fail(m_db.lastError());
                m_types.append({pathOf(kindNames), text(kind), category});
            }
        }
        ++category;
    }
    int dept = 0;
    for (const DeptUnit& d : deptTree) {
        // dept is raised before use so codes start at 001, and dept - 1 below is the 0-based
        // position in deptTree.
        const QString code1 = treeCode(++dept);
        if (!add(code1, {text(d.name)}, QStringLiteral("depttype")))
            return fail(m_db.lastError());
        m_depts.append({pathOf({text(d.name)}), text(d.name), dept - 1});
        int unit = 0;
        for (const char16_t* u : d.units) {
            const QStringList names{text(d.name), text(u)};
            if (!add(code1 + treeCode(++unit), names, QStringLiteral("depttype")))
                return fail(m_db.lastError());
            m_depts.append({pathOf(names), text(u), dept - 1});
        }
    }
    return true;
}

// The NOT EXISTS guard keeps each (type, name) pair once, so a value already present adds no row;
// the same name may still appear under several types.
bool DemoData::fillCodeLists() {
    const QList<std::pair<QString, QStringList>> lists{
        {QStringLiteral("useemp"), people()},
        {QStringLiteral("operemp"), registrars()},
        {QStringLiteral("empname"), people()},
        {QStringLiteral("stemp"), people()},
        {QStringLiteral("pzemp"), texts({u"赵敏", u"黄勇"})},
        {QStringLiteral("byemp"), texts({u"马超", u"朱红", u"胡斌"})},
        {QStringLiteral("wxfactory"), repairers()},
        {QStringLiteral("bgitem"), texts({u"使用部门", u"安装地点", u"设备状态", u"使用人"})},
        {QStringLiteral("sgdept"), texts({u"生产部", u"设备动力部", u"仓储物流部"})},
    };
    for (const auto& [kind, values] : lists) {
        for (const QString& value : values) {
            if (!m_db.execute(
                    QStringLiteral("INSERT INTO t_code (F_type, F_name) SELECT ?, ? WHERE NOT EXISTS "
                                   "(SELECT 1 FROM t_code WHERE F_type = ? AND F_name = ?)"),
                    {kind, value, kind, value}))
                return fail(m_db.lastError());
        }
    }
    return true;
}

// Captions of the custom fields, rows 1-11 of the settings in key order.
bool DemoData::fillCaptions() {
    const QStringList captions =
        texts({u"资产编号", u"资金来源", u"供应商", u"合同编号", u"保管人", u"折旧年限", u"残值率",
               u"累计折旧", u"验收日期", u"保修截止", u"下次检定"});
    QSqlQuery keys =
        m_db.run(QStringLiteral("SELECT F_ID FROM KeyValue ORDER BY F_ID LIMIT ?"), {int(captions.size())});
    QList<qint64> ids;
    while (keys.next())
        ids << keys.value(0).toLongLong();
    for (int i = 0; i < ids.size(); ++i) {
        if (!m_db.execute(QStringLiteral("UPDATE KeyValue SET F_Value = ? WHERE F_ID = ?"),
                          {captions.at(i), ids.at(i)}))
            return fail(m_db.lastError());
    }
    return true;
}

// Fills model with what the item loop and the event records need, and returns 34 values in
// modelColumns() order. Any change to one list needs the same change to the other.
QVariantList DemoData::makeModel(Model& model) {
    // Repeated entries weight the draw: the first state comes up in eight draws out of ten.
    static const QStringList activeStates =
        texts({u"正常使用", u"正常使用", u"正常使用", u"正常使用", u"正常使用", u"正常使用", u"正常使用",
               u"正常使用", u"维修中", u"闲置"});
    static const QStringList retiredStates = texts({u"报废", u"报废", u"报废", u"闲置"});
    static const QStringList funding = texts({u"自筹", u"自筹", u"财政拨款", u"银行贷款"});
    static const QStringList acceptance = texts(
        {u"验收合格，运行正常", u"验收合格", u"安装调试完毕，已投入使用", u"验收合格，随机资料齐全", u""});
    static const QStringList remarks =
        texts({u"", u"", u"", u"按计划定期保养", u"随机附带说明书一份", u"重点设备，专人负责"});
    // Twenty-two capital letters, leaving out I, O, U and V, for the two-letter prefix of the
    // F_spec value.
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTWXYZ");
    const QDate firstDay(2000, 1, 1);

    const TreeNode& type = m_types.at(number(0, int(m_types.size()) - 1));
    // type.category is a 0-based position in typeTree, set by fillTrees().
    const TypeCategory& category = *(typeTree.begin() + type.category);
    const QList<int> deptChoices(category.depts);
    // A category with no listed departments can draw any department.
    const int deptRoot = deptChoices.isEmpty() ? number(0, int(deptTree.size()) - 1)
                                               : deptChoices.at(number(0, int(deptChoices.size()) - 1));
    // depts lists the chosen department's own node first and then its units, in the order
    // fillTrees() appended them, so index 0 is the department itself.
    QList<const TreeNode*> depts;
    for (const TreeNode& d : m_depts) {
        if (d.category == deptRoot)
            depts << &d;
    }
    // Mostly a unit; a department without units, or one item in ten, gets the department itself.
    const TreeNode& dept = *depts.at(depts.size() > 1 && !chance(0.1) ? number(1, int(depts.size()) - 1) : 0);

    // The purchase falls between 2000-01-01 and lastDay(). The build date is 30 to 400 days
    // earlier, and the start of use 0 to 90 days later.
    const QDate bought = dateBetween(firstDay, lastDay());
    const bool hasBuildDate = !chance(0.1);
    const QDate built = bought.addDays(-number(30, 400));
    const QDate began = bought.addDays(number(0, 90));
    const bool retired = chance(0.05);
    // Only items counted in 件 can come in a count of 2 to 10, three times in ten.
    const int count = category.unit == std::u16string_view(u"件") && chance(0.3) ? number(2, 10) : 1;
    // The total is drawn first and split, then rebuilt from the rounded price: 1000.00 over 3
    // gives a price of 333.33 and a total of 999.99.
    const double price = cents(amount(category.lowValue, category.highValue) / count);
    const double total = cents(price * count);
    // Age counts whole years, so 1,500 days give 4. Depreciation charges 95 percent of the total
    // evenly over the category's years: a total of 100000 over 10 years at age 4 gives 38000.
    const int age = std::max(0, int(began.daysTo(lastDay()) / 365));
    const double depreciation = cents(total * 0.95 * std::min(1.0, double(age) / category.years));
    // Each category takes its makers from three consecutive entries, wrapping at the end of the
    // list; with 12 makers, category 4 reuses the makers of category 0.
    const QString maker = factories().at((type.category * 3 + number(0, 2)) % factories().size());
    const QString user = pick(people());
    // The model keeps the purchase year as text for itemCode().
    model = {type.name, dept.path, began, QString::number(bought.year()), retired};

    // In the order of modelColumns().
    return {type.name,
            type.path,
            QStringLiteral("%1%2%3")
                .arg(letters.at(number(0, int(letters.size()) - 1)))
                .arg(letters.at(number(0, int(letters.size()) - 1)))
                .arg(number(10, 9999)),
            chance(0.5) ? QStringLiteral("JS%1").arg(number(100000, 999999)) : QString(),
            maker,
            hasBuildDate ? dateText(built) : DateText::noDateText(),
            QStringLiteral("%1%2").arg(built.year()).arg(number(1000, 99999), 5, 10, QLatin1Char('0')),
            dateText(bought),
            total,
            dateText(began),
            pick(places()),
            dept.path,
            retired ? pick(retiredStates) : pick(activeStates),
            count,
            text(category.unit),
            price,
            total,
            chance(0.2) ? amount(100, 5000) : 0.0,
            pick(acceptance),
            user,
            pick(remarks),
            retired ? 1 : 0,
            pick(registrars()),
            dateText(dateBetween(began, lastDay())),
            pick(funding),
            maker,
            chance(0.6)
                ? QStringLiteral("HT%1-%2").arg(bought.year()).arg(number(1, 999), 3, 10, QLatin1Char('0'))
                : QString(),
            user,
            category.years,
            0.05,
            depreciation,
            dateText(began),
            dateText(bought.addYears(number(1, 3))),
            type.category == 4 ? dateText(dateBetween(QDate(2025, 1, 1), QDate(2025, 12, 31)))
                               : DateText::noDateText()};
}

// The temporary model table and the bulk insert take their columns from this list, so each name
// must be a SETs column the schema knows.
const QStringList& DemoData::modelColumns() {
    // Every column of SETs but the key, the link key, the number and the asset number, which each item
    // takes from its own key.
    static const QStringList columns = texts(
        {u"F_name",      u"F_type",    u"F_spec",        u"F_jscode",    u"F_factory",    u"F_buildDate",
         u"F_buildCode", u"F_buyDate", u"F_OriginValue", u"F_beginDate", u"F_Address",    u"F_useDept",
         u"F_useStatus", u"F_amount",  u"F_unit",        u"F_price",     u"F_totalprice", u"F_otherPrice",
         u"F_memo1",     u"F_useEmp",  u"F_memo2",       u"F_useFlag",   u"F_OperEmp",    u"F_editDate",
         u"F_ZF2",       u"F_ZF3",     u"F_ZF4",         u"F_ZF5",       u"F_SZ1",        u"F_SZ2",
         u"F_SZ3",       u"F_RQ1",     u"F_RQ2",         u"F_RQ3"});
    return columns;
}

// Example: year 2015 and key 42 give SB2015-0000042. fillItems() builds the same text in SQL from
// F_buyDate and the key, while event records use this one, so the two must stay alike.
QString DemoData::itemCode(const Model& model, qint64 id) {
    return QStringLiteral("SB%1-%2").arg(model.year).arg(id, 7, 10, QLatin1Char('0'));
}

// The items are made from a few thousand random models, each item taking a model in a scattered order
// and its own key, number and asset number: one statement inserts them all, which keeps a million items
// within seconds. The indexes of the table are built once the rows are in.
bool DemoData::fillItems(int items) {
    // With no items, no models, temporary tables or events are made.
    if (items == 0)
        return true;
    // At most 2000 models; with fewer items, there are as many models as items.
    const int modelCount = std::min(items, 2000);
    // A model holds its texts' sort keys too, after its columns.
    QStringList columns = modelColumns();
    QStringList typedColumns;
    QList<qsizetype> keyed;
    const TableDef* table = Schema::table(QStringLiteral("SETs"));
    // The temporary table copies each column's type definition from SETs, so the bulk insert moves
    // values of the same types.
    for (qsizetype c = 0; c < modelColumns().size(); ++c) {
        const ColumnDef* def = table->column(modelColumns().at(c));
        typedColumns << def->name + QLatin1Char(' ') +
                            m_db.dialect().columnDefinition(def->type, def->length);
    }
    // Sort-key columns go after all the model columns, and keyed keeps the position of each source
    // value so its key can be computed from it.
    for (qsizetype c = 0; c < modelColumns().size(); ++c) {
        const QString key = Schema::sortKeyOf(QStringLiteral("SETs"), modelColumns().at(c));
        if (!key.isEmpty()) {
            columns << key;
            typedColumns << key + QLatin1Char(' ') + m_db.dialect().sortKeyDefinition();
            keyed << c;
        }
    }
    // n numbers the models from 0 and is the value the join in the bulk insert matches.
    if (!m_db.execute(QStringLiteral("CREATE TEMP TABLE demo_model (n INTEGER PRIMARY KEY, %1)")
                          .arg(typedColumns.join(QStringLiteral(", ")))))
        return fail(m_db.lastError());
    QList<Model> models(modelCount);
    {
        QSqlQuery insert(m_db.connection());
        // One placeholder for n, plus one for each column: the model columns first, then the sort
        // keys.
        if (!insert.prepare(
                QStringLiteral("INSERT INTO demo_model (n, %1) VALUES (?%2)")
                    .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size()))))
            return fail(insert.lastError().text());
        for (int n = 0; n < modelCount; ++n) {
            QVariantList values = makeModel(models[n]);
            for (qsizetype c : keyed)
                values << SortKeys::of(values.at(c));
            // n goes first to match the column list of the statement.
            if (!Inserts::run(insert, QVariantList{n} + values))
                return fail(insert.lastError().text());
        }
    }
    // The asset number is each item's own: it is made here with its sort key, one row per item.
    const qint64 firstId =
        m_db.scalar(QStringLiteral("SELECT coalesce(max(F_ID), 0) FROM SETs")).toLongLong() + 1;
    if (!m_db.execute(
            QStringLiteral("CREATE TEMP TABLE demo_item (i INTEGER PRIMARY KEY, asset TEXT, asset_key %1)")
                .arg(m_db.dialect().sortKeyDefinition())))
        return fail(m_db.lastError());
    {
        QSqlQuery insert(m_db.connection());
        if (!insert.prepare(QStringLiteral("INSERT INTO demo_item (i, asset, asset_key) VALUES (?, ?, ?)")))
            return fail(insert.lastError().text());
        for (int i = 0; i < items; ++i) {
            // Example: firstId 1 and i 0 give ZC00000001.
            const QString asset = QStringLiteral("ZC%1").arg(firstId + i, 8, 10, QLatin1Char('0'));
            if (!Inserts::run(insert, {i, asset, SortKeys::of(asset)}))
                return fail(insert.lastError().text());
        }
    }

    // The indexes of SETs are dropped for the bulk insert and rebuilt after it by createIndexes().
    if (!dropIndexes({QStringLiteral("SETs")}))
        return false;
    QStringList picked;
    for (const QString& c : columns)
        picked << QStringLiteral("m.") + c;
    // The number is formatted by the engine from each item's key (a number the database gave, written
    // into the statement so that each engine may repeat it). The model is picked in 64 bits: the
    // product of an item's place and the stride leaves a server's INTEGER past 271,000 items.
    const SqlDialect& dialect = m_db.dialect();
    // The SQL expression for item i's key; firstId 1 gives (1 + i).
    const QString key = QStringLiteral("(%1 + i)").arg(firstId);
    // Each demo_item row joins the model at (i × ModelStride) mod modelCount, the formula itemAt()
    // uses, so the Items built in C++ name the same model as the stored rows. F_ID and F_mainID
    // both take the key.
    if (!m_db.execute(
            QStringLiteral("INSERT INTO SETs (F_ID, F_mainID, F_code, F_ZF1, %1, %2) "
                           "SELECT %4, %4, 'SB' || substr(m.F_buyDate, 1, 4) || '-' || %5, "
                           "asset, asset_key, %3 "
                           "FROM demo_item JOIN demo_model AS m ON m.n = (CAST(i AS BIGINT) * ?) % ?")
                .arg(Schema::sortKeyOf(QStringLiteral("SETs"), QStringLiteral("F_ZF1")),
                     columns.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")), key,
                     dialect.zeroPadded(key, 7)),
            {ModelStride, modelCount}) ||
        !m_db.execute(QStringLiteral("DROP TABLE demo_model")) ||
        !m_db.execute(QStringLiteral("DROP TABLE demo_item")))
        return fail(m_db.lastError());
    // The dialect's statement that moves the table's own key generation past the keys written
    // here; an empty text means none is needed.
    const QString continueKeys = dialect.continueKeysAfter(QStringLiteral("SETs"));
    if (!continueKeys.isEmpty() && !m_db.execute(continueKeys))
        return fail(m_db.lastError());
    if (!createIndexes({QStringLiteral("SETs")}))
        return false;

    // Prepared only now, after the temporary tables are gone and the indexes of SETs are back.
    Inserts inserts(m_db);
    if (!inserts.prepare())
        return fail(inserts.accessory.lastError().text());
    // The first item in use gets a record of every kind, so that even a small register shows them all.
    bool showcase = true;
    for (int i = 0; i < items; ++i) {
        const Model& model = models.at(int((qint64(i) * ModelStride) % modelCount));
        const Item item = itemAt(models, firstId, i);
        // About 8 items in 100 get one to three accessories, whether retired or not.
        if (chance(0.08) && !addAccessories(inserts, item))
            return false;
        if (model.retired || m_events >= 0)
            continue;
        if ((showcase || chance(0.01)) && !addMaintenance(inserts, item, true))
            return false;
        if ((showcase || chance(0.01)) && !addRepair(inserts, item, true))
            return false;
        if ((showcase || chance(0.004)) && !addChange(inserts, item))
            return false;
        if ((showcase || chance(0.001)) && !addAccident(inserts, item))
            return false;
        showcase = false;
    }
    // Runs only for a positive count; fillEvents() needs items, and fill() has already checked for
    // them.
    if (m_events > 0 && !fillEvents(inserts, models, firstId, items))
        return false;
    // Maintenance and repair records were given their keys.
    for (const QString& eventTable : {QStringLiteral("T_BYmain"), QStringLiteral("T_WXmain")}) {
        const QString continueEventKeys = m_db.dialect().continueKeysAfter(eventTable);
        if (!continueEventKeys.isEmpty() && !m_db.execute(continueEventKeys))
            return fail(m_db.lastError());
    }
    return true;
}

// Uses the same model formula as the join in fillItems(); the item's key and code follow from
// firstId + i.
DemoData::Item DemoData::itemAt(const QList<Model>& models, qint64 firstId, int i) const {
    const Model& model = models.at(int((qint64(i) * ModelStride) % models.size()));
    return {firstId + i, itemCode(model, firstId + i), model.name, model.dept, model.began};
}

namespace {

// The tables the event records go to, whose indexes are built once the rows are in.
const QStringList& eventTables() {
    static const QStringList tables =
        texts({u"T_BGrec", u"T_BYmain", u"T_BYdetail", u"T_WXmain", u"T_WXdetail", u"T_SGrec"});
    return tables;
}

} // namespace

// The records come in no order of date, as records typed in over the years and corrected later would.
// The first four are one of each kind.
bool DemoData::fillEvents(Inserts& inserts, const QList<Model>& models, qint64 firstId, int items) {
    // Requires items > 0, which fill() checks before it starts.
    if (!dropIndexes(eventTables()))
        return false;
    // An item in use for longer has more records: items are drawn in proportion to their years of use,
    // so each year has records in proportion to the items then in use.
    const QDate firstDay(2000, 1, 1);
    // longest is the span of the whole data in days, the most any item can have been in use, since
    // purchases start on firstDay.
    const double longest = double(firstDay.daysTo(lastDay()));
    for (qint64 e = 0; e < m_events; ++e) {
        Item item = itemAt(models, firstId, number(0, items - 1));
        // Rejection sampling: items are drawn uniformly and kept with probability days in use /
        // longest, at least one day; an item in use for half the span is kept about half the time.
        while (!chance(std::max(1.0, double(item.began.daysTo(lastDay()))) / longest))
            item = itemAt(models, firstId, number(0, items - 1));
        // A drawn share of 0-49 makes maintenance, 50-79 a repair, 80-94 a change record and 95-99
        // an accident: 50, 30, 15 and 5 percent.
        const int share = e < 4 ? int(e) * 25 : number(0, 99);
        bool added = false;
        if (share < 50)
            added = addMaintenance(inserts, item, chance(0.05));
        else if (share < 80)
            added = addRepair(inserts, item, chance(0.1));
        else if (share < 95)
            added = addChange(inserts, item);
        else
            added = addAccident(inserts, item);
        if (!added)
            return false;
    }
    // The event indexes dropped at the start are rebuilt once all records are in.
    return createIndexes(eventTables());
}

// Walks every schema index and drops, by name, those on the given tables; the first failure ends
// the fill with the database's error.
bool DemoData::dropIndexes(const QStringList& tables) {
    for (const IndexDef& index : Schema::indexes()) {
        if (tables.contains(index.table) && !m_db.execute(QStringLiteral("DROP INDEX %1").arg(index.name)))
            return fail(m_db.lastError());
    }
    return true;
}

// Rebuilds the same schema indexes from their definitions, so calling dropIndexes() and then
// createIndexes() with the same tables restores the schema's index set.
bool DemoData::createIndexes(const QStringList& tables) {
    for (const IndexDef& index : Schema::indexes()) {
        if (tables.contains(index.table) &&
            !m_db.execute(
                QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, index.table, index.columns)))
            return fail(m_db.lastError());
    }
    return true;
}

// One to three rows of random parts from m_parts, each with a count of 1 to 4 and a total rounded
// to cents; m_parts must not be empty.
bool DemoData::addAccessories(Inserts& inserts, const Item& item) {
    for (int n = number(1, 3); n > 0; --n) {
        const DemoParts::Part& part = m_parts.at(number(0, int(m_parts.size()) - 1));
        const int count = number(1, 4);
        if (!Inserts::run(inserts.accessory,
                          {item.id, part.code, part.name, part.spec, QStringLiteral("中国"), part.unit, count,
                           part.price, cents(part.price * count), QStringLiteral("随机附件")}))
            return fail(inserts.accessory.lastError().text());
    }
    return true;
}

// group is the key of the maintenance or repair record, written into F_mainID so the parts link to
// it; counts run from 1 to 6.
bool DemoData::addPartsUsed(QSqlQuery& insert, qint64 group) {
    for (int n = number(1, 3); n > 0; --n) {
        const DemoParts::Part& part = m_parts.at(number(0, int(m_parts.size()) - 1));
        const int count = number(1, 6);
        if (!Inserts::run(insert, {group, part.code, part.name, part.type, part.spec, part.unit, count,
                                   part.price, cents(part.price * count), QString()}))
            return fail(insert.lastError().text());
    }
    return true;
}

// An approved change, seven in ten, gets an approver and an approval date 1 to 10 days after it
// was applied; the others get the no-date text.
bool DemoData::addChange(Inserts& inserts, const Item& item) {
    const QDate applied = dateBetween(item.began, lastDay());
    const bool approved = chance(0.7);
    const QString before = pick(places());
    if (!Inserts::run(inserts.change,
                      {item.id, item.code, item.name, QStringLiteral("安装地点"),
                       QStringLiteral("生产布局调整"), before, pick(places()), pick(people()),
                       dayText(applied), approved ? QStringLiteral("赵敏") : QString(),
                       approved ? dayText(applied.addDays(number(1, 10))) : DateText::noDateText(),
                       pick(registrars()), dayText(applied), QString()}))
        return fail(inserts.change.lastError().text());
    // m_eventRecords counts the event records, not the parts rows under them.
    ++m_eventRecords;
    return true;
}

bool DemoData::addMaintenance(Inserts& inserts, const Item& item, bool withParts) {
    static const QStringList items = texts({u"日常保养", u"一级保养", u"二级保养"});
    static const QStringList workers = texts({u"马超", u"朱红", u"胡斌"});
    // group serves as both F_ID and F_mainID of the record and as the link of its parts; the
    // counter starts past the largest key, set in fill().
    const qint64 group = m_nextMaintenance++;
    const QString done = dayText(dateBetween(item.began, lastDay()));
    if (!Inserts::run(inserts.maintenance,
                      {group, group, item.id, item.code, item.name, QStringLiteral("季度保养"), pick(items),
                       90, number(2, 16), done, pick(workers), QStringLiteral("清洁、润滑、紧固、调整"),
                       QStringLiteral("更换润滑油，检查传动部件"), pick(registrars()), done}))
        return fail(inserts.maintenance.lastError().text());
    ++m_eventRecords;
    return !withParts || addPartsUsed(inserts.maintenanceParts, group);
}

bool DemoData::addRepair(Inserts& inserts, const Item& item, bool withParts) {
    static const QStringList kinds = texts({u"日常维修", u"故障维修", u"大修"});
    static const QStringList faults = texts({u"主轴异响", u"液压系统泄漏", u"电气控制失灵", u"无法启动"});
    const qint64 group = m_nextRepair++;
    // The item is sent for repair between its start of use and lastDay(). 85 in 100 are repaired,
    // with a finish date 1 to 20 days later and a finished status.
    const QDate sent = dateBetween(item.began, lastDay());
    const bool repaired = chance(0.85);
    if (!Inserts::run(inserts.repair,
                      {group, group, item.id, item.code, item.name, dayText(sent), pick(kinds),
                       pick(repairers()), pick(faults),
                       repaired ? dayText(sent.addDays(number(1, 20))) : DateText::noDateText(),
                       repaired ? QStringLiteral("更换损坏部件，试车正常") : QString(), amount(200, 20000),
                       pick(people()), QStringLiteral("黄勇"), QString(),
                       repaired ? QStringLiteral("已修复") : QStringLiteral("维修中")}))
        return fail(inserts.repair.lastError().text());
    ++m_eventRecords;
    return !withParts || addPartsUsed(inserts.repairParts, group);
}

bool DemoData::addAccident(Inserts& inserts, const Item& item) {
    static const QStringList natures = texts({u"操作失误", u"设备故障", u"自然灾害"});
    static const QStringList levels = texts({u"一般", u"较大"});
    // The accident date lies between the item's start of use and lastDay(), and the item's
    // department is written as the department involved.
    const QDate day = dateBetween(item.began, lastDay());
    if (!Inserts::run(inserts.accident,
                      {item.id, item.code, item.name, dayText(day), pick(natures), pick(levels), item.dept,
                       amount(500, 50000), QStringLiteral("操作中设备突然停机"),
                       QStringLiteral("经调查为保护装置动作"), QStringLiteral("加强操作培训和日常点检"),
                       pick(registrars()), dayText(day)}))
        return fail(inserts.accident.lastError().text());
    ++m_eventRecords;
    return true;
}

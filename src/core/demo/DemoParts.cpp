/*
 * Builds the demonstration parts store: a catalogue of spare parts made from a fixed table of part
 * kinds, the category and unit code-list values those parts use, and a dated history of stock
 * receipts and returns. fill() checks the counts and makes the whole catalogue in memory as lists
 * indexed by part: codes, prices, purchase prices, origins and starting stock. It then writes the
 * code lists, the movements and the parts, in that order. Movements change the stock held in
 * memory, so the part rows, written last, carry the stock left after every receipt and return.
 * Every random choice is drawn from the generator given to the constructor.
 */
#include "demo/DemoParts.h"

#include "app/DateText.h"
#include "db/Database.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// One kind of part: its name, its category, the sizes it comes in, its unit, and the price range
// its parts are drawn from.
struct PartKind {
    const char16_t* name;
    const char16_t* type;
    std::initializer_list<const char16_t*> specs;
    const char16_t* unit;
    double lowPrice;
    double highPrice;
};

// The catalogue cycles through this table in order, so its order and length decide which kind and
// size each part number gets.
const std::initializer_list<PartKind> partKinds{
    {u"深沟球轴承",
     u"机械配件",
     {u"6201-2RS", u"6203-2RS", u"6205-2RS", u"6206-ZZ", u"6305", u"6308"},
     u"个",
     8,
     90},
    {u"圆锥滚子轴承", u"机械配件", {u"30205", u"30207", u"30210", u"32212"}, u"个", 25, 180},
    {u"三角带", u"机械配件", {u"A-1000", u"A-1200", u"B-1600", u"B-2000", u"C-2500"}, u"根", 12, 60},
    {u"同步带", u"机械配件", {u"HTD-5M-450", u"HTD-8M-1200", u"T10-1010"}, u"根", 40, 220},
    {u"滚珠丝杠", u"机械配件", {u"SFU1605-500", u"SFU2005-800", u"SFU3210-1000"}, u"根", 380, 2600},
    {u"直线导轨滑块", u"机械配件", {u"HGH20CA", u"HGH25CA", u"HGW30CC"}, u"个", 160, 900},
    {u"齿轮", u"机械配件", {u"m2-z30", u"m2.5-z42", u"m3-z56"}, u"个", 45, 480},
    {u"油封", u"机械配件", {u"TC25×40×7", u"TC40×62×8", u"TC60×85×10"}, u"个", 3, 25},
    {u"液压油", u"易耗品", {u"L-HM32", u"L-HM46", u"L-HM68"}, u"桶", 450, 900},
    {u"导轨油", u"易耗品", {u"68#", u"220#"}, u"桶", 420, 780},
    {u"润滑脂", u"易耗品", {u"锂基脂2#", u"极压锂基脂", u"高温润滑脂"}, u"公斤", 18, 95},
    {u"O形密封圈", u"易耗品", {u"Φ20×2.4", u"Φ50×3.1", u"Φ100×5.3"}, u"个", 0.5, 6},
    {u"过滤器滤芯", u"易耗品", {u"HX-25×10", u"HX-63×10", u"HX-160×20"}, u"个", 55, 260},
    {u"空气滤芯", u"易耗品", {u"C1140", u"C2341", u"C30810"}, u"个", 80, 320},
    {u"数控刀片", u"易耗品", {u"CNMG120408", u"WNMG080408", u"TNMG160404", u"DNMG150608"}, u"片", 15, 60},
    {u"砂轮", u"易耗品", {u"PSA300×40×75", u"PSA400×40×127", u"PSA500×50×305"}, u"片", 120, 680},
    {u"交流接触器", u"电气配件", {u"CJX2-0910", u"CJX2-2510", u"CJX2-5011"}, u"个", 35, 260},
    {u"热继电器", u"电气配件", {u"JR36-20", u"JR36-63", u"NR2-25"}, u"个", 30, 150},
    {u"中间继电器", u"电气配件", {u"MY2NJ", u"MY4NJ", u"HH54P"}, u"个", 8, 40},
    {u"接近开关", u"电气配件", {u"LJ12A3-4-Z/BX", u"LJ18A3-8-Z/BX", u"E2E-X5ME1"}, u"个", 18, 260},
    {u"断路器", u"电气配件", {u"DZ47-63 C16", u"DZ47-63 C32", u"NXB-63 C20"}, u"个", 12, 90},
    {u"变频器", u"电气配件", {u"0.75kW", u"2.2kW", u"7.5kW", u"15kW"}, u"台", 900, 7800},
    {u"伺服电机", u"电气配件", {u"0.4kW", u"1.5kW", u"3kW"}, u"台", 1600, 8200},
    {u"保险丝", u"电气配件", {u"RT14-20A", u"RT18-32A", u"RT14-63A"}, u"个", 2, 12},
    {u"电磁换向阀", u"液压气动配件", {u"4WE6D", u"4WE10E", u"DSG-02-3C4"}, u"个", 260, 1500},
    {u"溢流阀", u"液压气动配件", {u"DBDS6K", u"DBW10B", u"YF-L20H"}, u"个", 180, 1200},
    {u"齿轮泵", u"液压气动配件", {u"CBN-E306", u"CBN-F316", u"CB-B25"}, u"台", 380, 1900},
    {u"气缸", u"液压气动配件", {u"SC50×100", u"SC63×150", u"MAL32×75"}, u"个", 90, 560},
    {u"电磁阀", u"液压气动配件", {u"4V210-08", u"4V310-10", u"2W160-15"}, u"个", 45, 320},
    {u"压力表", u"仪表配件", {u"Y-60 0-1.6MPa", u"Y-100 0-25MPa", u"YN-60 0-40MPa"}, u"块", 25, 260},
    {u"温度传感器", u"仪表配件", {u"PT100 L=100", u"K型 L=300"}, u"支", 60, 420},
    {u"编码器", u"仪表配件", {u"E6B2-CWZ6C 1000P", u"ZSP5208 2500P"}, u"个", 260, 1600},
};

const QStringList& origins() {
    static const QStringList list{QStringLiteral("浙江宁波"), QStringLiteral("江苏无锡"),
                                  QStringLiteral("上海"),     QStringLiteral("山东济南"),
                                  QStringLiteral("广东东莞"), QStringLiteral("辽宁瓦房店"),
                                  QStringLiteral("河北邢台"), QStringLiteral("日本"),
                                  QStringLiteral("德国"),     QStringLiteral("台湾")};
    return list;
}

// Rounds to two decimals; for example 47.126 becomes 4712.6, rounds to 4713 and returns 47.13.
double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

} // namespace

DemoParts::DemoParts(Database& db, std::mt19937_64& random) : m_db(db), m_random(random) {}

// Uniform over low to high with both ends included; it needs low <= high.
int DemoParts::number(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

bool DemoParts::fail(const QString& reason) {
    m_error = reason;
    return false;
}

// At least one part is required, because insertMovements picks a random part index from 0 to size
// - 1. The chained && stops at the first failing step, and that step has already set m_error.
bool DemoParts::fill(int parts, int movements) {
    if (parts < 1 || parts > maximumParts)
        return fail(QStringLiteral("配件数量必须在 1 到 %1 之间").arg(maximumParts));
    if (movements < 0 || movements > maximumMovements)
        return fail(QStringLiteral("进退货记录数量必须在 0 到 %1 之间").arg(maximumMovements));
    makeParts(parts);
    return fillCodeLists() && insertMovements(movements) && insertParts();
}

// The categories and units of the parts, those the code lists lack.
bool DemoParts::fillCodeLists() {
    for (const PartKind& kind : partKinds) {
        // Each kind adds its category to the pjtype list and its unit to the unit list.
        for (const auto& [list, value] : {std::pair{u"pjtype", kind.type}, std::pair{u"unit", kind.unit}}) {
            const QString listName = QString::fromUtf16(list);
            const QString text = QString::fromUtf16(value);
            // Many kinds share a category or unit, such as the same counting unit. The NOT EXISTS
            // guard keeps one row per list and value, including values that were already present
            // before the fill.
            if (!m_db.execute(
                    QStringLiteral("INSERT INTO t_code (F_type, F_name) SELECT ?, ? WHERE NOT EXISTS "
                                   "(SELECT 1 FROM t_code WHERE F_type = ? AND F_name = ?)"),
                    {listName, text, listName, text}))
                return fail(m_db.lastError());
        }
    }
    return true;
}

// Part n is a kind in one of its sizes; past the kinds' sizes the same parts come again from other
// places. Codes run PJ0001, PJ0002, ... with as many digits as the catalogue needs.
void DemoParts::makeParts(int parts) {
    // The code keeps at least four digits and widens to fit the largest number. For 12345 parts
    // the width is 5, so the first code is PJ00001.
    const int width = std::max(4, int(QString::number(parts).size()));
    int sizes = 0;
    for (const PartKind& kind : partKinds)
        sizes = std::max(sizes, int(kind.specs.size()));
    for (int n = 0; n < parts; ++n) {
        // The table has 32 kinds. For n = 33 the kind index is 33 % 32 = 1, the second kind, and
        // the size index is (33 / 32) % 4 = 1, its second size.
        const PartKind& kind = *(partKinds.begin() + n % int(partKinds.size()));
        const int size = (n / int(partKinds.size())) % int(kind.specs.size());
        const double price =
            cents(std::uniform_real_distribution<double>(kind.lowPrice, kind.highPrice)(m_random));
        m_parts.append({QStringLiteral("PJ%1").arg(n + 1, width, 10, QLatin1Char('0')),
                        QString::fromUtf16(kind.name), QString::fromUtf16(kind.type),
                        QString::fromUtf16(*(kind.specs.begin() + size)), QString::fromUtf16(kind.unit),
                        price});
        // The purchase price is 65 % to 90 % of the part's price, rounded to cents.
        m_purchasePrices.append(cents(price * std::uniform_real_distribution<double>(0.65, 0.9)(m_random)));
        m_origins.append(origins().at(number(0, int(origins().size()) - 1)));
        m_stock.append(number(0, 40));
    }
}

// Receipts and returns spread over five years in date order; a return takes at most the stock held.
bool DemoParts::insertMovements(int movements) {
    QSqlQuery insert(m_db.connection());
    if (!insert.prepare(
            QStringLiteral("INSERT INTO t_GoodJTHrec (F_GoodCode, F_editDate, F_amount, F_memo1, "
                           "F_price1, F_price2, F_OperName, F_OperFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
        return fail(insert.lastError().text());
    const QDate first(2020, 1, 1);
    // The span from 2020-01-01 to 2024-12-31 is 1826 days.
    const qint64 days = first.daysTo(QDate(2024, 12, 31));
    static const QStringList operators{QStringLiteral("张伟"), QStringLiteral("王芳"),
                                       QStringLiteral("刘洋")};
    static const QStringList receipts{QStringLiteral("采购入库"), QStringLiteral("补充库存"), QString(),
                                      QStringLiteral("年度备件计划")};
    static const QStringList returns{QStringLiteral("质量问题退回供应商"), QStringLiteral("多余备件退库"),
                                     QStringLiteral("型号不符退回")};
    for (int i = 0; i < movements; ++i) {
        const int p = number(0, int(m_parts.size()) - 1);
        // A return is possible only when at least one unit is held. Because of short-circuiting,
        // the one-in-five draw is skipped when stock is zero, which changes the later random
        // sequence.
        const bool isReturn = m_stock.at(p) >= 1 && number(1, 5) == 1;
        // A return takes at most 10 units and never more than the stock held, so stock never goes
        // below zero. A receipt adds 1 to 30 units.
        const double quantity = isReturn ? number(1, int(std::min(10.0, m_stock.at(p)))) : number(1, 30);
        m_stock[p] += isReturn ? -quantity : quantity;
        const QString memo = isReturn ? returns.at(number(0, int(returns.size()) - 1))
                                      : receipts.at(number(0, int(receipts.size()) - 1));
        // Dates rise with i. With 1000 movements, movement 500 falls 500 * 1826 / 1000 = 913 days
        // after the first day. The product is taken in qint64, and std::max keeps the division off
        // zero. The quantity is stored positive in both cases, and the last value marks a return
        // as -1 and a receipt as 1.
        const QVariantList values{
            m_parts.at(p).code,
            DateText::toStorage(first.addDays(qint64(i) * days / std::max(1, movements))),
            quantity,
            memo,
            m_parts.at(p).price,
            m_purchasePrices.at(p),
            operators.at(number(0, int(operators.size()) - 1)),
            isReturn ? -1 : 1};
        // Values are bound by position, so their order must match the column list in the prepared
        // statement.
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values.at(v));
        if (!insert.exec())
            return fail(insert.lastError().text());
    }
    return true;
}

bool DemoParts::insertParts() {
    QSqlQuery insert(m_db.connection());
    if (!insert.prepare(
            QStringLiteral("INSERT INTO t_goods (F_code, F_name, F_type, F_spec, F_unit, F_address, "
                           "F_price1, F_price2, F_amount, F_rate, F_mem, F_flag, F_IFduihuan) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0)")))
        return fail(insert.lastError().text());
    // Each row takes the price as F_price1, the lower purchase price as F_price2, and the stock
    // left after the movements. F_rate, F_flag and F_IFduihuan are fixed at 0.
    for (int p = 0; p < m_parts.size(); ++p) {
        const Part& part = m_parts.at(p);
        // Parts 0, 17, 34 and so on carry a memo marking them as key spares that keep a safety
        // stock. Every other part gets an empty memo.
        const QVariantList values{
            part.code,     part.name,
            part.type,     part.spec,
            part.unit,     m_origins.at(p),
            part.price,    m_purchasePrices.at(p),
            m_stock.at(p), p % 17 == 0 ? QStringLiteral("关键备件，保持安全库存") : QString()};
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values.at(v));
        if (!insert.exec())
            return fail(insert.lastError().text());
    }
    return true;
}

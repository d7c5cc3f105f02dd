/*
 * Renders an item as labelled text lines from a fixed table of label, column and date flag.
 * Columns are looked up without regard to case. Date lines are reformatted or dropped.
 */
#include "equipment/ItemSummary.h"

#include "app/DateText.h"

#include <QStringList>

namespace {

struct Line {
    const char16_t* label;
    const char16_t* column;
    bool date;
};

// The order of these entries is the order of the output lines.
constexpr Line lines[] = {
    {u"  设备编号:", u"f_code", false},     {u"  设备名称:", u"f_name", false},
    {u"  设备类型:", u"f_type", false},     {u"  主机编号:", u"f_jscode", false},
    {u"  设备规格:", u"f_spec", false},     {u"  制造厂家:", u"f_factory", false},
    {u"  出厂日期:", u"f_builddate", true}, {u"  购置日期:", u"f_buydate", true},
    {u"  启用日期:", u"f_begindate", true}, {u"  安装地点:", u"f_address", false},
    {u"  使用部门:", u"f_usedept", false},  {u"  设备状态:", u"f_usestatus", false},
    {u"  使用人员:", u"f_useemp", false},
};

} // namespace

QString ItemSummary::text(const QVariantMap& item) {
    // Keys are lowercased so the lowercase column names below find the item's columns whatever
    // case the query returned. A missing column reads as an invalid variant and shows as empty
    // text.
    QVariantMap byLowerName;
    for (auto it = item.begin(); it != item.end(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());

    const QDate firstShownDate(1901, 8, 14);
    // The leading empty string makes the joined text start with a newline: two fields give
    // "\n<label1><value1>\n<label2><value2>".
    QStringList out = {QString()};
    for (const Line& line : lines) {
        const QVariant value = byLowerName.value(QString::fromUtf16(line.column));
        QString shown = value.toString();
        if (line.date) {
            const QDate date = DateText::fromStorage(value);
            // A date that does not convert, or falls on or before the cutoff, drops the whole
            // line, label included.
            if (!date.isValid() || date <= firstShownDate)
                continue;
            shown = date.toString(DateText::storageFormat());
        }
        out << QString::fromUtf16(line.label) + shown;
    }
    return out.join(QLatin1Char('\n'));
}

#include "import/ImportValue.h"

#include <QDate>
#include <QRegularExpression>

namespace {

ImportValue::Result refused(const QString& reason) {
    return {false, {}, reason};
}

ImportValue::Result number(const QString& text, bool whole) {
    QString digits = text;
    digits.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return refused(QStringLiteral("“%1”不是数字").arg(text));
    if (whole && value != std::floor(value))
        return refused(QStringLiteral("“%1”不是整数").arg(text));
    return {true, QString::number(value, 'g', 15), {}};
}

ImportValue::Result date(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})(?:-(\\d{1,2})-(\\d{1,2})|/(\\d{1,2})/(\\d{1,2})|\\.(\\d{1,2})\\.(\\d{1,2})|"
                       "年(\\d{1,2})月(\\d{1,2})日)(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) {
        for (int group = 2; group <= 8; group += 2) {
            if (match.capturedLength(group) == 0)
                continue;
            const QDate value(match.captured(1).toInt(), match.captured(group).toInt(),
                              match.captured(group + 1).toInt());
            if (value.isValid())
                return {true, value.toString(QStringLiteral("yyyy-MM-dd")), {}};
        }
    }
    return refused(QStringLiteral("“%1”不是日期").arg(text));
}

ImportValue::Result flag(const QString& text) {
    const QString value = text.toLower();
    if (value == QStringLiteral("1") || value == QStringLiteral("true") || value == QStringLiteral("是"))
        return {true, QStringLiteral("1"), {}};
    if (value == QStringLiteral("0") || value == QStringLiteral("false") || value == QStringLiteral("否"))
        return {true, QStringLiteral("0"), {}};
    return refused(QStringLiteral("“%1”不是“是”或“否”").arg(text));
}

} // namespace

ImportValue::Result ImportValue::check(const ColumnDef& column, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {true, QString(), {}};
    switch (column.type) {
    case ColumnType::Double:
        return number(trimmed, false);
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return number(trimmed, true);
    case ColumnType::Date:
        return date(trimmed);
    case ColumnType::Boolean:
        return flag(trimmed);
    case ColumnType::Text:
        if (column.length > 0 && text.size() > column.length)
            return refused(QStringLiteral("长度超过 %1 个字符").arg(column.length));
        return {true, text, {}};
    default:
        return {true, text, {}};
    }
}

/*
 * Validates a report template against the datasets bound to it. The constructor indexes each
 * dataset's field list by lower-cased name. checkText, checkExpression and check parse texts and
 * conditions with ReportText and ReportExpression, then pass each parsed expression to
 * checkReferences. A text or an expression reports only its first fault, while check() gathers
 * faults over all bands and objects.
 */
#include "report/ReportExpressionCheck.h"

#include "report/ReportText.h"

ReportExpressionCheck::ReportExpressionCheck(const QHash<QString, QStringList>& fields) {
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        m_fields.insert(it.key().toLower(), it.value());
        // m_names keeps the spelling as bound, so messages show the dataset's bound name even when
        // the template wrote it in another case.
        m_names.insert(it.key().toLower(), it.key());
    }
}

const QStringList& ReportExpressionCheck::variables() {
    static const QStringList names{QStringLiteral("Page"), QStringLiteral("TotalPages"),
                                   QStringLiteral("Line"), QStringLiteral("Date"),
                                   QStringLiteral("Time"), QStringLiteral("CompanyName")};
    return names;
}

// Variables are matched against the fixed list in any case. A field needs its dataset bound and
// its name in that dataset's list, also compared in any case.
QString ReportExpressionCheck::checkReferences(const ReportExpression& expression) const {
    for (const ReportExpression::Reference& r : expression.references()) {
        if (r.dataSet.isEmpty()) {
            if (!variables().contains(r.name, Qt::CaseInsensitive))
                return QStringLiteral("变量“%1”不存在").arg(r.name);
            continue;
        }
        const auto fields = m_fields.constFind(r.dataSet.toLower());
        if (fields == m_fields.cend())
            return QStringLiteral("数据集“%1”没有绑定").arg(r.dataSet);
        if (!fields->contains(r.name, Qt::CaseInsensitive))
            return QStringLiteral("数据集“%1”中没有字段“%2”").arg(m_names.value(r.dataSet.toLower()), r.name);
    }
    return {};
}

QString ReportExpressionCheck::checkText(const QString& text) const {
    const ReportText parsed(text);
    if (!parsed.isValid())
        return parsed.errorText();
    for (const ReportExpression* expression : parsed.expressions()) {
        if (!expression->isValid())
            return expression->errorText();
        const QString fault = checkReferences(*expression);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

QString ReportExpressionCheck::checkExpression(const QString& text) const {
    const ReportExpression expression(text);
    if (!expression.isValid())
        return expression.errorText();
    return checkReferences(expression);
}

QList<ReportExpressionCheck::Fault> ReportExpressionCheck::check(const ReportTemplate& report) const {
    QList<Fault> faults;
    for (int b = 0; b < report.bands.size(); ++b) {
        const ReportBand& band = report.bands[b];
        // A data band with no dataset, or with an unbound one, gets a band-level fault with object
        // -1; other band types are not checked for a dataset.
        if (band.isDataBand() && band.dataSet.isEmpty())
            faults.append({b, -1, QStringLiteral("数据带没有指定数据集")});
        else if (band.isDataBand() && !m_fields.contains(band.dataSet.toLower()))
            faults.append({b, -1, QStringLiteral("数据集“%1”没有绑定").arg(band.dataSet)});
        if (band.type == ReportBand::Type::GroupHeader) {
            const QString fault = band.condition.trimmed().isEmpty() ? QStringLiteral("分组没有条件")
                                                                     : checkExpression(band.condition);
            if (!fault.isEmpty())
                faults.append({b, -1, fault});
        }
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject& object = band.objects[o];
            // Lines and rectangles carry no text to check; every other object's text is parsed,
            // even when empty.
            if (object.kind == ReportObject::Kind::Line || object.kind == ReportObject::Kind::Rectangle)
                continue;
            const QString fault = checkText(object.text);
            if (!fault.isEmpty())
                faults.append({b, o, fault});
        }
    }
    return faults;
}

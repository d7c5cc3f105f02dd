/*
 * Splits a text once into literal and expression parts, so that printing it only evaluates. The
 * constructor scans left to right, turning "[[" and "]]" into single brackets and each bracketed
 * span into a ReportExpression. Any error clears all parts and leaves a message. evaluate joins
 * the parts, formatting each expression's value, and literal() produces text that parses back to
 * itself.
 */
#include "report/ReportText.h"

ReportText::ReportText(const QString& text) {
    QString literalText;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        // Doubled brackets are checked first: "a[[b]]" yields the literal "a[b]". A single "]"
        // outside an expression falls through and is kept as it is.
        if ((c == QLatin1Char('[') || c == QLatin1Char(']')) && i + 1 < n && text[i + 1] == c) {
            literalText += c;
            i += 2;
            continue;
        }
        if (c != QLatin1Char('[')) {
            literalText += c;
            ++i;
            continue;
        }
        // An expression runs to the first "]" outside quotes.
        qsizetype end = i + 1;
        QChar quote;
        // Quotes of either kind hide "]", so in "[F('a]b')]" the expression is "F('a]b')".
        while (end < n) {
            const QChar e = text[end];
            if (!quote.isNull()) {
                if (e == quote)
                    quote = QChar();
            } else if (e == QLatin1Char('\'') || e == QLatin1Char('"')) {
                quote = e;
            } else if (e == QLatin1Char(']')) {
                break;
            }
            ++end;
        }
        // An unclosed "[" drops every part, so the text evaluates to an empty string.
        if (end >= n) {
            m_error = QStringLiteral("文本“%1”中的“[”没有对应的“]”").arg(text);
            m_parts.clear();
            return;
        }
        // The literal before the bracket becomes its own part: "合计：[SUM(x)]" gives "合计：" and then
        // the expression "SUM(x)".
        if (!literalText.isEmpty())
            m_parts.append({literalText, {}, false});
        literalText.clear();
        Part part;
        part.isExpression = true;
        part.expression = ReportExpression(text.mid(i + 1, end - i - 1));
        if (!part.expression.isValid()) {
            m_error = part.expression.errorText();
            m_parts.clear();
            return;
        }
        m_parts.append(part);
        i = end + 1;
    }
    if (!literalText.isEmpty())
        m_parts.append({literalText, {}, false});
}

bool ReportText::isConstant() const {
    for (const Part& p : m_parts) {
        if (p.isExpression)
            return false;
    }
    return true;
}

// The pointers point into this object's parts, so they are tied to this object.
QList<ReportExpression*> ReportText::expressions() {
    QList<ReportExpression*> list;
    for (Part& p : m_parts) {
        if (p.isExpression)
            list.append(&p.expression);
    }
    return list;
}

QList<const ReportExpression*> ReportText::expressions() const {
    QList<const ReportExpression*> list;
    for (const Part& p : m_parts) {
        if (p.isExpression)
            list.append(&p.expression);
    }
    return list;
}

QString ReportText::evaluate(const ReportValues& values, const QString& format) const {
    QString out;
    for (const Part& p : m_parts)
        out += p.isExpression ? values.formats().text(p.expression.evaluate(values), format) : p.text;
    return out;
}

QString ReportText::literal(const QString& text) {
    QString out = text;
    // "[x]" becomes "[[x]]", which the constructor turns back into "[x]".
    out.replace(QLatin1Char('['), QStringLiteral("[[")).replace(QLatin1Char(']'), QStringLiteral("]]"));
    return out;
}

/*
 * Turns the homepage and e-mail fields into addresses to open, checking e-mail text character by
 * character.
 */
#include "app/ContactLinks.h"

QUrl ContactLinks::homepage(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url = QUrl::fromUserInput(trimmed);
    if (!trimmed.contains(QStringLiteral("://")))
        url = QUrl(QStringLiteral("http://") + trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // A page is named by its host; a text read as a user name and password ("mailto:someone@...") names
    // something else.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return {};
    return url;
}

bool ContactLinks::isValidEmail(const QString& text) {
    for (const QChar c : text) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'_' || c == u'@';
        if (!allowed)
            return false;
    }
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // at <= 0 rejects text without "@" (-1) and text that starts with "@".
    if (at <= 0 || text.contains(QStringLiteral("..")))
        return false;
    const QString domain = text.mid(at + 1);
    if (domain.size() < 4 || domain.contains(QLatin1Char('@')))
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    // At least three characters must follow the first dot of the domain: "example.com" gives dot 7
    // and 8 < 9, so it passes; "example.cn" gives dot 7 and 8 < 8, so it fails.
    return dot >= 0 && dot + 1 < domain.size() - 2;
}

QUrl ContactLinks::mail(const QString& text) {
    const QString address = text.trimmed();
    if (!isValidEmail(address))
        return {};
    // The address goes unencoded after "mailto:"; the character check has limited it to letters,
    // digits and "-._@".
    return QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?subject"));
}

#pragma once

#include <QString>
#include <QUrl>

// What the company information hands to the system on a double click: a homepage only as an http or
// https address ("http://" put in front when no scheme is given), an e-mail address only when it passes
// the address check.
class ContactLinks {
public:
    // The address to open; invalid when the text is blank or names anything but a web page.
    static QUrl homepage(const QString& text);
    // The address check: letters, digits, "-", "." and "_" around one "@", no "..", a part before it and
    // a dotted part of at least four characters after it whose first dot is not among its last two.
    static bool isValidEmail(const QString& text);
    // "mailto:" for a valid address; invalid otherwise.
    static QUrl mail(const QString& text);
};

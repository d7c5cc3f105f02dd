#include "app/DecimalText.h"

#include <QString>

#include <charconv>

namespace {

constexpr qsizetype longest = 64;

char16_t unit(QChar c) {
    return c.unicode();
}

char16_t unit(char c) {
    return char16_t(uchar(c));
}

// Copies a plain decimal (digits, a leading minus, at most one point between digits) into `plain`;
// false for anything else.
template <typename Text> bool plainDecimal(const Text& text, char (&plain)[longest]) {
    const qsizetype length = text.size();
    if (length == 0 || length > longest)
        return false;
    bool point = false;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = unit(text.at(i));
        if (c >= u'0' && c <= u'9')
            plain[i] = char(c);
        else if (c == u'-' && i == 0 && length > 1)
            plain[i] = '-';
        else if (c == u'.' && !point && i > 0 && plain[i - 1] != '-' && i + 1 < length) {
            plain[i] = '.';
            point = true;
        } else
            return false;
    }
    return true;
}

// Both ways round a decimal correctly, so they give the same number.
bool readPlain(const char* plain, qsizetype length, double& value) {
    const std::from_chars_result read = std::from_chars(plain, plain + length, value);
    return read.ec == std::errc() && read.ptr == plain + length;
}

} // namespace

double DecimalText::read(QStringView text, bool* ok) {
    char plain[longest];
    double value = 0;
    if (!plainDecimal(text, plain) || !readPlain(plain, text.size(), value))
        return text.toDouble(ok);
    if (ok)
        *ok = true;
    return value;
}

double DecimalText::read(QByteArrayView text, bool* ok) {
    char plain[longest];
    double value = 0;
    if (!plainDecimal(text, plain) || !readPlain(plain, text.size(), value))
        return QString::fromUtf8(text).toDouble(ok);
    if (ok)
        *ok = true;
    return value;
}

bool DecimalText::isCanonical(QByteArrayView text) {
    char plain[longest];
    if (!plainDecimal(text, plain))
        return false;
    const qsizetype start = text.startsWith('-') ? 1 : 0;
    const qsizetype point = text.indexOf('.');
    const qsizetype integerEnd = point < 0 ? text.size() : point;
    const QByteArrayView integer = text.sliced(start, integerEnd - start);
    const QByteArrayView fraction = point < 0 ? QByteArrayView() : text.sliced(point + 1);
    if (fraction.endsWith('0'))
        return false;
    if (integer != "0") {
        // No leading zero, and fewer than 16 digits before the point (no exponent).
        if (integer.startsWith('0') || integer.size() > 15)
            return false;
        return integer.size() + fraction.size() <= 15;
    }
    // 0 itself, or 0.x: no "-0", at most three zeros after the point (no exponent), at most 15
    // significant digits.
    if (fraction.isEmpty())
        return start == 0;
    qsizetype zeros = 0;
    while (zeros < fraction.size() && fraction.at(zeros) == '0')
        ++zeros;
    return zeros <= 3 && fraction.size() - zeros <= 15;
}

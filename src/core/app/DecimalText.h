#pragma once

#include <QByteArrayView>
#include <QStringView>

// Numbers written in the C locale, as spreadsheets and CSV texts hold them, read quickly: plain
// decimals ("-1234.5") straight, anything else (exponents, blanks, signs) as QStringView::toDouble()
// reads it, with the same result either way.
class DecimalText {
public:
    static double read(QStringView text, bool* ok = nullptr);
    static double read(QByteArrayView text, bool* ok = nullptr);

    // Whether the text is a plain decimal that QString::number(read(text), 'g', 15) gives back
    // unchanged: no needless zeros, at most 15 significant digits, not written with an exponent there.
    static bool isCanonical(QByteArrayView text);
};

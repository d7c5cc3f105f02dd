#include "db/ChineseCollation.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <memory>

namespace {

QLocale chinese() {
    return QLocale(QLocale::Chinese, QLocale::China);
}

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// ICU's collator for the Chinese locale with the attributes QCollator gives it for a case-blind
// comparison (normalised input, case ignored, numbers digit by digit, punctuation not ignored), so
// that keys and collator() agree. A collator must not be used by two threads at once: each thread
// has its own.
UCollator* keyCollator() {
    thread_local const std::unique_ptr<UCollator, CollatorClose> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* opened =
            ucol_open(chinese().bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1(), &status);
        ucol_setAttribute(opened, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(opened, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(opened, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(opened, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        return std::unique_ptr<UCollator, CollatorClose>(U_SUCCESS(status) ? opened : nullptr);
    }();
    return collator.get();
}

// ICU's sort key of the text, ending with its zero byte.
QByteArray terminatedKey(const QString& text) {
    UCollator* collator = keyCollator();
    Q_ASSERT(collator);
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    QByteArray key(qMax<qsizetype>(64, text.size() * 4 + 8), Qt::Uninitialized);
    int32_t length = ucol_getSortKey(collator, source, int32_t(text.size()),
                                     reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    if (length > key.size()) {
        key.resize(length);
        length = ucol_getSortKey(collator, source, int32_t(text.size()),
                                 reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    }
    key.resize(length);
    return key;
}

} // namespace

QCollator ChineseCollation::collator() {
    QCollator collator{chinese()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QByteArray ChineseCollation::sortKey(const QString& text) {
    // The zero byte that ends ICU's key orders nothing (a key holds no other zero byte).
    return terminatedKey(text).chopped(1);
}

QByteArray ChineseCollation::prefixUpperBound(const QString& text) {
    // ICU's bound over the first level (letters, not their accents or case) for every text whose
    // letters begin with the text's.
    const QByteArray key = terminatedKey(text);
    QByteArray bound(key.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucol_getBound(
        reinterpret_cast<const uint8_t*>(key.constData()), int32_t(key.size()), UCOL_BOUND_UPPER_LONG, 1,
        reinterpret_cast<uint8_t*>(bound.data()), int32_t(bound.size()), &status);
    if (U_FAILURE(status) || length < 1 || length > bound.size())
        return QByteArray(4, '\xff'); // above every key: no bound at all
    return bound.left(length - 1);
}

QString ChineseCollation::version() {
    UVersionInfo info{};
    if (UCollator* collator = keyCollator())
        ucol_getVersion(collator, info);
    return QStringLiteral("%1.%2.%3.%4").arg(info[0]).arg(info[1]).arg(info[2]).arg(info[3]);
}

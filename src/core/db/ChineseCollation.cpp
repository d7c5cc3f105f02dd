#include "db/ChineseCollation.h"

#include <QLocale>

QCollator ChineseCollation::collator() {
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

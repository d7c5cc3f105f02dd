#include "details/DetailKind.h"

namespace {

DetailKind::Column text(const char16_t* name, bool trimmed = true) {
    return {QString::fromUtf16(name), DetailKind::Type::Text, trimmed};
}

DetailKind::Column number(const char16_t* name) {
    return {QString::fromUtf16(name), DetailKind::Type::Number, false};
}

} // namespace

const DetailKind& DetailKind::accessories() {
    // The remarks are saved as typed.
    static const DetailKind kind{QStringLiteral("t_SetREC"),
                                 {text(u"F_code"), text(u"F_name"), text(u"F_spec"), text(u"F_unit"),
                                  text(u"F_address"), number(u"F_price"), number(u"F_amount"),
                                  number(u"F_totalprice"), text(u"F_memo1", false)},
                                 QString(),
                                 QString()};
    return kind;
}

const DetailKind& DetailKind::documents() {
    static const DetailKind kind{QStringLiteral("t_fileREC"),
                                 {{QStringLiteral("F_FileDate"), Type::Date, false},
                                  text(u"F_FileType"),
                                  text(u"F_empName"),
                                  text(u"F_FileName"),
                                  text(u"F_address"),
                                  text(u"F_memo1"),
                                  text(u"F_memo2")},
                                 QStringLiteral("F_FileName"),
                                 QStringLiteral("文档名称不能为空！")};
    return kind;
}

#include "details/DetailKind.h"

namespace {

// The item a row belongs to; an edit never moves it to another.
QString link() {
    return QStringLiteral("F_mainID");
}

} // namespace

const DetailKind& DetailKind::accessories() {
    // The remarks are saved as typed.
    static const DetailKind kind{
        TableColumns(QStringLiteral("t_SetREC"), {QStringLiteral("F_memo1")}, {link()}), QString(),
        QString()};
    return kind;
}

const DetailKind& DetailKind::documents() {
    static const DetailKind kind{TableColumns(QStringLiteral("t_fileREC"), {}, {link()}),
                                 QStringLiteral("F_FileName"), QStringLiteral("文档名称不能为空！")};
    return kind;
}

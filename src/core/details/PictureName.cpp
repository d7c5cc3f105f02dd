/*
 * Checks a picture name against the characters and edges a file name may not have; e.g. "pump."
 * fails on its trailing dot and "a:b" on the colon.
 */
#include "details/PictureName.h"

bool PictureName::isUsable(const QString& name) {
    if (name.trimmed().isEmpty())
        return false;
    const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            return false;
    }
    const auto isEdge = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    return !isEdge(name.front()) && !isEdge(name.back());
}

QString PictureName::refusalText() {
    return QStringLiteral(
        "图片名称不能含有 / \\ : * ? \" < > | 等字符，也不能以点或空格开头或结尾，请更换图片名！");
}

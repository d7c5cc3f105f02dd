/*
 * Fixed display texts of the program: its title, version, banners and the exit question, which is
 * built around title() so the quoted name carries title()'s trailing blank.
 */
#pragma once

#include <QString>

// Fixed texts of the product.
namespace Product {

inline QString title() {
    return QStringLiteral("Tarnel设备管理软件 ");
}
inline QString versionText() {
    return QStringLiteral("v2.08(企业版) ");
}
inline QString companyBanner() {
    return QStringLiteral("Corvane软件");
}
inline QString applicationTitle() {
    return QStringLiteral("Tarnel设备管理软件(企业版)");
}
inline QString statusBanner() {
    return QStringLiteral("Tarnel设备管理软件(工业版)");
}
inline QString exitQuestion() {
    return QStringLiteral("真的要退出“") + title() + QStringLiteral("”软件吗？");
}

} // namespace Product

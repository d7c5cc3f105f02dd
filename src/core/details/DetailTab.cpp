/*
 * Builds the eight detail tabs once, in the order of DetailTab::Index, and hands them out by
 * index; each tab's list statement selects its table's rows for one item.
 */
#include "details/DetailTab.h"

#include <QList>

namespace {

// Turns the UTF-16 literals of one tab into QStrings; an empty literal gives the empty string that
// marks no list, grid or sheet.
DetailTab tab(DetailTab::Index index, const char16_t* navigation, const char16_t* caption,
              const char16_t* table, const char16_t* linkField, const char16_t* layout,
              const char16_t* sheet) {
    return {index,
            QString::fromUtf16(navigation),
            QString::fromUtf16(caption),
            QString::fromUtf16(table),
            QString::fromUtf16(linkField),
            QString::fromUtf16(layout),
            QString::fromUtf16(sheet)};
}

QList<DetailTab> buildTabs() {
    // The entries must follow the enum's order, because at() reads this list by position.
    return {
        tab(DetailTab::Accessories, u"附    件", u"附    件", u"t_SetREC", u"F_mainID", u"detail2",
            u"附件信息"),
        tab(DetailTab::Pictures, u"图    片", u"图    片", u"t_imageREC", u"F_mainID", u"", u""),
        tab(DetailTab::Documents, u"文    档", u"文    档", u"t_fileREC", u"F_mainID", u"detail3",
            u"文档信息"),
        tab(DetailTab::Remarks, u"备    注", u"备    注", u"", u"", u"", u""),
        tab(DetailTab::Changes, u"设备变更", u"设备变更", u"T_BGrec", u"F_setID", u"detail4",
            u"设备变更记录"),
        tab(DetailTab::Maintenance, u"设备保养", u"设备保养", u"T_BYmain", u"F_setID", u"detail5",
            u"设备保养记录"),
        tab(DetailTab::Repairs, u"设备维修", u"设备维修", u"T_WXmain", u"F_setID", u"detail6",
            u"设备维修记录"),
        tab(DetailTab::Accidents, u"事故记录", u"设备事故", u"T_SGrec", u"F_SETid", u"detail7", u"事故记录"),
    };
}

} // namespace

QString DetailTab::statement() const {
    if (!hasList())
        return {};
    // For the changes tab this gives select * from T_BGrec where F_setID = ? order by F_ID.
    return QStringLiteral("select * from %1 where %2 = ? order by F_ID").arg(table, linkField);
}

const DetailTab& DetailTab::at(int index) {
    static const QList<DetailTab> tabs = buildTabs();
    return tabs[index >= 0 && index < Count ? index : 0];
}

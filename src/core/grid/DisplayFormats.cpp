/*
 * Sets each column's display format and caption from its lower-cased field name, using the
 * session's formats and settings.
 */
#include "grid/DisplayFormats.h"

#include "app/Session.h"

#include <array>

namespace {

bool containsAny(const QString& text, std::initializer_list<const char16_t*> parts) {
    for (const char16_t* part : parts) {
        if (text.contains(QString::fromUtf16(part)))
            return true;
    }
    return false;
}

// The custom fields in the order of their captions in the settings list (entry 1 = zf1).
constexpr std::array<const char16_t*, 11> customFields = {u"zf1", u"zf2", u"zf3", u"zf4", u"zf5", u"sz1",
                                                          u"sz2", u"sz3", u"rq1", u"rq2", u"rq3"};

} // namespace

GridColumns applyDisplayFormats(GridColumns columns, const Session& session) {
    for (GridColumn& column : columns) {
        const QString name = column.field.toLower();
        // Later rules override earlier ones: "f_totalprice" first gets format C for "price", then
        // B; a field containing both "price" and "amount" ends with A.
        if (name.contains(QStringLiteral("price")))
            column.displayFormat = session.formatC();
        if (containsAny(name, {u"_totalprice", u"originvalue", u"_otherprice"}))
            column.displayFormat = session.formatB();
        if (name.contains(QStringLiteral("amount")))
            column.displayFormat = session.formatA();
        // Each custom field maps to the settings entry one past its index, e.g. "rq3" at index 10
        // reads entry 11.
        for (int k = 0; k < static_cast<int>(customFields.size()); ++k) {
            if (name.contains(QString::fromUtf16(customFields[k])))
                column.caption = session.setting(k + 1);
        }
    }
    return columns;
}

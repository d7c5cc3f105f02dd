/*
 * Maps enum values to their XML names and back through small lists of pairs. Each list is built
 * once, on first use. nameOf and valueOf search a list in order, the first by value and the second
 * by name ignoring case. Borders are a bit set written as letters taken from one four-letter
 * string whose positions match the side flags.
 */
#include "report/ReportXmlNames.h"

#include <QList>
#include <QPair>

namespace {

// An ordered list rather than a map, so the same list can be searched in either direction.
template <typename T> using Names = QList<QPair<T, QString>>;

const Names<ReportBand::Type>& bandTypes() {
    using T = ReportBand::Type;
    static const Names<T> names{
        {T::ReportTitle, QStringLiteral("reportTitle")},   {T::PageHeader, QStringLiteral("pageHeader")},
        {T::ColumnHeader, QStringLiteral("columnHeader")}, {T::GroupHeader, QStringLiteral("groupHeader")},
        {T::MasterData, QStringLiteral("masterData")},     {T::DetailHeader, QStringLiteral("detailHeader")},
        {T::DetailData, QStringLiteral("detailData")},     {T::DetailFooter, QStringLiteral("detailFooter")},
        {T::GroupFooter, QStringLiteral("groupFooter")},   {T::Summary, QStringLiteral("summary")},
        {T::PageFooter, QStringLiteral("pageFooter")},
    };
    return names;
}

const Names<ReportObject::Kind>& objectKinds() {
    using K = ReportObject::Kind;
    static const Names<K> names{
        {K::Text, QStringLiteral("text")},           {K::Line, QStringLiteral("line")},
        {K::Rectangle, QStringLiteral("rectangle")}, {K::Picture, QStringLiteral("picture")},
        {K::Barcode, QStringLiteral("barcode")},     {K::Chart, QStringLiteral("chart")},
    };
    return names;
}

const Names<ReportObject::Symbology>& symbologies() {
    using S = ReportObject::Symbology;
    static const Names<S> names{{S::Code128, QStringLiteral("code128")}, {S::QrCode, QStringLiteral("qr")}};
    return names;
}

const Names<Qt::Alignment>& horizontals() {
    static const Names<Qt::Alignment> names{{Qt::AlignLeft, QStringLiteral("left")},
                                            {Qt::AlignHCenter, QStringLiteral("center")},
                                            {Qt::AlignRight, QStringLiteral("right")},
                                            {Qt::AlignJustify, QStringLiteral("justify")}};
    return names;
}

const Names<Qt::Alignment>& verticals() {
    static const Names<Qt::Alignment> names{{Qt::AlignTop, QStringLiteral("top")},
                                            {Qt::AlignVCenter, QStringLiteral("center")},
                                            {Qt::AlignBottom, QStringLiteral("bottom")}};
    return names;
}

// A value that is not in the list gives an empty name.
template <typename T> QString nameOf(const Names<T>& names, T value) {
    for (const auto& [v, name] : names) {
        if (v == value)
            return name;
    }
    return {};
}

// Names match in any letter case, so "MasterData" reads as masterData. An unknown name gives no
// value.
template <typename T> std::optional<T> valueOf(const Names<T>& names, const QString& name) {
    for (const auto& [v, n] : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

// Position i of borderLetters names the side in borderSides[i].
const QString borderLetters = QStringLiteral("ltrb");
const int borderSides[] = {ReportObject::Left, ReportObject::Top, ReportObject::Right, ReportObject::Bottom};

} // namespace

namespace ReportXmlNames {

QString bandType(ReportBand::Type type) {
    return nameOf(bandTypes(), type);
}
std::optional<ReportBand::Type> bandType(const QString& name) {
    return valueOf(bandTypes(), name);
}
QString objectKind(ReportObject::Kind kind) {
    return nameOf(objectKinds(), kind);
}
std::optional<ReportObject::Kind> objectKind(const QString& name) {
    return valueOf(objectKinds(), name);
}
QString symbology(ReportObject::Symbology value) {
    return nameOf(symbologies(), value);
}
std::optional<ReportObject::Symbology> symbology(const QString& name) {
    return valueOf(symbologies(), name);
}
QString horizontal(Qt::Alignment alignment) {
    // Only the horizontal bits are looked up: AlignLeft | AlignVCenter gives "left". A combination
    // that is not in the list gives an empty name.
    return nameOf(horizontals(), alignment & Qt::AlignHorizontal_Mask);
}
QString vertical(Qt::Alignment alignment) {
    // "center" also names AlignHCenter; which one is meant depends on the function called.
    return nameOf(verticals(), alignment & Qt::AlignVertical_Mask);
}
std::optional<Qt::Alignment> horizontal(const QString& name) {
    return valueOf(horizontals(), name);
}
std::optional<Qt::Alignment> vertical(const QString& name) {
    return valueOf(verticals(), name);
}

QString borders(int sides) {
    QString letters;
    // Letters always come in l, t, r, b order: Left | Bottom gives "lb", and no sides gives an
    // empty string.
    for (int i = 0; i < 4; ++i) {
        if (sides & borderSides[i])
            letters += borderLetters[i];
    }
    return letters;
}

// Letters may come in any order and case and may repeat: "TL" gives Top | Left. An empty string
// gives 0, and any other letter gives no value.
std::optional<int> borders(const QString& letters) {
    int sides = 0;
    for (const QChar c : letters) {
        const qsizetype i = borderLetters.indexOf(c.toLower());
        if (i < 0)
            return std::nullopt;
        sides |= borderSides[i];
    }
    return sides;
}

} // namespace ReportXmlNames

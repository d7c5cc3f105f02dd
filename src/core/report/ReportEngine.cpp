/*
 * Turns a compiled report template into pages of painter primitives, reading dataset rows while it
 * lays the bands out. setTemplate compiles the template into band, object and accumulator lists
 * indexed by band position. prepare then resets the run state, reads chart rows, opens the first
 * page and walks the master rows in runMaster. runMaster opens and closes groups, places each row
 * and recurses through runDetails. placeBand renders a band, moves the page cursor and breaks
 * pages through newPage, which runs finishPage and then startPage. Every error goes through fail,
 * which keeps the first message, and each stage stops once m_error is set.
 */
#include "report/ReportEngine.h"

#include "db/Database.h"

#include <QTime>

#include <cmath>

namespace {

// Tolerance in millimetres for position and fit comparisons, so a band that ends exactly at the
// limit is not pushed to the next page by rounding.
constexpr double Epsilon = 0.001;
// keepGoing calls the progress callback only when the row count is a multiple of this, e.g. at
// rows 200, 400 and so on.
constexpr int ProgressEvery = 200; // rows
// Accumulator reset scopes that cannot collide with band indices, which are 0 or more.
constexpr int EveryPage = -2;
constexpr int Never = -1;

// Gives error messages a placeholder name for a band whose name is empty.
QString bandName(const ReportBand& band) {
    return band.name.isEmpty() ? QStringLiteral("(未命名)") : band.name;
}

// Group keys match when both are null or both non-null and their plain formatted text is equal, so
// values of different types match when they format the same.
bool sameKey(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && ReportValueFormat::plain(a) == ReportValueFormat::plain(b);
}

} // namespace

// Today defaults to the current date; setToday overrides it for [Date].
ReportEngine::ReportEngine(Database& db) : m_db(db), m_today(QDate::currentDate()) {}

ReportEngine::~ReportEngine() = default;

void ReportEngine::bind(const ReportDataBinding& binding) {
    // Names are stored lower-case, and a later binding with the same name replaces the earlier
    // one.
    m_bindings.insert(binding.name.toLower(), binding);
}

void ReportEngine::setVariable(const QString& name, const QVariant& value) {
    m_variables.insert(name.toLower(), value);
}

// Keeps only the first error, so later follow-on failures do not hide the cause; returns false so
// callers can write `return fail(...)`.
bool ReportEngine::fail(const QString& text) {
    if (m_error.isEmpty())
        m_error = text;
    return false;
}

// Compiled bands and objects hold pointers into m_template's lists, so the template is copied here
// and compiled again on every change. The error is cleared first so an old message does not mask
// the new result.
bool ReportEngine::setTemplate(const ReportTemplate& report) {
    m_template = report;
    m_error.clear();
    return compile();
}

// Case-insensitive, first match wins; an empty name never matches, so an unset parent resolves to
// -1.
int ReportEngine::findBand(const QString& name) const {
    for (int i = 0; i < m_bands.size(); ++i) {
        if (!name.isEmpty() && m_bands[i].source->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ReportEngine::findBand(ReportBand::Type type) const {
    for (int i = 0; i < m_bands.size(); ++i) {
        if (m_bands[i].source->type == type)
            return i;
    }
    return -1;
}

// Builds m_bands in template order, so a band's index equals its position in m_template.bands. The
// first loop creates every entry, then a second pass links bands by name, so a band may refer to
// one listed after it.
bool ReportEngine::compile() {
    m_bands.clear();
    m_groups.clear();
    m_accumulators.clear();
    const QString title = m_template.title.isEmpty() ? QStringLiteral("报表") : m_template.title;
    const auto refuse = [&](const ReportBand& band, const QString& text) {
        return fail(QStringLiteral("报表模板“%1”的报表带“%2”：%3").arg(title, bandName(band), text));
    };
    for (const ReportBand& band : std::as_const(m_template.bands)) {
        CompiledBand compiled;
        compiled.source = &band;
        m_bands.append(compiled);
    }
    // Only one master data band is allowed, because findBand(MasterData) returns just the first.
    if (std::count_if(m_template.bands.cbegin(), m_template.bands.cend(),
                      [](const ReportBand& b) { return b.type == ReportBand::Type::MasterData; }) > 1)
        return fail(QStringLiteral("报表模板“%1”有多个主数据带。").arg(title));
    const int master = findBand(ReportBand::Type::MasterData);
    for (int i = 0; i < m_bands.size(); ++i) {
        CompiledBand& band = m_bands[i];
        const ReportBand& src = *band.source;
        using T = ReportBand::Type;
        if (src.isDataBand() && src.dataSet.isEmpty())
            return refuse(src, QStringLiteral("数据带没有指定数据集"));
        if (src.height < 0)
            return refuse(src, QStringLiteral("高度不能为负"));
        switch (src.type) {
        case T::DetailData: {
            // A detail band without a parent hangs under the master. Naming itself is refused so
            // runDetails cannot recurse into the same band forever.
            const int parent = src.parent.isEmpty() ? master : findBand(src.parent);
            if (parent < 0 || !m_bands[parent].source->isDataBand() || parent == i)
                return refuse(src, QStringLiteral("明细数据带的上级“%1”不是数据带").arg(src.parent));
            m_bands[parent].details.append(i);
            break;
        }
        case T::DetailHeader:
        case T::DetailFooter: {
            const int parent = findBand(src.parent);
            if (parent < 0 || m_bands[parent].source->type != T::DetailData)
                return refuse(src, QStringLiteral("所属的明细数据带“%1”不存在").arg(src.parent));
            (src.type == T::DetailHeader ? m_bands[parent].header : m_bands[parent].footer) = i;
            break;
        }
        case T::GroupHeader:
            // Groups are kept in template order, which fixes their nesting: the first group header
            // is the outermost. Their conditions are evaluated per master row, hence the master
            // requirement.
            band.condition = ReportExpression(src.condition);
            if (src.condition.trimmed().isEmpty())
                return refuse(src, QStringLiteral("分组没有条件"));
            if (!band.condition.isValid())
                return refuse(src, band.condition.errorText());
            if (master < 0)
                return refuse(src, QStringLiteral("分组需要主数据带"));
            m_groups.append(i);
            break;
        case T::GroupFooter: {
            const int parent = findBand(src.parent);
            if (parent < 0 || m_bands[parent].source->type != T::GroupHeader)
                return refuse(src, QStringLiteral("所属的分组头“%1”不存在").arg(src.parent));
            m_bands[parent].footer = i;
            break;
        }
        default:
            break;
        }
    }
    // Object texts compile after all bands are linked. Accumulator ids are then handed out in band
    // order, then object order.
    for (int i = 0; i < m_bands.size(); ++i) {
        CompiledBand& band = m_bands[i];
        for (const ReportObject& object : band.source->objects) {
            CompiledObject compiled;
            compiled.source = &object;
            if (object.kind == ReportObject::Kind::Text)
                compiled.metrics = std::make_shared<ReportTextMetrics>(object.font);
            if ((object.kind == ReportObject::Kind::Text || object.kind == ReportObject::Kind::Barcode ||
                 object.kind == ReportObject::Kind::Picture || object.kind == ReportObject::Kind::Chart) &&
                !compileText(band, i, compiled, object.text))
                return false;
            band.objects.append(compiled);
        }
    }
    return true;
}

// Gives each expression an aggregate base equal to the number of accumulators so far, so its n-th
// aggregate has id base+n. For example, a first text with two aggregates uses ids 0 and 1, and the
// next expression starts at 2.
bool ReportEngine::compileText(CompiledBand& band, int bandIndex, CompiledObject& object,
                               const QString& text) {
    const ReportBand& src = *band.source;
    const QString title = m_template.title.isEmpty() ? QStringLiteral("报表") : m_template.title;
    const QString where = QStringLiteral("报表模板“%1”的报表带“%2”中的对象“%3”：")
                              .arg(title, bandName(src), object.source->name);
    object.text = ReportText(text);
    if (!object.text.isValid())
        return fail(where + object.text.errorText());
    using T = ReportBand::Type;
    for (ReportExpression* expression : object.text.expressions()) {
        expression->setAggregateBase(static_cast<int>(m_accumulators.size()));
        for (const ReportExpression::Aggregate& definition : expression->aggregates()) {
            Accumulator a;
            a.definition = definition;
            a.base = expression->aggregateBase();
            // Feed band: a named band must be a data band; a detail header or footer sums its
            // detail band, and a detail band sums itself. Anything else sums the master, which is
            // -1 when there is no master, so it is never fed.
            if (!definition.band.isEmpty()) {
                a.feed = findBand(definition.band);
                if (a.feed < 0 || !m_bands[a.feed].source->isDataBand())
                    return fail(where + QStringLiteral("“%1”不是数据带").arg(definition.band));
            } else if (src.type == T::DetailHeader || src.type == T::DetailFooter) {
                a.feed = findBand(src.parent);
            } else if (src.type == T::DetailData) {
                a.feed = bandIndex;
            } else {
                a.feed = findBand(T::MasterData);
            }
            // Reset scope: a group header resets itself, and its footer resets with the header it
            // names. Detail headers and footers reset with their detail band, page bands with each
            // page, and all others only when prepare starts.
            switch (src.type) {
            case T::GroupHeader:
                a.resetBand = bandIndex;
                break;
            case T::GroupFooter:
            case T::DetailHeader:
            case T::DetailFooter:
                a.resetBand = findBand(src.parent);
                break;
            case T::PageHeader:
            case T::PageFooter:
                a.resetBand = EveryPage;
                break;
            default:
                a.resetBand = Never;
                break;
            }
            m_accumulators.append(a);
        }
    }
    return true;
}

// Reads the current row of an open cursor by lower-case dataset name; a dataset that is not open
// gives a null value.
QVariant ReportEngine::field(const QString& dataSet, const QString& name) const {
    const ReportDataCursor* cursor = m_open.value(dataSet.toLower());
    return cursor ? cursor->value(name) : QVariant();
}

// Built-in names are checked first, so a user variable called page, line, date, time or totalpages
// is never returned.
QVariant ReportEngine::variable(const QString& name) const {
    const QString key = name.toLower();
    if (key == QLatin1String("page"))
        return m_pageNumber;
    // The total is unknown while pages are still being laid out, so this yields the primitive's
    // page-count mark instead of a number.
    if (key == QLatin1String("totalpages"))
        return QString(ReportPrimitive::pageCountMark());
    if (key == QLatin1String("line"))
        return m_currentLine;
    if (key == QLatin1String("date"))
        return m_today;
    if (key == QLatin1String("time"))
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    return m_variables.value(key);
}

// Ids come from compileText's base+n numbering; an out-of-range id gives null.
QVariant ReportEngine::aggregate(int id) const {
    if (id < 0 || id >= m_accumulators.size())
        return {};
    const Accumulator& a = m_accumulators.at(id);
    switch (a.definition.function) {
    case ReportExpression::AggregateFunction::Sum:
        return a.sum;
    case ReportExpression::AggregateFunction::Count:
        return a.count;
    case ReportExpression::AggregateFunction::Avg:
        // For example, a sum of 10 over 4 numeric values gives 2.5; with no numeric values it
        // gives 0.0 rather than dividing by zero.
        return a.count > 0 ? QVariant(a.sum / a.count) : QVariant(0.0);
    case ReportExpression::AggregateFunction::Min:
        return a.minimum;
    case ReportExpression::AggregateFunction::Max:
        return a.maximum;
    }
    return {};
}

void ReportEngine::resetAccumulators(int resetBand) {
    for (Accumulator& a : m_accumulators) {
        if (a.resetBand == resetBand) {
            a.sum = 0;
            a.count = 0;
            a.minimum = QVariant();
            a.maximum = QVariant();
        }
    }
}

// Skipped while measuring, so keep-together measuring does not count a row twice.
void ReportEngine::feedAccumulators(int band) {
    if (m_measuring)
        return;
    for (Accumulator& a : m_accumulators) {
        if (a.feed != band)
            continue;
        // An aggregate without an argument counts every placed row.
        if (!a.definition.argument) {
            ++a.count;
            continue;
        }
        const QVariant value = ReportExpression::evaluate(*a.definition.argument, *this, a.base);
        // Null values are ignored. Non-numeric values add nothing to sum or count but still take
        // part in min and max.
        if (value.isNull())
            continue;
        bool number = false;
        const double x = ReportExpression::toNumber(value, &number);
        if (number) {
            a.sum += x;
            ++a.count;
        }
        // Compares numerically when both sides convert to numbers and by string otherwise. For
        // example, 9 is less than 10, but a text value against 10 compares as strings.
        const auto less = [&](const QVariant& l, const QVariant& r) {
            bool ln = false;
            bool rn = false;
            const double lx = ReportExpression::toNumber(l, &ln);
            const double rx = ReportExpression::toNumber(r, &rn);
            return ln && rn ? lx < rx : l.toString() < r.toString();
        };
        if (a.minimum.isNull() || less(value, a.minimum))
            a.minimum = number ? QVariant(x) : value;
        if (a.maximum.isNull() || less(a.maximum, value))
            a.maximum = number ? QVariant(x) : value;
    }
}

// Evaluates each object against the current rows and lays it out at band-relative positions. It
// also sets m_currentLine so [Line] gives this band's row number.
ReportEngine::Rendered ReportEngine::render(const CompiledBand& band) const {
    struct Placed {
        ReportPrimitive primitive;
        double grow = 0;
    };
    m_currentLine = band.line;
    QList<Placed> placed;
    placed.reserve(band.objects.size());
    for (const CompiledObject& object : band.objects) {
        const ReportObject& o = *object.source;
        Placed p;
        ReportPrimitive& item = p.primitive;
        item.rect = o.rect;
        item.textColor = o.textColor;
        item.fillColor = o.fillColor;
        item.lineWidth = o.lineWidth;
        switch (o.kind) {
        case ReportObject::Kind::Text: {
            item.kind = ReportPrimitive::Kind::Text;
            item.font = o.font;
            item.alignment = static_cast<int>(o.alignment);
            item.borders = o.borders;
            const ReportTextMetrics& metrics = *object.metrics;
            const QString text = object.text.evaluate(*this, o.format);
            // Wraps the text inside the object's width minus the horizontal padding on both sides.
            item.lines =
                metrics.lines(text, o.rect.width() - 2 * ReportTextMetrics::HorizontalPadding, o.wordWrap);
            const double lineHeight = metrics.lineHeight();
            const double needed = item.lines.size() * lineHeight + 2 * ReportTextMetrics::VerticalPadding;
            if (o.canGrow && needed > o.rect.height()) {
                p.grow = needed - o.rect.height();
            } else if (!o.canGrow && item.lines.size() > 1) {
                // Fixed-height text keeps only the lines that fit, and always at least one. For
                // example, height 10, padding 1 and line height 4 give floor(8.001/4) = 2 lines.
                const int fit = std::max(
                    1,
                    static_cast<int>(std::floor(
                        (o.rect.height() - 2 * ReportTextMetrics::VerticalPadding + Epsilon) / lineHeight)));
                if (item.lines.size() > fit)
                    item.lines = item.lines.mid(0, fit);
            }
            break;
        }
        case ReportObject::Kind::Line:
            item.kind = ReportPrimitive::Kind::Line;
            break;
        case ReportObject::Kind::Rectangle:
            item.kind = ReportPrimitive::Kind::Rectangle;
            break;
        case ReportObject::Kind::Picture:
            item.kind = ReportPrimitive::Kind::Picture;
            item.image = o.image;
            item.keepAspectRatio = o.keepAspectRatio;
            // A picture file is looked up only when the object has an expression and a resolver is
            // set; otherwise only the static image is used.
            if (!o.text.isEmpty() && m_pictureFiles)
                item.source = m_pictureFiles(object.text.evaluate(*this, QString()));
            break;
        case ReportObject::Kind::Barcode:
            item.kind = ReportPrimitive::Kind::Barcode;
            item.symbology = static_cast<int>(o.symbology);
            item.source = object.text.evaluate(*this, QString());
            break;
        case ReportObject::Kind::Chart:
            item.kind = ReportPrimitive::Kind::Chart;
            item.font = o.font;
            item.source = object.text.evaluate(*this, QString());
            // Slices were read by readCharts before layout started.
            for (const PieSlices::Slice& slice : object.slices) {
                item.lines.append(slice.label);
                item.values.append(slice.value);
            }
            break;
        }
        placed.append(p);
    }
    // Objects below a growing text move down with it.
    Rendered rendered;
    rendered.height = band.source->height;
    // An object whose top is at or below a growing text's bottom moves down by that growth. With
    // several such texts it takes the largest growth, not the sum. For example, a text at 0–5
    // growing by 3 moves a box at 6 to 9.
    QList<double> shifts(placed.size(), 0.0);
    for (int g = 0; g < placed.size(); ++g) {
        if (placed[g].grow <= 0)
            continue;
        const double bottom = placed[g].primitive.rect.bottom();
        for (int o = 0; o < placed.size(); ++o) {
            if (o != g && placed[o].primitive.rect.top() >= bottom - Epsilon)
                shifts[o] = std::max(shifts[o], placed[g].grow);
        }
    }
    rendered.items.reserve(placed.size());
    for (int i = 0; i < placed.size(); ++i) {
        ReportPrimitive item = placed[i].primitive;
        item.rect.translate(0, shifts[i]);
        item.rect.setHeight(item.rect.height() + placed[i].grow);
        // The band is at least its stated height and grows to the lowest object bottom.
        rendered.height = std::max(rendered.height, item.rect.bottom());
        rendered.items.append(item);
    }
    return rendered;
}

// Space is reserved for the page footer's stated height whether or not it prints on this page. For
// example, 297 − 10 margin − 15 footer = 272.
double ReportEngine::bottomLimit() const {
    const int footer = findBand(ReportBand::Type::PageFooter);
    return m_template.paperHeight - m_template.bottomMargin -
           (footer >= 0 ? m_bands[footer].source->height : 0);
}

// Moves band-relative rectangles to page positions.
void ReportEngine::emitRendered(const Rendered& rendered, double x, double y) {
    for (ReportPrimitive item : rendered.items) {
        item.rect.translate(x, y);
        m_page.append(item);
    }
}

// Ends an open row of columns by moving below its tallest cell.
void ReportEngine::closeColumns() {
    if (m_column > 0) {
        m_y = m_rowTop + m_rowHeight;
        m_column = 0;
    }
}

// While measuring, only the height is added and nothing is emitted. Any recorded error or a
// missing band (-1) places nothing.
void ReportEngine::placeBand(int index, bool fitCheck) {
    if (index < 0 || !m_error.isEmpty())
        return;
    const CompiledBand& band = m_bands[index];
    const ReportBand& src = *band.source;
    if (m_measuring) {
        m_measured += render(band).height;
        return;
    }
    const bool columns = src.isDataBand() && src.columns > 1;
    if (!columns)
        closeColumns();
    // Without a set width, columns share the printable width. For example, 190 mm with 3 columns
    // and a 5 mm gap gives (190 − 10)/3 = 60 mm each.
    const double columnWidth =
        src.columnWidth > 0 ? src.columnWidth
                            : (m_template.printableWidth() - (src.columns - 1) * src.columnGap) / src.columns;
    Rendered rendered = render(band);
    // Later cells of a column row share the row's top and are not fit-checked; the row closes once
    // every column is filled.
    if (columns && m_column > 0) {
        emitRendered(rendered, m_template.leftMargin + m_column * (columnWidth + src.columnGap), m_rowTop);
        m_rowHeight = std::max(m_rowHeight, rendered.height);
        if (++m_column >= src.columns)
            closeColumns();
        return;
    }
    // A break happens only if the page already has content, so a band taller than a page is placed
    // alone on it. The band is rendered again after the break because page number and page totals
    // have changed.
    if (fitCheck && m_pageHasContent && m_y + rendered.height > bottomLimit() + Epsilon) {
        if (!newPage())
            return;
        rendered = render(band);
    }
    emitRendered(rendered, m_template.leftMargin, m_y);
    if (columns) {
        m_rowTop = m_y;
        m_rowHeight = rendered.height;
        m_column = 1;
        if (m_column >= src.columns)
            closeColumns();
    } else {
        m_y += rendered.height;
    }
    // Bands placed with fitCheck false (page furniture) do not count as content, so the first data
    // band never forces a break on an empty page.
    if (fitCheck)
        m_pageHasContent = true;
}

// Page totals reset before the headers print. Title, page header, column header and reprinted open
// group headers follow in that order, all without a fit check. Reprinted group headers do not
// reset their accumulators, so group totals run on across the break.
void ReportEngine::startPage() {
    m_page.clear();
    ++m_pageNumber;
    m_y = m_template.topMargin;
    m_column = 0;
    m_pageHasContent = false;
    resetAccumulators(EveryPage);
    if (m_pageNumber == 1)
        placeBand(findBand(ReportBand::Type::ReportTitle), false);
    const int header = findBand(ReportBand::Type::PageHeader);
    if (header >= 0 && (m_pageNumber > 1 || m_bands[header].source->printOnFirstPage))
        placeBand(header, false);
    const int columnHeader = findBand(ReportBand::Type::ColumnHeader);
    if (columnHeader >= 0 && (m_pageNumber == 1 || m_bands[columnHeader].source->reprintOnNewPage))
        placeBand(columnHeader, false);
    if (m_pageNumber > 1) {
        for (int group : std::as_const(m_openGroups)) {
            if (m_bands[group].source->reprintOnNewPage)
                placeBand(group, false);
        }
    }
    closeColumns();
}

// The footer sits at its stated height above the bottom margin whatever m_y is. It is skipped on
// page 1 unless printOnFirstPage is set, and on the last page unless printOnLastPage is set.
bool ReportEngine::finishPage(bool last) {
    closeColumns();
    const int footer = findBand(ReportBand::Type::PageFooter);
    if (footer >= 0) {
        const ReportBand& src = *m_bands[footer].source;
        if ((m_pageNumber > 1 || src.printOnFirstPage) && (!last || src.printOnLastPage)) {
            const Rendered rendered = render(m_bands[footer]);
            emitRendered(rendered, m_template.leftMargin,
                         m_template.paperHeight - m_template.bottomMargin - src.height);
        }
    }
    if (!m_prepared->addPage(m_page))
        return fail(m_prepared->errorText());
    m_page.clear();
    return true;
}

bool ReportEngine::newPage() {
    if (!finishPage(false))
        return false;
    startPage();
    return m_error.isEmpty();
}

// Counts only rows that increment m_rows, which are master and chart rows, not detail rows. A
// false answer from the callback sets the cancel flag that prepare reports.
bool ReportEngine::keepGoing() {
    if (!m_error.isEmpty())
        return false;
    if (m_progress && m_rows % ProgressEvery == 0 && !m_progress(m_rows, m_prepared->pageCount())) {
        m_cancelled = true;
        return false;
    }
    return true;
}

// Closes groups from the innermost down to index `from`, printing each footer and dropping it from
// the reprint list; a group without a footer prints nothing.
void ReportEngine::closeGroups(int from) {
    for (int i = static_cast<int>(m_groups.size()) - 1; i >= from; --i) {
        const int group = m_groups[i];
        placeBand(m_bands[group].footer);
        m_openGroups.removeAll(group);
    }
}

// Runs the row and its details in measuring mode to get their total height without emitting. The
// detail queries therefore run once here and again when the row is placed.
double ReportEngine::measureRowWithDetails(int dataBand) {
    m_measuring = true;
    m_measured = 0;
    placeBand(dataBand);
    runDetails(dataBand, 1);
    m_measuring = false;
    return m_measured;
}

bool ReportEngine::readCharts() {
    for (CompiledBand& band : m_bands) {
        for (CompiledObject& object : band.objects) {
            const ReportObject& o = *object.source;
            if (o.kind != ReportObject::Kind::Chart)
                continue;
            const QString key = o.dataSet.toLower();
            if (!m_bindings.contains(key))
                return fail(QStringLiteral("报表使用的数据集“%1”没有绑定数据。").arg(o.dataSet));
            Database* db = connection(0);
            if (!db)
                return false;
            ReportDataCursor cursor(*db, m_bindings.value(key));
            if (!cursor.open())
                return fail(cursor.errorText());
            PieSlices slices(o.maxSlices);
            while (cursor.next()) {
                ++m_rows;
                if (!keepGoing())
                    return false;
                slices.add(ReportValueFormat::plain(cursor.value(o.labelField)),
                           cursor.value(o.valueField).toDouble());
            }
            if (!cursor.errorText().isEmpty())
                return fail(cursor.errorText());
            object.slices = slices.slices();
        }
    }
    return true;
}

// Registers the cursor in m_open so field() sees its rows, and removes it before returning because
// the cursor is local.
bool ReportEngine::runMaster(int masterIndex) {
    CompiledBand& master = m_bands[masterIndex];
    const ReportBand& src = *master.source;
    const QString key = src.dataSet.toLower();
    if (!m_bindings.contains(key))
        return fail(QStringLiteral("报表使用的数据集“%1”没有绑定数据。").arg(src.dataSet));
    Database* db = connection(0);
    if (!db)
        return false;
    ReportDataCursor cursor(*db, m_bindings.value(key));
    if (!cursor.open())
        return fail(cursor.errorText());
    m_open.insert(key, &cursor);
    QVariantList keys;
    bool first = true;
    while (cursor.next()) {
        ++m_rows;
        if (!keepGoing())
            break;
        QVariantList newKeys;
        for (int group : std::as_const(m_groups))
            newKeys.append(m_bands[group].condition.evaluate(*this));
        // The first row opens every group; on later rows `changed` is the outermost group whose
        // key differs, and -1 when none does.
        int changed = first && !m_groups.isEmpty() ? 0 : -1;
        for (int i = 0; !first && i < newKeys.size(); ++i) {
            if (!sameKey(newKeys[i], keys[i])) {
                changed = i;
                break;
            }
        }
        // Groups from `changed` inward close and reopen. For example, keys (N,A) to (N,B) cycle
        // only the inner group, while (N,B) to (S,B) cycle both even though the inner key is the
        // same. Footers print with the cursor's showPrevious switched on, and it is switched off
        // before the new headers print.
        if (changed >= 0) {
            if (!first) {
                cursor.showPrevious(true);
                closeGroups(changed);
                cursor.showPrevious(false);
            }
            for (int i = changed; i < m_groups.size(); ++i) {
                const int group = m_groups[i];
                if (m_bands[group].source->startNewPage && m_pageHasContent && !newPage())
                    break;
                // Reset comes before the header, so the group's totals cover only its own rows.
                resetAccumulators(group);
                placeBand(group);
                m_openGroups.append(group);
            }
            keys = newKeys;
        }
        first = false;
        ++master.line;
        if (src.startNewPage && m_pageHasContent) {
            if (!newPage())
                break;
        } else if (src.keepTogether && !master.details.isEmpty() && m_pageHasContent) {
            const double height = measureRowWithDetails(masterIndex);
            if (m_y + height > bottomLimit() + Epsilon && height <= bottomLimit() - m_template.topMargin &&
                !newPage())
                break;
        }
        placeBand(masterIndex);
        feedAccumulators(masterIndex);
        runDetails(masterIndex, 1);
        if (!m_error.isEmpty())
            break;
    }
    // A cursor error counts only when nothing else failed and the run was not cancelled. Groups
    // close only if at least one row was read.
    if (m_error.isEmpty() && !m_cancelled && !cursor.errorText().isEmpty())
        fail(cursor.errorText());
    if (m_error.isEmpty() && !m_cancelled && !first)
        closeGroups(0);
    m_open.remove(key);
    return m_error.isEmpty() && !m_cancelled;
}

// For each detail band in order, opens its dataset filtered by the current key of its master
// dataset, which an enclosing band must have open. A dataset already open under the same name is
// saved and restored afterwards, so nesting the same dataset works.
bool ReportEngine::runDetails(int dataBand, int depth) {
    for (int detail : std::as_const(m_bands[dataBand].details)) {
        CompiledBand& band = m_bands[detail];
        const QString key = band.source->dataSet.toLower();
        if (!m_bindings.contains(key))
            return fail(QStringLiteral("报表使用的数据集“%1”没有绑定数据。").arg(band.source->dataSet));
        const ReportDataBinding binding = m_bindings.value(key);
        const ReportDataCursor* master = m_open.value(binding.masterDataSet.toLower());
        if (!master)
            return fail(QStringLiteral("数据集“%1”的主数据集“%2”没有在上级数据带中打印。")
                            .arg(binding.name, binding.masterDataSet));
        // Each nesting depth reads on its own connection, because the outer cursors are still
        // streaming.
        Database* db = connection(depth);
        if (!db)
            return false;
        ReportDataCursor cursor(*db, binding);
        if (!cursor.open(master->value(binding.masterKeyField)))
            return fail(cursor.errorText());
        ReportDataCursor* outer = m_open.value(key);
        m_open.insert(key, &cursor);
        int rows = 0;
        const int savedLine = band.line;
        // Line numbering restarts for each parent row, and the saved counter is restored after
        // measuring.
        band.line = 0;
        while (m_error.isEmpty() && cursor.next()) {
            // The header prints before the first row only, after the detail totals reset; while
            // measuring the reset is skipped so running totals survive. With no rows, neither
            // header nor footer prints.
            if (rows == 0) {
                if (!m_measuring)
                    resetAccumulators(detail);
                placeBand(band.header);
            }
            ++rows;
            ++band.line;
            placeBand(detail);
            feedAccumulators(detail);
            // The nested result is not checked here; a failure sets m_error, which ends this loop.
            runDetails(detail, depth + 1);
        }
        if (m_error.isEmpty() && !cursor.errorText().isEmpty())
            fail(cursor.errorText());
        if (rows > 0)
            placeBand(band.footer);
        if (m_measuring)
            band.line = savedLine;
        if (outer)
            m_open.insert(key, outer);
        else
            m_open.remove(key);
        if (!m_error.isEmpty())
            return false;
    }
    return true;
}

// A local database serves every depth. On a server, one connection per depth is opened on first
// use and kept for later rows. A failed open records the error and returns null, and the next call
// tries again.
Database* ReportEngine::connection(int depth) {
    if (!m_db.isServer())
        return &m_db;
    // For example, depth 2 on an empty list adds three empty slots.
    while (static_cast<int>(m_connections.size()) <= depth)
        m_connections.push_back(nullptr);
    std::unique_ptr<Database>& db = m_connections[depth];
    if (!db) {
        db = std::make_unique<Database>();
        if (!db->open(m_db.address())) {
            fail(QStringLiteral("无法连接数据库读取报表数据：%1").arg(db->lastError()));
            db.reset();
        }
    }
    return db.get();
}

// Returns null at once while an error is recorded. Otherwise it clears the run state and all
// totals so the engine can prepare repeatedly, then runs charts, first page, master rows and
// summary in that order before closing the last page.
std::unique_ptr<PreparedReport> ReportEngine::prepare() {
    m_cancelled = false;
    if (!m_error.isEmpty())
        return nullptr;
    m_prepared = std::make_unique<PreparedReport>(QSizeF(m_template.paperWidth, m_template.paperHeight));
    m_page.clear();
    m_open.clear();
    m_openGroups.clear();
    m_pageNumber = 0;
    m_rows = 0;
    m_measuring = false;
    for (CompiledBand& band : m_bands)
        band.line = 0;
    for (Accumulator& a : m_accumulators) {
        a.sum = 0;
        a.count = 0;
        a.minimum = QVariant();
        a.maximum = QVariant();
    }
    if (!readCharts())
        return nullptr;
    startPage();
    const int master = findBand(ReportBand::Type::MasterData);
    if (master >= 0 && !runMaster(master))
        return nullptr;
    placeBand(findBand(ReportBand::Type::Summary));
    if (!m_error.isEmpty() || !finishPage(true))
        return nullptr;
    // Ownership passes to the caller, so the engine holds no pages afterwards.
    return std::move(m_prepared);
}

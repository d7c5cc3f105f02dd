/*
 * Holds the template being designed, its path and an undo stack. Each editing method copies
 * `m_report`, alters the copy and passes it to `change`, which pushes a ReportDesignChange. The
 * stack runs its redo at once, and `apply` stores the copy and emits `changed`. Outside `open`,
 * `m_report` changes only through `apply`. Objects are addressed by band and object indices, which
 * shift when bands or objects are removed or moved.
 */
#include "report/ReportDesignDocument.h"

#include "report/ReportDesignChange.h"
#include "report/ReportTemplateReader.h"
#include "report/ReportTemplateWriter.h"
#include "report/ReportXmlNames.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Where a band of the type prints among the others, top to bottom.
int printRank(ReportBand::Type type) {
    // Print order is the declaration order of ReportBand::Type.
    return static_cast<int>(type);
}

QString nameStem(ReportObject::Kind kind) {
    // The kind's XML name with its first letter uppercased; an empty name stays empty.
    QString stem = ReportXmlNames::objectKind(kind);
    if (!stem.isEmpty())
        stem[0] = stem[0].toUpper();
    return stem;
}

// Bands and objects share one case-insensitive name space, so a new object cannot take a band's
// name either.
bool nameUsed(const ReportTemplate& report, const QString& name) {
    for (const ReportBand& b : report.bands) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        for (const ReportObject& o : b.objects) {
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QString freeNameIn(const ReportTemplate& report, const QString& stem) {
    // Tries 1, 2, ... in turn: with "Text1" and "Text2" taken, stem "Text" gives "Text3".
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!nameUsed(report, name))
            return name;
    }
}

QString refsKey(const QString& what, const ReportObjectRefs& objects) {
    // The key lists each reference in the given order, such as "nudge 0:2 0:3"; only nudges of the
    // same objects in the same order merge.
    QString key = what;
    for (const ReportObjectRef& r : objects)
        key += QStringLiteral(" %1:%2").arg(r.band).arg(r.object);
    return key;
}

} // namespace

ReportDesignDocument::ReportDesignDocument(QObject* parent) : QObject(parent) {}

bool ReportDesignDocument::contains(const ReportObjectRef& ref) const {
    return ref.band >= 0 && ref.band < m_report.bands.size() && ref.object >= 0 &&
           ref.object < m_report.bands.at(ref.band).objects.size();
}

void ReportDesignDocument::startNew(const QString& path, const QString& title, const QString& dataSet) {
    ReportTemplate report;
    report.title = title;
    ReportBand header;
    header.type = ReportBand::Type::PageHeader;
    header.name = QStringLiteral("PageHeader");
    header.height = 15;
    ReportBand data;
    data.type = ReportBand::Type::MasterData;
    data.name = QStringLiteral("MasterData");
    data.height = 7;
    data.dataSet = dataSet;
    ReportBand footer;
    footer.type = ReportBand::Type::PageFooter;
    footer.name = QStringLiteral("PageFooter");
    footer.height = 10;
    report.bands = {header, data, footer};
    // `open` clears the undo history; nothing is written until `save`.
    open(report, path);
}

bool ReportDesignDocument::load(const QString& path) {
    ReportTemplateReader reader;
    const std::optional<ReportTemplate> read = reader.readFile(path);
    // On a failed read, `m_report` and `m_path` stay as they were.
    if (!read) {
        m_error = reader.errorText();
        return false;
    }
    open(*read, path);
    return true;
}

void ReportDesignDocument::open(const ReportTemplate& report, const QString& path) {
    m_error.clear();
    m_report = report;
    m_path = path;
    // A freshly opened document has no history and counts as unmodified.
    m_undo.clear();
    m_undo.setClean();
    Q_EMIT changed();
}

bool ReportDesignDocument::save() {
    m_error.clear();
    ReportTemplateWriter writer;
    if (!writer.write(m_report, m_path, SafeFileTarget::Existing::Replace)) {
        m_error = writer.errorText();
        return false;
    }
    // Marks the current undo index as saved, so `isModified` turns false until the next change.
    m_undo.setClean();
    return true;
}

bool ReportDesignDocument::saveAs(const QString& path) {
    const QString before = m_path;
    // `save` writes to `m_path`, so the new path is set first and put back when writing fails.
    m_path = path;
    if (save())
        return true;
    m_path = before;
    return false;
}

void ReportDesignDocument::change(const QString& text, const ReportTemplate& after, const QString& mergeKey) {
    m_error.clear();
    // QUndoStack::push calls redo immediately, which applies `after`. The stack is a member, so
    // its commands, and the `this` they capture, go with the document.
    m_undo.push(new ReportDesignChange(
        text, m_report, after, [this](const ReportTemplate& report) { apply(report); }, mergeKey));
}

void ReportDesignDocument::apply(const ReportTemplate& report) {
    // Undo and redo also arrive here, so `changed` fires for them too.
    m_report = report;
    Q_EMIT changed();
}

QString ReportDesignDocument::freeName(const QString& stem) const {
    return freeNameIn(m_report, stem);
}

void ReportDesignDocument::setPageSetup(const ReportTemplate& settings) {
    ReportTemplate after = m_report;
    after.title = settings.title;
    after.paperWidth = settings.paperWidth;
    after.paperHeight = settings.paperHeight;
    after.leftMargin = settings.leftMargin;
    after.topMargin = settings.topMargin;
    after.rightMargin = settings.rightMargin;
    after.bottomMargin = settings.bottomMargin;
    after.currentItemOnly = settings.currentItemOnly;
    // Bands are kept from the current template.
    change(QStringLiteral("页面设置"), after);
}

int ReportDesignDocument::addBand(ReportBand::Type type, const QString& dataSet) {
    ReportBand band;
    band.type = type;
    QString stem = ReportXmlNames::bandType(type);
    stem[0] = stem[0].toUpper();
    band.name = freeName(stem);
    // Data bands start 7 high and other bands 10.
    band.height = band.isDataBand() ? 7 : 10;
    if (band.isDataBand())
        band.dataSet = dataSet;
    ReportTemplate after = m_report;
    int at = 0;
    // `at` ends one past the last band ranking at or before the new type, wherever it stands. With
    // bands ranked 1, 3, 5, adding rank 3 gives index 2, after the existing rank-3 band.
    for (int i = 0; i < after.bands.size(); ++i) {
        if (printRank(after.bands[i].type) <= printRank(type))
            at = i + 1;
    }
    after.bands.insert(at, band);
    change(QStringLiteral("添加报表带"), after);
    return at;
}

void ReportDesignDocument::removeBand(int band) {
    if (band < 0 || band >= m_report.bands.size())
        return;
    ReportTemplate after = m_report;
    after.bands.removeAt(band);
    change(QStringLiteral("删除报表带"), after);
}

void ReportDesignDocument::moveBand(int band, int step) {
    const int to = band + step;
    if (band < 0 || band >= m_report.bands.size() || to < 0 || to >= m_report.bands.size())
        return;
    ReportTemplate after = m_report;
    after.bands.move(band, to);
    change(step < 0 ? QStringLiteral("上移报表带") : QStringLiteral("下移报表带"), after);
}

void ReportDesignDocument::setBandHeight(int band, double height) {
    // An unchanged height pushes nothing. The comparison uses the unclamped value, and negatives
    // are clamped to 0.
    if (band < 0 || band >= m_report.bands.size() || m_report.bands[band].height == height)
        return;
    ReportTemplate after = m_report;
    after.bands[band].height = std::max(0.0, height);
    change(QStringLiteral("改变报表带高度"), after);
}

void ReportDesignDocument::setBandProperties(int band, const ReportBand& properties) {
    if (band < 0 || band >= m_report.bands.size())
        return;
    ReportTemplate after = m_report;
    ReportBand changed = properties;
    // Objects are kept from the band as it is; only the other properties come from `properties`.
    changed.objects = after.bands[band].objects;
    changed.height = std::max(0.0, changed.height);
    after.bands[band] = changed;
    change(QStringLiteral("报表带属性"), after);
}

ReportObjectRef ReportDesignDocument::addObject(int band, ReportObject object) {
    if (band < 0 || band >= m_report.bands.size())
        return {};
    if (object.name.isEmpty() || nameUsed(m_report, object.name))
        object.name = freeName(nameStem(object.kind));
    ReportTemplate after = m_report;
    after.bands[band].objects.append(object);
    change(QStringLiteral("添加对象"), after);
    // The new object's index is the band's size before appending.
    return {band, static_cast<int>(m_report.bands[band].objects.size()) - 1};
}

void ReportDesignDocument::removeObjects(const ReportObjectRefs& objects) {
    ReportObjectRefs sorted;
    // Out-of-range and repeated references are dropped.
    for (const ReportObjectRef& r : objects) {
        if (contains(r) && !sorted.contains(r))
            sorted.append(r);
    }
    if (sorted.isEmpty())
        return;
    // Sorted, then removed from the highest index down. For (0,1) and (0,3), removing 1 first
    // would shift 3 to 2 and delete the wrong object.
    std::sort(sorted.begin(), sorted.end());
    ReportTemplate after = m_report;
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        after.bands[it->band].objects.removeAt(it->object);
    change(QStringLiteral("删除对象"), after);
}

void ReportDesignDocument::setGeometry(const ReportObjectRefs& objects, const QList<QRectF>& rects) {
    ReportTemplate after = m_report;
    bool moved = false;
    // Pairs run to the shorter list; invalid references are skipped; nothing is pushed when no
    // rectangle differs.
    for (int i = 0; i < objects.size() && i < rects.size(); ++i) {
        if (!contains(objects[i]))
            continue;
        QRectF& rect = after.bands[objects[i].band].objects[objects[i].object].rect;
        if (rect != rects[i]) {
            rect = rects[i];
            moved = true;
        }
    }
    if (moved)
        change(QStringLiteral("移动或改变大小"), after);
}

void ReportDesignDocument::nudge(const ReportObjectRefs& objects, const QPointF& delta) {
    ReportTemplate after = m_report;
    bool moved = false;
    for (const ReportObjectRef& r : objects) {
        if (!contains(r))
            continue;
        after.bands[r.band].objects[r.object].rect.translate(delta);
        moved = true;
    }
    if (moved)
        change(QStringLiteral("移动"), after, refsKey(QStringLiteral("nudge"), objects));
}

ReportObjectRefs ReportDesignDocument::moveToBand(const ReportObjectRefs& objects, int band,
                                                  const QList<QRectF>& rects) {
    // An invalid target band returns the references unchanged.
    if (band < 0 || band >= m_report.bands.size())
        return objects;
    ReportTemplate after = m_report;
    QList<ReportObject> moving;
    ReportObjectRefs sorted;
    for (int i = 0; i < objects.size() && i < rects.size(); ++i) {
        if (!contains(objects[i]))
            continue;
        // Copies are taken with their new rectangles before any removal shifts indices.
        ReportObject o = object(objects[i]);
        o.rect = rects[i];
        moving.append(o);
        sorted.append(objects[i]);
    }
    if (moving.isEmpty())
        return {};
    // Removal runs from the back, as in `removeObjects`.
    std::sort(sorted.begin(), sorted.end());
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        after.bands[it->band].objects.removeAt(it->object);
    ReportObjectRefs placed;
    for (const ReportObject& o : moving) {
        // Indices are taken after the removals, so they hold even when the target band was also a
        // source band.
        placed.append({band, static_cast<int>(after.bands[band].objects.size())});
        after.bands[band].objects.append(o);
    }
    change(QStringLiteral("移到其他报表带"), after);
    return placed;
}

void ReportDesignDocument::changeObjects(const ReportObjectRefs& objects, const QString& text,
                                         const std::function<void(ReportObject&)>& changeOne) {
    ReportTemplate after = m_report;
    for (const ReportObjectRef& r : objects) {
        if (contains(r))
            changeOne(after.bands[r.band].objects[r.object]);
    }
    // Nothing is pushed when `changeOne` left every object as it was.
    if (after != m_report)
        change(text, after);
}

void ReportDesignDocument::align(const ReportObjectRefs& objects, Edge edge) {
    if (objects.size() < 2 || !contains(objects.first()))
        return;
    const QRectF anchor = object(objects.first()).rect;
    QList<QRectF> rects;
    for (const ReportObjectRef& r : objects) {
        // Invalid references keep a null rectangle so each rectangle stays paired with its
        // reference by position; `setGeometry` skips them.
        QRectF rect = contains(r) ? object(r).rect : QRectF();
        switch (edge) {
        case Edge::Left:
            rect.moveLeft(anchor.left());
            break;
        case Edge::HorizontalCentre:
            // Only x moves; each object keeps its own vertical centre.
            rect.moveCenter(QPointF(anchor.center().x(), rect.center().y()));
            break;
        case Edge::Right:
            rect.moveRight(anchor.right());
            break;
        case Edge::Top:
            rect.moveTop(anchor.top());
            break;
        case Edge::VerticalCentre:
            rect.moveCenter(QPointF(rect.center().x(), anchor.center().y()));
            break;
        case Edge::Bottom:
            rect.moveBottom(anchor.bottom());
            break;
        }
        rects.append(rect);
    }
    // Going through `setGeometry` adds no undo entry when every object is already in line.
    setGeometry(objects, rects);
}

void ReportDesignDocument::sameSize(const ReportObjectRefs& objects, Qt::Orientations orientations) {
    if (objects.size() < 2 || !contains(objects.first()))
        return;
    const QSizeF size = object(objects.first()).rect.size();
    QList<QRectF> rects;
    for (const ReportObjectRef& r : objects) {
        // Invalid references keep a null rectangle only to hold the pairing.
        QRectF rect = contains(r) ? object(r).rect : QRectF();
        if (orientations & Qt::Horizontal)
            rect.setWidth(size.width());
        if (orientations & Qt::Vertical)
            rect.setHeight(size.height());
        rects.append(rect);
    }
    setGeometry(objects, rects);
}

QByteArray ReportDesignDocument::copy(const ReportObjectRefs& objects) const {
    ReportBand band;
    for (const ReportObjectRef& r : objects) {
        if (contains(r))
            band.objects.append(object(r));
    }
    if (band.objects.isEmpty())
        return {};
    ReportTemplate clip;
    // The objects are wrapped in a one-band template so the writer's XML form is reused; `paste`
    // collects objects from all bands it reads.
    clip.bands = {band};
    return ReportTemplateWriter::toXml(clip);
}

ReportObjectRefs ReportDesignDocument::paste(int band, const QByteArray& data) {
    m_error.clear();
    if (band < 0 || band >= m_report.bands.size())
        return {};
    ReportTemplateReader reader;
    // A parse failure gives no template and so no objects, which is reported below.
    const std::optional<ReportTemplate> clip = reader.parse(data, QStringLiteral("剪贴板"));
    QList<ReportObject> objects;
    if (clip) {
        for (const ReportBand& b : clip->bands)
            objects += b.objects;
    }
    if (objects.isEmpty()) {
        m_error = QStringLiteral("剪贴板中没有报表对象。");
        return {};
    }
    const QList<ReportObject>& existing = m_report.bands[band].objects;
    // If any pasted rectangle exactly equals one already in the band, as after copy and paste in
    // place, every pasted object shifts by 2 in x and y.
    const bool covers = std::any_of(objects.cbegin(), objects.cend(), [&](const ReportObject& o) {
        return std::any_of(existing.cbegin(), existing.cend(),
                           [&](const ReportObject& e) { return e.rect == o.rect; });
    });
    ReportTemplate after = m_report;
    ReportObjectRefs placed;
    for (ReportObject o : objects) {
        if (covers)
            o.rect.translate(2, 2);
        // Names are checked against `after`, which grows as objects are added, so objects pasted
        // together also get distinct names.
        if (o.name.isEmpty() || nameUsed(after, o.name))
            o.name = freeNameIn(after, nameStem(o.kind));
        placed.append({band, static_cast<int>(after.bands[band].objects.size())});
        after.bands[band].objects.append(o);
    }
    change(QStringLiteral("粘贴"), after);
    return placed;
}

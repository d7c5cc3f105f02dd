/*
 * Draws a report template for editing as a stack of bands, each a coloured title strip above a
 * white body sized from its millimetre height. It turns mouse, key and drag-and-drop input into
 * ReportDesignDocument edits. Object geometry is in millimetres relative to each band body;
 * relayout caches the pixel rectangles in m_areas, and toCanvas and toBand convert between the two
 * using dotsPerMm. Drags keep only preview state (m_dragDelta, m_resizedRect, m_height, m_rubber)
 * until release, when finishDrag writes one change to the document. The document's changed signal
 * then triggers relayout and prunes the selection.
 */
#include "report/designer/ReportDesignCanvas.h"

#include "report/ReportDesignSketch.h"
#include "report/ReportPagePainter.h"
#include "report/ReportSnapping.h"
#include "report/designer/ReportBandCaption.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// Side of a selection handle square, in pixels.
constexpr double HandleSize = 6;
// Pixels of slack around objects and band bottom edges, so thin lines and edges can be grabbed.
constexpr double EdgeGrip = 3;

// A band's printable area in its own millimetre coordinates, offered to snapping as a target so
// objects line up with the band's edges.
QRectF bandBounds(const ReportTemplate& report, const ReportBand& band) {
    return QRectF(0, 0, report.printableWidth(), band.height);
}

} // namespace

ReportDesignCanvas::ReportDesignCanvas(ReportDesignDocument& document, QWidget* parent)
    : QWidget(parent), m_doc(document) {
    // Strong focus for the arrow, delete and Escape keys, mouse tracking so the cursor shape and
    // status follow the pointer with no button held, and drops for fields.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // Opaque because paintEvent fills the whole widget before drawing anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_doc, &ReportDesignDocument::changed, this, &ReportDesignCanvas::documentChanged);
    relayout();
}

double ReportDesignCanvas::dotsPerMm() const {
    // Zoom percent times screen dots per inch over 25.4 millimetres per inch; at 100 % and 96 dpi
    // this is about 3.78 pixels per millimetre.
    return m_zoom / 100.0 * logicalDpiX() / 25.4;
}

void ReportDesignCanvas::setZoom(int percent) {
    // Clamped to 25–400 %; relayout is needed because every pixel rectangle and the widget size
    // scale with it.
    m_zoom = std::clamp(percent, 25, 400);
    relayout();
    update();
}

void ReportDesignCanvas::setSnapping(bool on) {
    m_snapping = on;
    update();
}

void ReportDesignCanvas::setFaults(const QList<ReportExpressionCheck::Fault>& faults) {
    m_faults.clear();
    // Keyed by (band, object); paintBand looks up object -1 for a fault on the band itself.
    for (const ReportExpressionCheck::Fault& f : faults)
        m_faults.insert({f.band, f.object}, f.text);
    update();
}

// Stacks the bands from the top: each gets a title strip TitleHeight high across the full paper
// width, then a body indented by the left margin, printable width wide and band-height tall, then
// BandGap before the next band. The canvas fixes its own size from the result, so any change in
// zoom or geometry has to pass through here.
void ReportDesignCanvas::relayout() {
    const ReportTemplate& report = m_doc.report();
    const double s = dotsPerMm();
    m_areas.clear();
    double y = PageBorder;
    for (const ReportBand& band : report.bands) {
        BandArea area;
        area.title = QRectF(PageBorder, y, report.paperWidth * s, TitleHeight);
        y += TitleHeight;
        area.body =
            QRectF(PageBorder + report.leftMargin * s, y, report.printableWidth() * s, band.height * s);
        y += area.body.height() + BandGap;
        m_areas.append(area);
    }
    // The height leaves out the top border but includes the last band's trailing gap.
    m_pageSize = QSizeF(report.paperWidth * s, y - PageBorder);
    setFixedSize(sizeHint());
}

QSize ReportDesignCanvas::sizeHint() const {
    // Rounded up, with PageBorder added on both sides in each direction.
    return QSize(static_cast<int>(std::ceil(m_pageSize.width())) + 2 * PageBorder,
                 static_cast<int>(std::ceil(m_pageSize.height())) + 2 * PageBorder);
}

void ReportDesignCanvas::documentChanged() {
    // Relayout comes first, since bands may have been added, removed or resized.
    relayout();
    const ReportObjectRefs before = m_selection;
    // Drops references to objects the document no longer has and resets a band index that fell off
    // the end; selectionChanged fires only if the selection actually shrank.
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [this](const ReportObjectRef& r) { return !m_doc.contains(r); }),
                      m_selection.end());
    if (m_band >= m_doc.report().bands.size())
        m_band = -1;
    update();
    if (before != m_selection)
        Q_EMIT selectionChanged();
}

void ReportDesignCanvas::select(const ReportObjectRefs& objects) {
    m_selection.clear();
    for (const ReportObjectRef& r : objects) {
        // Unknown references and duplicates are skipped, and the current band follows the first
        // chosen object; the signal is emitted even when nothing changed.
        if (m_doc.contains(r) && !m_selection.contains(r))
            m_selection.append(r);
    }
    if (!m_selection.isEmpty())
        m_band = m_selection.first().band;
    update();
    Q_EMIT selectionChanged();
}

void ReportDesignCanvas::selectBand(int band) {
    m_selection.clear();
    // An out-of-range index means no band; selecting a band always clears the object selection.
    m_band = band >= 0 && band < m_doc.report().bands.size() ? band : -1;
    update();
    Q_EMIT selectionChanged();
}

void ReportDesignCanvas::selectAll() {
    // Every object of every band, in band order and then object order.
    ReportObjectRefs all;
    const QList<ReportBand>& bands = m_doc.report().bands;
    for (int b = 0; b < bands.size(); ++b) {
        for (int o = 0; o < bands[b].objects.size(); ++o)
            all.append({b, o});
    }
    select(all);
}

void ReportDesignCanvas::setPlacing(std::optional<ReportObject::Kind> kind) {
    m_placing = kind;
    // Placing stays armed until the next click inside a band, or until Escape.
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

QPointF ReportDesignCanvas::toCanvas(int band, const QPointF& mm) const {
    // Converts band millimetres to widget pixels relative to the band body's top-left; with the
    // body at (40, 60) and 4 pixels per millimetre, (10, 5) mm maps to (80, 80).
    return m_areas.at(band).body.topLeft() + mm * dotsPerMm();
}

QPointF ReportDesignCanvas::toBand(int band, const QPointF& pos) const {
    // Inverse of toCanvas; the result falls outside the band when the point does.
    return (pos - m_areas.at(band).body.topLeft()) / dotsPerMm();
}

int ReportDesignCanvas::bandAt(const QPointF& pos) const {
    // A band claims its body plus the gap below it, across the full paper width; title strips,
    // apart from their top edge, lie outside every band, and -1 means no band.
    for (int i = 0; i < m_areas.size(); ++i) {
        const QRectF& body = m_areas[i].body;
        if (pos.y() >= body.top() && pos.y() <= body.bottom() + BandGap &&
            pos.x() >= m_areas[i].title.left() && pos.x() <= m_areas[i].title.right())
            return i;
    }
    return -1;
}

QRectF ReportDesignCanvas::objectRect(const ReportObjectRef& ref) const {
    // Needs a valid reference; the object's millimetre rect is placed by its band's body.
    const QRectF mm = m_doc.object(ref).rect;
    const double s = dotsPerMm();
    return QRectF(toCanvas(ref.band, mm.topLeft()), mm.size() * s);
}

std::optional<ReportObjectRef> ReportDesignCanvas::objectAt(const QPointF& pos) const {
    const QList<ReportBand>& bands = m_doc.report().bands;
    for (int b = 0; b < bands.size(); ++b) {
        // Objects are scanned last to first because later ones are painted on top, so the topmost
        // object wins; the rect is normalised and widened by EdgeGrip so zero-height lines can be
        // hit.
        for (int o = static_cast<int>(bands[b].objects.size()) - 1; o >= 0; --o) {
            const QRectF r =
                objectRect({b, o}).normalized().adjusted(-EdgeGrip, -EdgeGrip, EdgeGrip, EdgeGrip);
            if (r.contains(pos))
                return ReportObjectRef{b, o};
        }
    }
    return std::nullopt;
}

QList<QRectF> ReportDesignCanvas::handles(const QRectF& r) const {
    // Handles run clockwise from the top-left corner: 0 top-left, 1 top, 2 top-right, 3 right, 4
    // bottom-right, 5 bottom, 6 bottom-left, 7 left. The cursor table in mouseMoveEvent and the
    // edge tests in updateDrag depend on this order.
    const QList<QPointF> points{r.topLeft(),     QPointF(r.center().x(), r.top()),
                                r.topRight(),    QPointF(r.right(), r.center().y()),
                                r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                                r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    QList<QRectF> list;
    for (const QPointF& p : points)
        list.append(QRectF(p.x() - HandleSize / 2, p.y() - HandleSize / 2, HandleSize, HandleSize));
    return list;
}

std::optional<std::pair<ReportObjectRef, int>> ReportDesignCanvas::handleAt(const QPointF& pos) const {
    // Only selected objects have handles; each handle is tested with one extra pixel of slack, and
    // the first hit wins.
    for (const ReportObjectRef& ref : m_selection) {
        const QList<QRectF> list = handles(objectRect(ref));
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].adjusted(-1, -1, 1, 1).contains(pos))
                return std::make_pair(ref, i);
        }
    }
    return std::nullopt;
}

QList<QRectF> ReportDesignCanvas::othersInBand(int band) const {
    // Snap targets for a drag in this band are the band's own bounds and its unselected objects,
    // so the dragged objects never snap to themselves.
    const ReportBand& b = m_doc.band(band);
    QList<QRectF> others{bandBounds(m_doc.report(), b)};
    for (int o = 0; o < b.objects.size(); ++o) {
        if (!m_selection.contains(ReportObjectRef{band, o}))
            others.append(b.objects[o].rect);
    }
    return others;
}

ReportObject ReportDesignCanvas::newObject(ReportObject::Kind kind, const QPointF& at) {
    ReportObject o;
    o.kind = kind;
    // Default sizes are in millimetres: a line starts 40 mm long and flat, and text and any other
    // kind not listed get 30 × 6 mm.
    QSizeF size(30, 6);
    if (kind == ReportObject::Kind::Line)
        size = QSizeF(40, 0);
    else if (kind == ReportObject::Kind::Rectangle)
        size = QSizeF(30, 15);
    else if (kind == ReportObject::Kind::Picture)
        size = QSizeF(25, 25);
    else if (kind == ReportObject::Kind::Barcode)
        size = QSizeF(40, 12);
    o.rect = QRectF(at, size);
    return o;
}

void ReportDesignCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A grey backdrop, a 3-pixel drop shadow and the page are drawn first, then the bands, then
    // the selection last so it stays on top.
    painter.fillRect(rect(), QColor(0xb4, 0xb9, 0xc0));
    const QRectF page(PageBorder, PageBorder, m_pageSize.width(), m_pageSize.height());
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(page, QColor(0xf7, 0xf7, 0xf7));
    for (int i = 0; i < m_areas.size(); ++i)
        paintBand(painter, i);
    paintSelection(painter);
}

void ReportDesignCanvas::paintBand(QPainter& painter, int index) {
    const ReportBand& band = m_doc.band(index);
    const BandArea& area = m_areas[index];
    const double s = dotsPerMm();
    // A band is highlighted only while it is the current band and no objects are selected.
    const bool chosen = index == m_band && m_selection.isEmpty();

    painter.fillRect(area.title, ReportBandCaption::colour(band.type).darker(chosen ? 115 : 100));
    painter.setPen(chosen ? QColor(0x1f, 0x5f, 0xbf) : QColor(0x9a, 0x9a, 0x9a));
    painter.drawRect(area.title.adjusted(0, 0, -1, -1));
    // The title reads caption：name, then the dataset in brackets and, for group headers, the
    // condition.
    QString title = ReportBandCaption::of(band.type) + QStringLiteral("：") + band.name;
    if (!band.dataSet.isEmpty())
        title += QStringLiteral("（%1）").arg(band.dataSet);
    if (band.type == ReportBand::Type::GroupHeader && !band.condition.isEmpty())
        title += QStringLiteral("  条件：") + band.condition;
    // A band-level fault (object -1) is drawn in red at the right end of the title.
    const QString fault = m_faults.value({index, -1});
    painter.setPen(Qt::black);
    QFont font = this->font();
    font.setBold(chosen);
    painter.setFont(font);
    painter.drawText(area.title.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    if (!fault.isEmpty()) {
        painter.setPen(Qt::red);
        painter.drawText(area.title.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, fault);
    }

    painter.fillRect(area.body, Qt::white);
    // Grid dots are drawn only when they fall at least 6 pixels apart, so zoomed-out bands are not
    // flooded; the 0.001 keeps the last row and column despite floating-point accumulation.
    if (m_snapping && GridStep * s >= 6) {
        painter.setPen(QPen(QColor(0xc8, 0xcc, 0xd2), 1));
        for (double x = 0; x <= m_doc.report().printableWidth() + 0.001; x += GridStep) {
            for (double y = 0; y <= band.height + 0.001; y += GridStep)
                painter.drawPoint(area.body.topLeft() + QPointF(x, y) * s);
        }
    }
    // The dashed line marks the body's bottom edge, which can be dragged to change the band
    // height.
    painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1, Qt::DashLine));
    painter.drawLine(QPointF(area.title.left(), area.body.bottom()),
                     QPointF(area.title.right(), area.body.bottom()));

    painter.save();
    // The painter is moved to the body's top-left so the band sketch is drawn relative to it, then
    // restored for the object outlines.
    painter.translate(area.body.topLeft());
    ReportPagePainter::paint(painter, ReportDesignSketch::band(band), 1, s);
    painter.restore();

    for (int o = 0; o < band.objects.size(); ++o) {
        const ReportObject& object = band.objects[o];
        const QRectF r = objectRect({index, o});
        // Text with all borders, lines and rectangles count as framed; every other object gets a
        // faint dotted frame so its extent stays visible.
        const bool framed =
            (object.kind == ReportObject::Kind::Text && object.borders == ReportObject::AllBorders) ||
            object.kind == ReportObject::Kind::Line || object.kind == ReportObject::Kind::Rectangle;
        if (!framed) {
            painter.setPen(QPen(QColor(0x70, 0x80, 0x90, 110), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
        // A picture with no image shows a placeholder, with its text under the word 图片 if it has
        // any.
        if (object.kind == ReportObject::Kind::Picture && object.image.isEmpty()) {
            painter.setPen(QColor(0x70, 0x80, 0x90));
            painter.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                             object.text.isEmpty() ? QStringLiteral("图片")
                                                   : QStringLiteral("图片\n") + object.text);
        }
        // Objects with a fault get a thick red frame one pixel outside their rect.
        if (m_faults.contains({index, o})) {
            painter.setPen(QPen(Qt::red, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(-1, -1, 1, 1));
        }
    }
}

void ReportDesignCanvas::paintSelection(QPainter& painter) {
    const double s = dotsPerMm();
    const QColor blue(0x1f, 0x6f, 0xdf);
    painter.setBrush(Qt::NoBrush);
    for (const ReportObjectRef& ref : m_selection) {
        const QRectF r = objectRect(ref);
        painter.setPen(QPen(blue, 1));
        painter.drawRect(r);
        // Handles are hidden while moving or resizing, since the dashed preview shows where the
        // object will go.
        if (m_drag != Drag::Move && m_drag != Drag::Resize) {
            for (const QRectF& h : handles(r)) {
                painter.fillRect(h, Qt::white);
                painter.drawRect(h);
            }
        }
    }
    painter.setPen(QPen(blue, 1, Qt::DashLine));
    if (m_drag == Drag::Move) {
        // Move previews add the drag delta in millimetres times s; the document itself is
        // untouched until release.
        for (const ReportObjectRef& ref : m_selection)
            painter.drawRect(objectRect(ref).translated(m_dragDelta * s));
    } else if (m_drag == Drag::Resize) {
        painter.drawRect(QRectF(toCanvas(m_resized.band, m_resizedRect.topLeft()), m_resizedRect.size() * s));
    } else if (m_drag == Drag::BandHeight) {
        const QRectF& body = m_areas[m_heightBand].body;
        const double y = body.top() + m_height * s;
        painter.drawLine(QPointF(m_areas[m_heightBand].title.left(), y),
                         QPointF(m_areas[m_heightBand].title.right(), y));
    } else if (m_drag == Drag::Rubber) {
        painter.fillRect(m_rubber, QColor(0x1f, 0x6f, 0xdf, 30));
        painter.drawRect(m_rubber);
    }
    // Snap guides are drawn in magenta at the snapped millimetre position and extend 6 pixels past
    // the band body.
    if (m_guideBand >= 0 && m_guideBand < m_areas.size()) {
        const QRectF& body = m_areas[m_guideBand].body;
        painter.setPen(QPen(QColor(0xd0, 0x20, 0xa0), 1));
        if (m_guideX)
            painter.drawLine(QPointF(body.left() + *m_guideX * s, body.top() - 6),
                             QPointF(body.left() + *m_guideX * s, body.bottom() + 6));
        if (m_guideY)
            painter.drawLine(QPointF(body.left() - 6, body.top() + *m_guideY * s),
                             QPointF(body.right() + 6, body.top() + *m_guideY * s));
    }
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent* event) {
    // Focus is taken on any click so the arrow, delete and Escape keys reach this canvas.
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    m_pressed = pos;
    m_dragDelta = {};
    // The order of checks decides what a press means: placing, then a handle of a selected object,
    // then a band's bottom edge, then an object, then a title strip, and otherwise a rubber band.
    if (m_placing) {
        const int band = bandAt(pos);
        // A click outside every band while placing does nothing and keeps placing armed. Otherwise
        // the new object's top-left is snapped to the grid, the object is selected and
        // objectPlaced is emitted.
        if (band < 0)
            return;
        const QPointF at = toBand(band, pos);
        const ReportObjectRef ref =
            m_doc.addObject(band, newObject(*m_placing, QPointF(ReportSnapping::toGrid(at.x(), grid()),
                                                                ReportSnapping::toGrid(at.y(), grid()))));
        setPlacing(std::nullopt);
        select({ref});
        Q_EMIT objectPlaced();
        return;
    }
    // Handles win over objects, so a handle lying on another object still resizes; m_resizedRect
    // starts from the document rect.
    if (const auto handle = handleAt(pos)) {
        m_drag = Drag::Resize;
        m_resized = handle->first;
        m_handle = handle->second;
        m_resizedRect = m_doc.object(m_resized).rect;
        return;
    }
    for (int i = 0; i < m_areas.size(); ++i) {
        // A press within EdgeGrip pixels of a body's bottom edge, anywhere across the paper width,
        // starts a band-height drag.
        if (std::abs(pos.y() - m_areas[i].body.bottom()) <= EdgeGrip && pos.x() >= m_areas[i].title.left() &&
            pos.x() <= m_areas[i].title.right()) {
            m_drag = Drag::BandHeight;
            m_heightBand = i;
            m_height = m_doc.band(i).height;
            return;
        }
    }
    // Ctrl or Shift toggles the hit object in the selection. A plain click on an unselected object
    // selects only it, while a plain click on a selected one keeps the whole selection so it can
    // be dragged together.
    const bool adding = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (const auto hit = objectAt(pos)) {
        if (adding) {
            ReportObjectRefs chosen = m_selection;
            if (chosen.contains(*hit))
                chosen.removeAll(*hit);
            else
                chosen.append(*hit);
            select(chosen);
        } else if (!m_selection.contains(*hit)) {
            select({*hit});
        }
        // A move starts only if the hit object ended up selected, so toggling an object off does
        // not start a drag.
        if (m_selection.contains(*hit))
            m_drag = Drag::Move;
        return;
    }
    // A click on a title strip selects that band.
    for (int i = 0; i < m_areas.size(); ++i) {
        if (m_areas[i].title.contains(pos)) {
            selectBand(i);
            return;
        }
    }
    // Empty space starts a rubber band; without Ctrl or Shift the old selection is dropped first.
    if (!adding)
        m_selection.clear();
    m_band = bandAt(pos);
    m_drag = Drag::Rubber;
    m_rubber = QRectF(pos, pos);
    update();
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // While dragging, pointer moves only update the drag preview.
    if (m_drag != Drag::None) {
        updateDrag(pos);
        return;
    }
    Qt::CursorShape shape = m_placing ? Qt::CrossCursor : Qt::ArrowCursor;
    if (!m_placing) {
        if (const auto handle = handleAt(pos)) {
            // Indexed by handle number, so opposite corners and opposite edges share a cursor.
            static const Qt::CursorShape shapes[] = {
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
            shape = shapes[handle->second];
        } else if (objectAt(pos)) {
            shape = Qt::SizeAllCursor;
        } else {
            for (const BandArea& area : std::as_const(m_areas)) {
                // Triggers near any band's bottom edge, whatever the x position.
                if (std::abs(pos.y() - area.body.bottom()) <= EdgeGrip)
                    shape = Qt::SplitVCursor;
            }
        }
    }
    setCursor(shape);
    // The status shows the band name and the pointer position in band millimetres to one decimal;
    // nothing is emitted outside bands.
    const int band = bandAt(pos);
    if (band >= 0) {
        const QPointF mm = toBand(band, pos);
        Q_EMIT status(QStringLiteral("%1  X %2 毫米  Y %3 毫米")
                          .arg(m_doc.band(band).name)
                          .arg(mm.x(), 0, 'f', 1)
                          .arg(mm.y(), 0, 'f', 1));
    }
}

void ReportDesignCanvas::updateDrag(const QPointF& pos) {
    const double s = dotsPerMm();
    // Guides are recomputed on every move and shown only when snapping produced them.
    m_guideX.reset();
    m_guideY.reset();
    m_guideBand = -1;
    switch (m_drag) {
    case Drag::Move: {
        // The raw delta is in millimetres from the press point; bounds is the union of the
        // selected rects.
        const QPointF raw = (pos - m_pressed) / s;
        const int band = m_selection.first().band;
        const bool oneBand = std::all_of(m_selection.cbegin(), m_selection.cend(),
                                         [band](const ReportObjectRef& r) { return r.band == band; });
        QRectF bounds;
        for (const ReportObjectRef& r : std::as_const(m_selection))
            bounds = bounds.isNull() ? m_doc.object(r).rect : bounds.united(m_doc.object(r).rect);
        // Snapping needs a single band, since the targets come from one band; a selection spread
        // over several bands moves by the raw delta.
        if (m_snapping && oneBand) {
            const ReportSnapping::Result snapped =
                ReportSnapping::move(bounds, raw, othersInBand(band), grid(), tolerance());
            m_dragDelta = snapped.delta;
            m_guideX = snapped.guideX;
            m_guideY = snapped.guideY;
            m_guideBand = band;
        } else {
            m_dragDelta = raw;
        }
        // Shows where the union's top-left will land; a left edge of 10 mm moved by 2.5 mm gives X
        // 12.5.
        Q_EMIT status(QStringLiteral("移动  X %1 毫米  Y %2 毫米")
                          .arg(bounds.left() + m_dragDelta.x(), 0, 'f', 1)
                          .arg(bounds.top() + m_dragDelta.y(), 0, 'f', 1));
        break;
    }
    case Drag::Resize: {
        // The pointer, taken in the resized object's band, is snapped as a point against the same
        // kind of targets.
        QPointF point = toBand(m_resized.band, pos);
        if (m_snapping) {
            const ReportSnapping::Result snapped =
                ReportSnapping::point(point, othersInBand(m_resized.band), grid(), tolerance());
            point += snapped.delta;
            m_guideX = snapped.guideX;
            m_guideY = snapped.guideY;
            m_guideBand = m_resized.band;
        }
        // Starts from the document rect on each move, so the preview does not build up error; the
        // handle number picks which edges follow the pointer, and middle handles move just one
        // edge.
        QRectF r = m_doc.object(m_resized).rect;
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            r.setLeft(point.x());
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            r.setRight(point.x());
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            r.setTop(point.y());
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            r.setBottom(point.y());
        // Normalising lets an edge be dragged past the opposite one: with left 10 and right 40,
        // dragging handle 3 to x 5 gives a rect from 5 to 10.
        m_resizedRect = r.normalized();
        Q_EMIT status(QStringLiteral("大小  宽 %1 毫米  高 %2 毫米")
                          .arg(m_resizedRect.width(), 0, 'f', 1)
                          .arg(m_resizedRect.height(), 0, 'f', 1));
        break;
    }
    case Drag::BandHeight:
        // The height is the pointer's distance below the body top, snapped to the grid and never
        // negative; at 4 pixels per millimetre, 50 pixels below gives 12.5 mm before snapping.
        m_height =
            std::max(0.0, ReportSnapping::toGrid((pos.y() - m_areas[m_heightBand].body.top()) / s, grid()));
        Q_EMIT status(QStringLiteral("报表带高度 %1 毫米").arg(m_height, 0, 'f', 1));
        break;
    case Drag::Rubber:
        // The rubber band runs from the press point to the pointer, in pixels.
        m_rubber = QRectF(m_pressed, pos).normalized();
        break;
    case Drag::None:
        break;
    }
    update();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_drag != Drag::None)
        finishDrag(event->position());
}

void ReportDesignCanvas::finishDrag(const QPointF& pos) {
    // Drag state is cleared first, so the repaint after the document change shows no drag preview.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    m_guideBand = -1;
    const double s = dotsPerMm();
    switch (drag) {
    case Drag::Move: {
        // A press and release without movement changes nothing.
        if (m_dragDelta.isNull())
            break;
        const int from = m_selection.first().band;
        const bool oneBand = std::all_of(m_selection.cbegin(), m_selection.cend(),
                                         [from](const ReportObjectRef& r) { return r.band == from; });
        const int target = bandAt(pos);
        QList<QRectF> rects;
        // When released over another band and all objects come from one band, each object's
        // previewed pixel position is converted into the target band and snapped to the grid
        // whether or not snapping is on. Each object keeps its size, and the moved objects' new
        // references become the selection.
        if (oneBand && target >= 0 && target != from) {
            for (const ReportObjectRef& r : std::as_const(m_selection)) {
                const QRectF moved = objectRect(r).translated(m_dragDelta * s);
                const QPointF at = toBand(target, moved.topLeft());
                rects.append(QRectF(
                    QPointF(ReportSnapping::toGrid(at.x(), grid()), ReportSnapping::toGrid(at.y(), grid())),
                    m_doc.object(r).rect.size()));
            }
            select(m_doc.moveToBand(m_selection, target, rects));
        } else {
            // Otherwise the delta applies inside each object's own band, even when the pointer is
            // released outside every band.
            for (const ReportObjectRef& r : std::as_const(m_selection))
                rects.append(m_doc.object(r).rect.translated(m_dragDelta));
            m_doc.setGeometry(m_selection, rects);
        }
        break;
    }
    case Drag::Resize:
        m_doc.setGeometry({m_resized}, {m_resizedRect});
        break;
    case Drag::BandHeight:
        m_doc.setBandHeight(m_heightBand, m_height);
        break;
    case Drag::Rubber: {
        // Under 3 pixels in both directions counts as a click on empty space, which selects the
        // band only when no objects remain selected.
        if (m_rubber.width() < 3 && m_rubber.height() < 3) {
            if (m_selection.isEmpty())
                selectBand(bandAt(pos));
            break;
        }
        ReportObjectRefs chosen = m_selection;
        const QList<ReportBand>& bands = m_doc.report().bands;
        // Objects in any band touched by the rubber band, with one pixel of slack so flat lines
        // count, are added to whatever is already selected.
        for (int b = 0; b < bands.size(); ++b) {
            for (int o = 0; o < bands[b].objects.size(); ++o) {
                if (objectRect({b, o}).normalized().adjusted(-1, -1, 1, 1).intersects(m_rubber) &&
                    !chosen.contains(ReportObjectRef{b, o}))
                    chosen.append({b, o});
            }
        }
        select(chosen);
        break;
    }
    case Drag::None:
        break;
    }
    m_dragDelta = {};
    update();
}

void ReportDesignCanvas::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Escape drops placing mode and the selection.
    if (key == Qt::Key_Escape) {
        setPlacing(std::nullopt);
        select({});
        return;
    }
    // With nothing selected, and for keys not handled below, the event goes on to QWidget so
    // parent widgets can use it.
    if (m_selection.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        m_doc.removeObjects(m_selection);
        select({});
        return;
    }
    QPointF step;
    // Arrows move by GridStep millimetres, or by 0.5 mm with Ctrl.
    const double size = event->modifiers() & Qt::ControlModifier ? 0.5 : GridStep;
    if (key == Qt::Key_Left)
        step = QPointF(-size, 0);
    else if (key == Qt::Key_Right)
        step = QPointF(size, 0);
    else if (key == Qt::Key_Up)
        step = QPointF(0, -size);
    else if (key == Qt::Key_Down)
        step = QPointF(0, size);
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift resizes instead: Right and Down grow, Left and Up shrink, never below zero.
    if (event->modifiers() & Qt::ShiftModifier) {
        QList<QRectF> rects;
        for (const ReportObjectRef& r : std::as_const(m_selection)) {
            QRectF rect = m_doc.object(r).rect;
            rect.setWidth(std::max(0.0, rect.width() + step.x()));
            rect.setHeight(std::max(0.0, rect.height() + step.y()));
            rects.append(rect);
        }
        m_doc.setGeometry(m_selection, rects);
    } else {
        m_doc.nudge(m_selection, step);
    }
}

void ReportDesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
}

void ReportDesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
    // Refusing the drag outside bands matches dropEvent's own check.
    if (event->mimeData()->hasFormat(fieldMimeType()) && bandAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ReportDesignCanvas::dropEvent(QDropEvent* event) {
    const int band = bandAt(event->position());
    if (band < 0 || !event->mimeData()->hasFormat(fieldMimeType()))
        return;
    // The field list gives the object's name on the first line and its text after it.
    const QString dropped = QString::fromUtf8(event->mimeData()->data(fieldMimeType()));
    // Without a newline the whole payload becomes the text and the name stays empty.
    const qsizetype newline = dropped.indexOf(QLatin1Char('\n'));
    const QPointF at = toBand(band, event->position());
    ReportObject object =
        newObject(ReportObject::Kind::Text,
                  QPointF(ReportSnapping::toGrid(at.x(), grid()), ReportSnapping::toGrid(at.y(), grid())));
    object.name = newline < 0 ? QString() : dropped.left(newline);
    object.text = newline < 0 ? dropped : dropped.mid(newline + 1);
    // A drop near the bottom of a band that has a height is pulled up so the object ends at the
    // band's bottom, never above its top; in a 20 mm band, a 6 mm object dropped at y 17 moves to
    // 14.
    const double height = m_doc.band(band).height;
    if (height > 0 && object.rect.bottom() > height)
        object.rect.moveTop(std::max(0.0, height - object.rect.height()));
    select({m_doc.addObject(band, object)});
    event->acceptProposedAction();
    setFocus();
}

// A tool tip names the object under the pointer, adds its text unless it has an image, and adds
// its fault.
bool ReportDesignCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const auto hit = objectAt(help->pos());
        // Away from objects any tip is hidden and the event still counts as handled, so QWidget
        // shows no tip of its own.
        if (!hit) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const ReportObject& object = m_doc.object(*hit);
        QString tip = object.name;
        if (!object.text.isEmpty() && object.image.isEmpty())
            tip += QStringLiteral("\n") + object.text;
        const QString fault = m_faults.value({hit->band, hit->object});
        if (!fault.isEmpty())
            tip += QStringLiteral("\n错误：") + fault;
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

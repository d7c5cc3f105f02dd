#pragma once

#include "report/ReportDesignDocument.h"
#include "report/ReportExpressionCheck.h"

#include <QHash>
#include <QWidget>

#include <optional>

// The page being designed: the bands as stacked strips, each under a title strip naming its kind,
// and their objects as they print. Objects are chosen with the mouse (Ctrl or Shift adds, a frame
// drawn over empty space chooses all it touches), moved by dragging (into another band too) or with
// the arrow keys, resized by their handles or Shift and the arrow keys; a band's height is dragged
// at its lower edge. Moves snap to other objects and to the grid while snapping is on. Objects whose
// expression names what is not bound are framed in red, the fault as their tool tip. Fields dropped
// from the field list become text objects.
class ReportDesignCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr double GridStep = 2.5; // millimetres
    static constexpr int TitleHeight = 20;  // pixels of a band's title strip
    static constexpr int BandGap = 4;       // pixels between bands
    static constexpr int PageBorder = 16;   // pixels around the page
    static QString fieldMimeType() { return QStringLiteral("application/x-trsets-report-field"); }

    explicit ReportDesignCanvas(ReportDesignDocument& document, QWidget* parent = nullptr);

    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    void setSnapping(bool on);
    bool snapping() const { return m_snapping; }
    void setFaults(const QList<ReportExpressionCheck::Fault>& faults);

    const ReportObjectRefs& selection() const { return m_selection; }
    // The band chosen (the band of the objects chosen, or a band whose title was clicked); -1 none.
    int currentBand() const { return m_band; }
    void select(const ReportObjectRefs& objects);
    void selectBand(int band);
    void selectAll();
    // The next click in a band places an object of this kind there; none ends placing.
    void setPlacing(std::optional<ReportObject::Kind> kind);

    // Where a point of a band (millimetres from its top left corner) is on the canvas, and back.
    QPointF toCanvas(int band, const QPointF& mm) const;
    int bandAt(const QPointF& pos) const;
    QPointF toBand(int band, const QPointF& pos) const;
    double dotsPerMm() const;

    // A new object of the kind, of its usual size, at a point of a band.
    static ReportObject newObject(ReportObject::Kind kind, const QPointF& at);

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged();
    void objectPlaced();
    // Where the pointer is, or what is being dragged, for the status bar.
    void status(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Drag { None, Move, Resize, Rubber, BandHeight };
    struct BandArea {
        QRectF title;
        QRectF body; // the printable width, the band's height
    };

    void relayout();
    void documentChanged();
    QRectF objectRect(const ReportObjectRef& ref) const; // on the canvas
    std::optional<ReportObjectRef> objectAt(const QPointF& pos) const;
    // The handle of a chosen object under the point: 0 top left, then clockwise to 7 left.
    std::optional<std::pair<ReportObjectRef, int>> handleAt(const QPointF& pos) const;
    QList<QRectF> handles(const QRectF& rect) const;
    QList<QRectF> othersInBand(int band) const; // in millimetres, the chosen objects left out
    double tolerance() const { return 6 / dotsPerMm(); }
    double grid() const { return m_snapping ? GridStep : 0; }
    void updateDrag(const QPointF& pos);
    void finishDrag(const QPointF& pos);
    void paintBand(QPainter& painter, int index);
    void paintSelection(QPainter& painter);

    ReportDesignDocument& m_doc;
    QList<BandArea> m_areas;
    QSizeF m_pageSize; // pixels
    int m_zoom = 100;
    bool m_snapping = true;
    QHash<QPair<int, int>, QString> m_faults; // by band and object (-1 the band)

    ReportObjectRefs m_selection;
    int m_band = -1;
    std::optional<ReportObject::Kind> m_placing;

    Drag m_drag = Drag::None;
    QPointF m_pressed;
    QPointF m_dragDelta; // millimetres, snapped
    int m_handle = -1;
    ReportObjectRef m_resized;
    QRectF m_resizedRect; // millimetres, while resizing
    int m_heightBand = -1;
    double m_height = 0;
    QRectF m_rubber;
    std::optional<double> m_guideX; // millimetres of the band dragged in
    std::optional<double> m_guideY;
    int m_guideBand = -1;
};

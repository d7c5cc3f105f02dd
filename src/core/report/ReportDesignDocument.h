#pragma once

#include "report/ReportObjectRef.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QObject>
#include <QUndoStack>

#include <functional>

// A template being designed, with every change on an undo stack: bands added, removed, moved up or
// down and resized; objects added, moved, resized, aligned, given the same size, changed, deleted,
// copied and pasted; the page set up. The file is read once when the document is opened and written
// only when saved (the file replaced is kept with ".bak" appended); a file that cannot be read is
// never written over.
class ReportDesignDocument : public QObject {
    Q_OBJECT

public:
    enum class Edge { Left, HorizontalCentre, Right, Top, VerticalCentre, Bottom };

    explicit ReportDesignDocument(QObject* parent = nullptr);

    // A new template for `path` (written when saved): A4 portrait with 10 mm margins, a page header, a
    // master data band printing the rows of `dataSet` (none when empty) and a page footer.
    void startNew(const QString& path, const QString& title, const QString& dataSet);
    // Reads the template. A file that cannot be read leaves the document as it was: false with
    // errorText() set.
    bool load(const QString& path);
    // Writes the template to its file. False with errorText() set.
    bool save();
    // Writes the template to another file (replacing it: the operator has agreed) and goes on there.
    bool saveAs(const QString& path);

    const QString& path() const { return m_path; }
    const ReportTemplate& report() const { return m_report; }
    const ReportBand& band(int index) const { return m_report.bands.at(index); }
    const ReportObject& object(const ReportObjectRef& ref) const {
        return m_report.bands.at(ref.band).objects.at(ref.object);
    }
    bool contains(const ReportObjectRef& ref) const;
    QUndoStack* undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    const QString& errorText() const { return m_error; }

    // Title, paper and margins, and whether the report prints the current item only, taken from
    // `settings` (its bands are not looked at).
    void setPageSetup(const ReportTemplate& settings);

    // Adds a band where it prints among the others (after the last band that prints before it) and
    // returns its index. Data bands print the rows of `dataSet`.
    int addBand(ReportBand::Type type, const QString& dataSet = {});
    void removeBand(int band);
    // Moves the band up (-1) or down (+1) in the list; bands of one kind print in list order.
    void moveBand(int band, int step);
    void setBandHeight(int band, double height);
    // Everything of the band but its objects, taken from `properties`.
    void setBandProperties(int band, const ReportBand& properties);

    // Adds the object; an object without a name, or with one already used, is given one ("Text1",
    // "Line1", ...).
    ReportObjectRef addObject(int band, ReportObject object);
    void removeObjects(const ReportObjectRefs& objects);
    // New places and sizes of objects moved or resized with the mouse, in the objects' order.
    void setGeometry(const ReportObjectRefs& objects, const QList<QRectF>& rects);
    // Moves the objects by `delta` millimetres; nudges of the same objects in a row undo as one.
    void nudge(const ReportObjectRefs& objects, const QPointF& delta);
    // Moves the objects into another band at the places given; returns where they are now.
    ReportObjectRefs moveToBand(const ReportObjectRefs& objects, int band, const QList<QRectF>& rects);
    // Changes the objects with `change`; `text` names the change in the undo list.
    void changeObjects(const ReportObjectRefs& objects, const QString& text,
                       const std::function<void(ReportObject&)>& change);
    // Lines the objects up with the first of them.
    void align(const ReportObjectRefs& objects, Edge edge);
    // Gives the objects the width, the height or both of the first of them.
    void sameSize(const ReportObjectRefs& objects, Qt::Orientations orientations);

    // The objects as clipboard data, and objects from such data added to a band (placed a little
    // apart where they would cover objects just like them). Empty with errorText() set when the data
    // holds no objects.
    QByteArray copy(const ReportObjectRefs& objects) const;
    ReportObjectRefs paste(int band, const QByteArray& data);
    static QString mimeType() { return QStringLiteral("application/x-trsets-report-objects"); }

    // A name not yet used in the template: `stem` followed by the first free number.
    QString freeName(const QString& stem) const;

Q_SIGNALS:
    // After every change, undo, redo and load.
    void changed();

private:
    void change(const QString& text, const ReportTemplate& after, const QString& mergeKey = {});
    void apply(const ReportTemplate& report);
    void open(const ReportTemplate& report, const QString& path);

    ReportTemplate m_report;
    QString m_path;
    QUndoStack m_undo;
    QString m_error;
};

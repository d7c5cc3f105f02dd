#pragma once

#include "report/PieSlices.h"
#include "report/PreparedReport.h"
#include "report/ReportDataBinding.h"
#include "report/ReportDataCursor.h"
#include "report/ReportTemplate.h"
#include "report/ReportText.h"
#include "report/ReportTextMetrics.h"
#include "report/ReportValues.h"

#include "db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

// Prepares a report: binds the template's datasets by name, reads their rows as it places them and
// lays the bands out into pages.
//
// Pages: the report title opens the first page, the page header (unless switched off for the first
// or last page) and the column header open every page, the page footer closes it at the bottom margin.
// Column headers and group headers marked so print again under the page header of each following
// page. A band goes to the next page whole when it does not fit; a band taller than a page is placed
// alone on its page. Master rows marked to keep together go to the next page with their detail rows
// when they do not fit but would fit on an empty page.
//
// A chart reads every row of its dataset before the first page is laid out.
//
// Aggregates add up the rows of their data band (the master data band unless named, or the detail
// band of a detail footer) as each row is placed, and start again where their band's scope starts: a
// group footer's with its group, a detail footer's with the details of each master row, a page
// footer's with each page; elsewhere they run over the whole report.
class ReportEngine : private ReportValues {
public:
    explicit ReportEngine(Database& db);
    ~ReportEngine() override;

    // Checks the template's expressions and structure; false with errorText() set.
    bool setTemplate(const ReportTemplate& report);
    void bind(const ReportDataBinding& binding);
    // A value templates read as a variable ([CompanyName]); names are compared without regard to case.
    void setVariable(const QString& name, const QVariant& value);
    void setFormats(const ReportValueFormat& formats) { m_formats = formats; }
    void setToday(const QDate& today) { m_today = today; }
    // Where a picture's file is: given what its expression gave, the file to read, or empty to print
    // no picture. Without it no picture file is read.
    void setPictureFiles(std::function<QString(const QString&)> files) { m_pictureFiles = std::move(files); }
    // Told the rows read and the pages finished now and then; returning false cancels.
    void setProgress(std::function<bool(int rows, int pages)> progress) { m_progress = std::move(progress); }

    // The pages, or null after a failure or a cancel (errorText() and wasCancelled() tell which).
    std::unique_ptr<PreparedReport> prepare();
    bool wasCancelled() const { return m_cancelled; }
    const QString& errorText() const { return m_error; }

private:
    struct CompiledObject {
        const ReportObject* source = nullptr;
        ReportText text;
        std::shared_ptr<ReportTextMetrics> metrics; // texts only
        QList<PieSlices::Slice> slices;             // charts only
    };
    struct CompiledBand {
        const ReportBand* source = nullptr;
        QList<CompiledObject> objects;
        ReportExpression condition;
        QList<int> details; // detail bands under this data band, in order
        int header = -1;    // detail header of a detail band; group footer of a group header
        int footer = -1;
        int line = 0;
    };
    struct Accumulator {
        ReportExpression::Aggregate definition;
        int base = 0; // of the expression that owns it
        int feed = -1;
        int resetBand = -1; // the band whose start resets it; -1 never; -2 each page
        double sum = 0;
        int count = 0;
        QVariant minimum;
        QVariant maximum;
    };
    struct Rendered {
        double height = 0;
        QList<ReportPrimitive> items;
    };

    QVariant field(const QString& dataSet, const QString& field) const override;
    QVariant variable(const QString& name) const override;
    QVariant aggregate(int id) const override;
    const ReportValueFormat& formats() const override { return m_formats; }

    bool compile();
    bool compileText(CompiledBand& band, int bandIndex, CompiledObject& object, const QString& text);
    int findBand(const QString& name) const;
    int findBand(ReportBand::Type type) const;

    Rendered render(const CompiledBand& band) const;
    double bottomLimit() const;
    void placeBand(int index, bool fitCheck = true);
    void emitRendered(const Rendered& rendered, double x, double y);
    void closeColumns();
    bool newPage();
    void startPage();
    bool finishPage(bool last);
    void resetAccumulators(int resetBand);
    void feedAccumulators(int band);
    bool readCharts();
    bool runMaster(int masterBand);
    bool runDetails(int dataBand, int depth);
    // The connection that reads the datasets of a level (0 the master): on a server each level reads
    // on a connection of its own, since a server connection streams one statement's rows at a time.
    Database* connection(int depth);
    void closeGroups(int from);
    double measureRowWithDetails(int dataBand);
    bool keepGoing();
    bool fail(const QString& text);

    Database& m_db;
    ReportTemplate m_template;
    QHash<QString, ReportDataBinding> m_bindings; // by lower-case name
    QHash<QString, QVariant> m_variables;         // by lower-case name
    ReportValueFormat m_formats;
    QDate m_today;
    std::function<bool(int, int)> m_progress;
    std::function<QString(const QString&)> m_pictureFiles;

    QList<CompiledBand> m_bands;
    QList<int> m_groups; // group headers, outermost first
    QList<Accumulator> m_accumulators;

    // While preparing
    std::unique_ptr<PreparedReport> m_prepared;
    PreparedReport::Page m_page;
    QHash<QString, ReportDataCursor*> m_open; // cursors by lower-case dataset name
    std::vector<std::unique_ptr<Database>> m_connections;
    QList<int> m_openGroups; // group headers to print again on a new page
    int m_pageNumber = 0;
    double m_y = 0;
    bool m_pageHasContent = false;
    int m_column = 0;
    double m_rowTop = 0;
    double m_rowHeight = 0;
    bool m_measuring = false;
    double m_measured = 0;
    int m_rows = 0;
    mutable int m_currentLine = 0;
    bool m_cancelled = false;
    QString m_error;
};

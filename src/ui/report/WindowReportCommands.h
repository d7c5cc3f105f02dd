#pragma once

#include "db/SqlStatement.h"
#include "report/WindowReport.h"

#include <QList>
#include <QString>

#include <functional>

class DataModule;
class QAction;
class QToolBar;
class QWidget;
class ReportJob;
class ReportPreview;

// A list window's report commands (WindowReport). 打印: the template read anew, the window's list and
// parts bound, the date range filled where the report shows it, the pages prepared with progress and
// 取消, then the preview; a template that cannot be read or a failed reading is shown as an error, and
// the window stays as it was. 设置: the report designer on the template with the same datasets bound
// (no text filled).
class WindowReportCommands {
public:
    WindowReportCommands(DataModule& dataModule, QWidget* window);

    // The template's preview with what `bind` binds and fills; false when nothing was shown (a failure,
    // told the operator, or a cancel).
    bool preview(const QString& templateName, const QString& caption,
                 const std::function<void(ReportJob&)>& bind);
    bool preview(const WindowReport& report, const SqlStatement& list, const QString& partsStatement,
                 const QString& dateRange);

    // Opens the designer on the report's template with the datasets its printing binds.
    void design(const WindowReport& report, const SqlStatement& list, const QString& partsStatement);

    // Shows the preview; tests look at it instead of showing it.
    std::function<void(ReportPreview&)> showPreview;
    // Opens the designer on a template with its datasets; tests look at them instead.
    std::function<void(const QString& templateName, const QList<ReportDataBinding>& bindings)> showDesigner;

    // A tool bar button for the reports: pressed it runs the first, its drop-down offers each by
    // caption (no drop-down for a single report). `run` is given the report's index.
    static QAction* addButton(QToolBar* bar, const QString& caption, const QList<WindowReport>& reports,
                              const std::function<void(int)>& run);

private:
    DataModule& m_data;
    QWidget* m_window;
};

/*
 * Drives a list window's report printing and design. Each preview loads the template into a new
 * ReportJob formatted from the session and lets a caller bind data. It then prepares the pages
 * under ReportProgress and shows a modal ReportPreview, while design hands the report's bindings
 * to the designer. When set, the showPreview and showDesigner hooks take the place of the real
 * windows.
 */
#include "report/WindowReportCommands.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "report/ReportJob.h"
#include "report/ReportPreview.h"
#include "report/ReportProgress.h"
#include "report/designer/ReportDesigner.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

WindowReportCommands::WindowReportCommands(DataModule& dataModule, QWidget* window)
    : m_data(dataModule), m_window(window) {}

bool WindowReportCommands::preview(const WindowReport& report, const SqlStatement& list,
                                   const QString& partsStatement, const QString& dateRange) {
    // The lambda refers to the arguments by reference, which holds because the other overload
    // calls it before returning.
    return preview(report.templateName, report.caption,
                   [&](ReportJob& job) { report.bind(job, list, partsStatement, dateRange); });
}

bool WindowReportCommands::preview(const QString& templateName, const QString& caption,
                                   const std::function<void(ReportJob&)>& bind) {
    const Session& session = m_data.session();
    ReportJob job(m_data.services(), m_data.folder(),
                  ReportValueFormat(session.formatA(), session.formatB(), session.formatC()));
    if (!job.load(templateName)) {
        m_data.messages().error(job.errorText());
        return false;
    }
    bind(job);
    std::unique_ptr<PreparedReport> prepared = ReportProgress::prepare(job, m_window);
    // A null result means a failure or a cancel; a cancel is not reported, and any other failure
    // shows the job's error text.
    if (!prepared) {
        if (!job.wasCancelled())
            m_data.messages().error(QStringLiteral("报表没有生成：%1").arg(job.errorText()));
        return false;
    }
    // The preview takes over the prepared pages.
    ReportPreview window(std::move(prepared), caption, m_data.messages(), m_window);
    if (showPreview)
        showPreview(window);
    else
        window.exec();
    return true;
}

void WindowReportCommands::design(const WindowReport& report, const SqlStatement& list,
                                  const QString& partsStatement) {
    const QList<ReportDataBinding> bindings = report.bindings(list, partsStatement);
    if (showDesigner)
        showDesigner(report.templateName, bindings);
    else
        ReportDesigner::open(m_window, m_data, report.templateName, bindings);
}

QAction* WindowReportCommands::addButton(QToolBar* bar, const QString& caption,
                                         const QList<WindowReport>& reports,
                                         const std::function<void(int)>& run) {
    QAction* action = bar->addAction(caption);
    // Pressing the button itself always runs index 0, even when a drop-down exists.
    QObject::connect(action, &QAction::triggered, bar, [run] { run(0); });
    if (reports.size() < 2)
        return action;
    auto* menu = new QMenu(bar);
    for (int i = 0; i < reports.size(); ++i)
        menu->addAction(reports.at(i).caption, bar, [run, i] { run(i); });
    action->setMenu(menu);
    // MenuButtonPopup splits the button, so its face runs the first report and only the arrow
    // opens the menu.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    return action;
}

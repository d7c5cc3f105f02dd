/*
 * Registers the report commands and opens their previews and designers. The constructor adds the
 * report manager and one command per equipment report to the registry. Each command calls preview
 * with its report's index. preview loads the template into a ReportJob using the session's value
 * formats, binds it to the browser's last statement and current item, prepares it under a progress
 * window and shows it in a ReportPreview. design reads the template's current file to choose the
 * bindings, then opens the designer. The report manager sends its design and preview requests back
 * through the same index-based methods.
 */
#include "report/EquipmentReportCommands.h"

#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "app/Messages.h"
#include "main/EquipmentBrowser.h"
#include "report/EquipmentReports.h"
#include "report/ReportCatalogue.h"
#include "report/ReportJob.h"
#include "report/ReportPreview.h"
#include "report/ReportProgress.h"
#include "report/ReportTemplateReader.h"
#include "report/TFrmReportGl.h"
#include "report/designer/ReportDesigner.h"

namespace {

// The ids follow the order of EquipmentReports::reports(), because the constructor pairs the i-th
// report with the i-th id. The static list is built on the first call.
const QList<CommandId>& reportCommands() {
    static const QList<CommandId> ids{
        CommandId::EquipmentListReport, CommandId::EquipmentLabels, CommandId::DepartmentReport,
        CommandId::TypeReport,          CommandId::AssetCard,       CommandId::RepairSheet,
        CommandId::TransferSheet,       CommandId::AcceptanceSheet, CommandId::StockInSheet};
    return ids;
}

} // namespace

EquipmentReportCommands::EquipmentReportCommands(DataModule& dataModule, CommandRegistry& commands,
                                                 EquipmentBrowser& browser, QWidget* window)
    : QObject(window), m_data(dataModule), m_browser(browser), m_window(window) {
    const QString group = QStringLiteral("输出");
    // The manager is governed by the report design right; every command goes into the group 输出.
    commands.add(CommandId::ReportManager, RightCode::ReportDesign, QStringLiteral("报表设计"), group, this,
                 [this] { openReportManager(); });
    const QList<EquipmentReports::Report>& reports = EquipmentReports::reports();
    // Each lambda captures i by value, so every command later previews its own report.
    for (int i = 0; i < reports.size(); ++i)
        commands.add(reportCommands().at(i), reports[i].right, reports[i].caption, group, this,
                     [this, i] { preview(i); });
}

void EquipmentReportCommands::preview(int index) {
    // An empty list returns without any message; design has no such check, so the designer still
    // opens while the list is empty.
    if (index < 0 || index >= EquipmentReports::reports().size() || m_browser.count() == 0)
        return;
    const EquipmentReports::Report& report = EquipmentReports::reports().at(index);
    const Session& session = m_data.session();
    ReportJob job(m_data.services(), m_data.folder(),
                  ReportValueFormat(session.formatA(), session.formatB(), session.formatC()));
    // A template that fails to load is reported and nothing is bound or shown.
    if (!job.load(report.name)) {
        m_data.messages().error(job.errorText());
        return;
    }
    // The report is bound to the browser's last statement, so it prints the list as filtered,
    // together with the current item's id.
    EquipmentReports::bind(job, report, m_browser.lastStatement(), m_browser.currentId());
    // A null result means either a failure or a cancel; only a failure is reported, with the job's
    // error text.
    std::unique_ptr<PreparedReport> prepared = ReportProgress::prepare(job, m_window);
    if (!prepared) {
        if (!job.wasCancelled())
            m_data.messages().error(QStringLiteral("报表没有生成：%1").arg(job.errorText()));
        return;
    }
    // The preview takes ownership of the prepared report. It runs modally unless showPreview is
    // set.
    ReportPreview window(std::move(prepared), report.caption, m_data.messages(), m_window);
    if (showPreview)
        showPreview(window);
    else
        window.exec();
}

void EquipmentReportCommands::design(int index) {
    if (index < 0 || index >= EquipmentReports::reports().size())
        return;
    const EquipmentReports::Report& report = EquipmentReports::reports().at(index);
    // The datasets follow the template as it is now: a form of one item binds the current item.
    const ReportCatalogue catalogue(m_data.folder());
    catalogue.ensure(report.name);
    ReportTemplateReader reader;
    // If the file cannot be read, current is empty and the bindings are built as if
    // currentItemOnly were false.
    const std::optional<ReportTemplate> current = reader.readFile(catalogue.path(report.name));
    ReportDesigner::open(m_window, m_data, report.name,
                         EquipmentReports::bindings(report, m_browser.lastStatement(), m_browser.currentId(),
                                                    current && current->currentItemOnly));
}

void EquipmentReportCommands::openReportManager() {
    // The manager is modal and local, so its callbacks run only while this object is alive.
    TFrmReportGl manager([this](int index) { design(index); }, [this](int index) { preview(index); },
                         m_window);
    manager.exec();
}

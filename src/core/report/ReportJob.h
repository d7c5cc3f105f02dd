#pragma once

#include "app/ProgramFolder.h"
#include "report/PreparedReport.h"
#include "report/ReportDataBinding.h"
#include "report/ReportTemplate.h"
#include "report/ReportValueFormat.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DataServices;

// One printing of a catalogue report: the template read from Qr/ (a missing one put back from the
// program's resources first), the named text objects the caller fills, the datasets it binds, and
// the prepared pages. Every printing reads the template anew, so a template saved in the designer is
// used by the next command. Texts print the company name (CompanyName) and the program's display
// formats; pictures print only files inside the program's picture folder.
class ReportJob {
public:
    ReportJob(DataServices& services, const ProgramFolder& folder, const ReportValueFormat& formats);

    // False with errorText() set: the template is missing and cannot be put back, or is refused.
    bool load(const QString& name);
    const ReportTemplate& reportTemplate() const { return m_template; }
    // Prints this template instead of one read from Qr/ (the designer's preview of what is not saved).
    void setTemplate(const ReportTemplate& report) { m_template = report; }

    // Fills the named text object with plain text; a template without it prints without it.
    void setText(const QString& objectName, const QString& text);
    void bind(const ReportDataBinding& binding) { m_bindings.append(binding); }
    void setProgress(std::function<bool(int rows, int pages)> progress) { m_progress = std::move(progress); }

    // The pages, or null with errorText() set (empty when cancelled).
    std::unique_ptr<PreparedReport> prepare();
    bool wasCancelled() const { return m_cancelled; }
    const QString& errorText() const { return m_error; }

private:
    DataServices& m_services;
    ProgramFolder m_folder;
    ReportValueFormat m_formats;
    ReportTemplate m_template;
    QList<ReportDataBinding> m_bindings;
    std::function<bool(int, int)> m_progress;
    bool m_cancelled = false;
    QString m_error;
};

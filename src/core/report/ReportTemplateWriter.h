#pragma once

#include "app/SafeFileTarget.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Writes a template file in the format ReportTemplateReader reads: only values that differ from the
// defaults are written. The file is written beside its target and renamed over it when complete; the
// file it replaces is kept beside it with ".bak" appended.
class ReportTemplateWriter {
public:
    static QByteArray toXml(const ReportTemplate& report);

    // False with errorText() set; an existing file is replaced only with Existing::Replace.
    bool write(const ReportTemplate& report, const QString& path,
               SafeFileTarget::Existing existing = SafeFileTarget::Existing::Refuse);

    const QString& errorText() const { return m_error; }

private:
    QString m_error;
};

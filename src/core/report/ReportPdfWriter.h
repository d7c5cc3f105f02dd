#pragma once

#include "app/SafeFileTarget.h"

#include <QString>

#include <functional>

class PreparedReport;

// Writes the pages of a prepared report (or a range of them) to a PDF file, text as text: written
// beside the target and renamed over it when complete; an existing file is replaced only when the
// caller says so.
class ReportPdfWriter {
public:
    // Told each page written; returning false cancels (nothing is written then).
    void setProgress(std::function<bool(int page, int pages)> progress) { m_progress = std::move(progress); }

    // Pages first..last (1-based, inclusive; 0 for the last page). False with errorText() set.
    bool write(const PreparedReport& report, const QString& path,
               SafeFileTarget::Existing existing = SafeFileTarget::Existing::Refuse, int first = 1,
               int last = 0);
    const QString& errorText() const { return m_error; }

private:
    std::function<bool(int, int)> m_progress;
    QString m_error;
};

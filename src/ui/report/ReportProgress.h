#pragma once

#include <memory>

class PreparedReport;
class QWidget;
class ReportJob;

// Prepares a report with a progress window that tells the rows read and pages made and offers 取消;
// the window appears only when preparing takes a while.
class ReportProgress {
public:
    // The pages, or null after a failure (the job's errorText()) or when the operator cancelled.
    static std::unique_ptr<PreparedReport> prepare(ReportJob& job, QWidget* parent);
};

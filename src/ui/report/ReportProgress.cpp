/*
 * Runs the report job's preparation on the calling thread under a modal busy dialog (range 0 to 0)
 * that can appear only after 400 ms. The job's progress callback relabels the dialog at most every
 * 100 ms, pumps events so 取消 can be clicked, and returns false once it has been.
 */
#include "report/ReportProgress.h"

#include "report/ReportJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

std::unique_ptr<PreparedReport> ReportProgress::prepare(ReportJob& job, QWidget* parent) {
    QProgressDialog progress(QStringLiteral("正在生成报表..."), QStringLiteral("取消"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("报表"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoReset(false);
    QElapsedTimer timer;
    timer.start();
    job.setProgress([&](int rows, int pages) {
        if (timer.elapsed() > 100) {
            progress.setLabelText(
                QStringLiteral("正在生成报表：已读 %1 行，已排 %2 页").arg(rows).arg(pages));
            progress.setValue(0);
            QCoreApplication::processEvents();
            timer.restart();
        }
        return !progress.wasCanceled();
    });
    auto prepared = job.prepare();
    // Cleared because the callback refers to this function's dialog and timer by reference.
    job.setProgress({});
    return prepared;
}

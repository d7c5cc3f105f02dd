/*
 * Writes a grid into a new .xlsx file, then opens it or says where it is. exportGrid writes from
 * the model on this thread into a SafeFileTarget's temporary path and commits only a complete
 * write. exportList reads the database on a worker thread and writes to the final path, while this
 * thread runs the progress dialog. Both name the file with newFilePath and end in finish, which
 * returns the path or empty text.
 */
#include "common/GridExporter.h"

#include "app/Messages.h"
#include "app/SafeFileTarget.h"
#include "db/Database.h"
#include "grid/GridSheetWriter.h"
#include "grid/ListExport.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

// The default opener hands the file to the desktop as a local file URL; the default error box is a
// critical box over the parent.
GridExporter::GridExporter(Messages& messages, QWidget* parent)
    : m_messages(messages), m_parent(parent),
      m_opener([](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }),
      m_errorBox([parent](const QString& title, const QString& text) {
          QMessageBox::critical(parent, title, text);
      }),
      m_folder(defaultFolder()) {}

QString GridExporter::defaultFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Creates a missing documents folder; when that fails, or the folder is not writable, the
    // temporary folder is used.
    if (!documents.isEmpty() && QDir().mkpath(documents) && QFileInfo(documents).isWritable())
        return documents;
    return QDir::tempPath();
}

QString GridExporter::newFilePath(const QString& sheet) const {
    QString name = sheet.trimmed().isEmpty() ? QStringLiteral("导出") : sheet.trimmed();
    // Characters a file name cannot hold, and control characters, become underscores: sheet "A/B"
    // gives a name starting "A_B_" followed by the time stamp.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    const QString base =
        name + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const QDir folder(m_folder);
    QString path = folder.filePath(base + QStringLiteral(".xlsx"));
    // Adds _2, _3 and so on until the path is free, so exports made in the same second still get
    // separate files.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(base + QStringLiteral("_%1.xlsx").arg(n));
    return path;
}

namespace {

void prepare(QProgressDialog& progress) {
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // With automatic reset and close off, reaching the maximum neither hides nor resets the
    // dialog; the caller closes it.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
}

} // namespace

QString GridExporter::exportGrid(const QAbstractItemModel& model, const GridColumns& columns,
                                 const QString& sheet, bool show) {
    const QString path = newFilePath(sheet);
    SafeFileTarget target(path);
    if (!target.prepare())
        return finish(path, false, false, target.errorString(), show);
    QProgressDialog progress(QStringLiteral("正在导出数据..."), QStringLiteral("取消"), 0, 0, m_parent);
    prepare(progress);
    GridSheetWriter writer(model, columns);
    writer.setProgress([&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        // A false answer, given once 取消 was pressed, is how cancelling reaches the writer.
        return !progress.wasCanceled();
    });
    const bool written = writer.write(target.temporaryPath(), sheet);
    progress.close();
    // Only a complete write is committed; a commit that fails is reported as a failed export.
    if (written && !target.commit())
        return finish(path, false, false, target.errorString(), show);
    return finish(path, written, writer.wasCancelled(), writer.errorText(), show);
}

QString GridExporter::exportList(const DatabaseAddress& database, const SqlStatement& rows,
                                 const SqlStatement& count, const GridColumns& columns, const QString& sheet,
                                 bool show) {
    const QString path = newFilePath(sheet);
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    bool written = false;
    bool cancelled = false;
    QString error;
    // The worker's connection belongs to the worker: it is opened and closed there.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        Database db;
        if (!db.open(database)) {
            error = QStringLiteral("读取数据失败：") + db.lastError();
            return;
        }
        ListExport exporter(db, rows, count, columns);
        exporter.setProgress([&](int rowsDone, int rowsTotal) {
            done = rowsDone;
            total = rowsTotal;
            return !cancel.load();
        });
        written = exporter.write(path, sheet);
        cancelled = exporter.wasCancelled();
        error = exporter.errorText();
    }));

    QProgressDialog progress(QStringLiteral("正在导出数据..."), QStringLiteral("取消"), 0, 0, m_parent);
    prepare(progress);
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    QTimer tick;
    tick.setInterval(100);
    // Every 100 ms the dialog takes the worker's latest counts; while total is still 0 it stays a
    // busy bar.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        progress.setMaximum(total.load());
        progress.setValue(done.load());
    });
    QEventLoop loop;
    // finished is emitted in the worker and queued to this thread, so a worker that ends before
    // exec() still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    tick.start();
    loop.exec();
    worker->wait();
    progress.close();
    return finish(path, written, cancelled, error, show);
}

QString GridExporter::finish(const QString& path, bool written, bool cancelled, const QString& error,
                             bool show) {
    if (!written) {
        // A cancelled export returns empty text without a message.
        if (!cancelled)
            m_messages.error(QStringLiteral("导出失败：") + error);
        return {};
    }
    const QString shownPath = QDir::toNativeSeparators(path);
    if (show && m_opener(path))
        return path;
    if (show)
        m_errorBox(QStringLiteral("错误"), missingProgramText());
    m_messages.inform(QStringLiteral("数据已导出到文件：") + shownPath);
    return path;
}

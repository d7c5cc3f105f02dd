#include "common/GridExporter.h"

#include "app/Messages.h"
#include "grid/GridSheetWriter.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

GridExporter::GridExporter(Messages& messages, QWidget* parent)
    : m_messages(messages), m_parent(parent),
      m_opener([](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }),
      m_errorBox([parent](const QString& title, const QString& text) {
          QMessageBox::critical(parent, title, text);
      }),
      m_folder(defaultFolder()) {}

QString GridExporter::defaultFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents) && QFileInfo(documents).isWritable())
        return documents;
    return QDir::tempPath();
}

QString GridExporter::newFilePath(const QString& sheet) const {
    QString name = sheet.trimmed().isEmpty() ? QStringLiteral("导出") : sheet.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    const QString base =
        name + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const QDir folder(m_folder);
    QString path = folder.filePath(base + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(base + QStringLiteral("_%1.xlsx").arg(n));
    return path;
}

QString GridExporter::exportGrid(const QAbstractItemModel& model, const GridColumns& columns,
                                 const QString& sheet, bool show) {
    const QString path = newFilePath(sheet);
    QProgressDialog progress(QStringLiteral("正在导出数据..."), QStringLiteral("取消"), 0, 0, m_parent);
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);

    GridSheetWriter writer(model, columns);
    writer.setProgress([&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
    const bool written = writer.write(path, sheet);
    progress.close();
    if (!written) {
        if (!writer.wasCancelled())
            m_messages.error(QStringLiteral("导出失败：") + writer.errorText());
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

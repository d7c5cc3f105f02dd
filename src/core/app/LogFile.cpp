/*
 * Routes Qt log messages into a size-capped rotating file. The constructor stores itself in the
 * single installed pointer and installs handle(); the destructor puts back the previous handler.
 * handle() forwards under a global mutex to write(), so lines from different threads never
 * interleave. write() formats one timestamped line, calls rotate() when appending would pass
 * m_maxBytes, then appends.
 */
#include "app/LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& logMutex() {
    static QMutex mutex;
    return mutex;
}

// Only the most recently constructed instance receives messages; handle() drops them when this is
// null.
LogFile* installed = nullptr;

QString typeName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("debug");
    case QtInfoMsg:
        return QStringLiteral("info");
    case QtWarningMsg:
        return QStringLiteral("warning");
    case QtCriticalMsg:
        return QStringLiteral("critical");
    case QtFatalMsg:
        return QStringLiteral("fatal");
    }
    return {};
}

} // namespace

LogFile::LogFile(const QString& folder, qint64 maxBytes, int keptFiles)
    : m_folder(folder), m_maxBytes(maxBytes), m_keptFiles(keptFiles) {
    const QMutexLocker lock(&logMutex());
    installed = this;
    // The earlier handler is kept only for the destructor to restore; messages are not passed on
    // to it.
    m_previous = qInstallMessageHandler(&LogFile::handle);
}

LogFile::~LogFile() {
    const QMutexLocker lock(&logMutex());
    qInstallMessageHandler(m_previous);
    installed = nullptr;
}

QString LogFile::currentFile() const {
    return QDir(m_folder).filePath(QStringLiteral("trsets.log"));
}

QString LogFile::rotatedFile(int number) const {
    return QDir(m_folder).filePath(QStringLiteral("trsets.%1.log").arg(number));
}

void LogFile::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QMutexLocker lock(&logMutex());
    if (installed)
        installed->write(type, context, message);
}

void LogFile::write(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                   QStringLiteral(" [") + typeName(type) + QStringLiteral("] ");
    // The category name is added only when it is set and is not "default".
    if (context.category && qstrcmp(context.category, "default") != 0)
        line += QString::fromUtf8(context.category) + QStringLiteral(": ");
    line += message;
    // Continuation lines are indented four spaces so a multi-line message reads as one entry.
    line.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();

    if (!QDir().mkpath(m_folder))
        return;
    // A missing file has size 0. With the 1 MiB default, a 1,048,500-byte file plus a 100-byte
    // line exceeds 1,048,576, so rotation happens before the append.
    if (QFileInfo(currentFile()).size() + bytes.size() > m_maxBytes)
        rotate();
    // Each message is one complete line appended and flushed at once: a crash can cost at most the
    // line being written, never the lines before it.
    QFile file(currentFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    file.flush();
}

// With keptFiles 4: trsets.4.log is removed, 3 becomes 4, 2 becomes 3, 1 becomes 2, and the
// current file becomes 1. With keptFiles 0 or less, the current file is just deleted.
void LogFile::rotate() {
    QFile::remove(rotatedFile(m_keptFiles));
    for (int number = m_keptFiles - 1; number >= 1; --number) {
        if (QFileInfo::exists(rotatedFile(number)))
            QFile::rename(rotatedFile(number), rotatedFile(number + 1));
    }
    if (m_keptFiles > 0)
        QFile::rename(currentFile(), rotatedFile(1));
    else
        QFile::remove(currentFile());
}

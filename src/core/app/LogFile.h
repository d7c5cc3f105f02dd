#pragma once

#include <QString>
#include <QtGlobal>

// The program's log: while an instance lives, every message sent through Qt's logging (qCWarning and
// friends, from any thread) is appended as one line to trsets.log in the log folder. When the file
// would grow past its size limit it is renamed to trsets.1.log (older files move up one number, the
// oldest kept is dropped) and a new file is begun, so the log never grows without bound. The folder is
// created when the first message comes. The handler that was installed before comes back when the
// instance goes.
class LogFile {
public:
    explicit LogFile(const QString& folder, qint64 maxBytes = 1024 * 1024, int keptFiles = 4);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The file messages are written to now.
    QString currentFile() const;
    // The name of a rotated file: 1 is the newest.
    QString rotatedFile(int number) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void write(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void rotate();

    QString m_folder;
    qint64 m_maxBytes;
    int m_keptFiles;
    QtMessageHandler m_previous = nullptr;
};

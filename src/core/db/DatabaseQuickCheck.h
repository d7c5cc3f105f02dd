#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

class Database;

// The engine's quick check of a database file, run on a worker thread with a connection of its own,
// so that it never delays the windows (at a million items it takes seconds).
class DatabaseQuickCheck : public QObject {
    Q_OBJECT

public:
    explicit DatabaseQuickCheck(QObject* parent = nullptr);
    ~DatabaseQuickCheck() override;

    // Starts checking the file; finished() follows. A check still running is waited for first.
    void start(const QString& filePath);
    bool isRunning() const { return m_watcher.isRunning(); }

    // Runs the check on the calling thread: empty when sound, otherwise the fault the engine reported.
    static QString run(const QString& filePath);
    // The same on an open connection.
    static QString faultsOf(Database& db);

Q_SIGNALS:
    // The check ended: fault is empty when the database is sound.
    void finished(const QString& fault);

private:
    QFutureWatcher<QString> m_watcher;
    int m_sideConnection = 0;
};

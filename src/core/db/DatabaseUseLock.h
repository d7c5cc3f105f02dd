#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Marks a database file as open for writing by a running program: a lock file of its own beside the
// database ("<file>.inuse-<process>.lock"), held while the program runs. A restore from the command
// line refuses to replace a file a running program has marked. A mark left behind by a program that
// ended without removing it is recognised as stale and removed by the next look.
class DatabaseUseLock {
public:
    explicit DatabaseUseLock(const QString& databaseFile);
    ~DatabaseUseLock();
    DatabaseUseLock(const DatabaseUseLock&) = delete;
    DatabaseUseLock& operator=(const DatabaseUseLock&) = delete;

    bool isHeld() const;

    // True when a running program other than this process has marked the database file.
    static bool heldByOthers(const QString& databaseFile);

private:
    std::unique_ptr<QLockFile> m_lock;
};

#pragma once

#include <QString>

// A file the program is about to write, written safely: the content goes to a temporary file beside
// the target, which is renamed over the target only when complete, so a failure or an interrupted
// run never leaves a partial file under the target's name and never destroys what was there.
//
// Use:
//     SafeFileTarget target(path, SafeFileTarget::Existing::Replace);   // Replace only when the user
//     if (!target.prepare()) { show(target.errorString()); return; }    // asked (save dialog, --force)
//     write to target.temporaryPath()   // a QFile, libxlsxwriter, VACUUM INTO, ...: the file exists
//                                       // and is empty; writers may also delete and recreate it
//     if (!target.commit()) { show(target.errorString()); return; }
// A target that is neither committed nor discarded removes its temporary file when destroyed.
//
// The database files in use (every file opened by a Database of this process, and its -wal, -shm and
// -journal companions) are never a target, whatever the caller asks; paths are compared after
// resolving links and "..". The messages in errorString() are Chinese and name the target.
class SafeFileTarget {
public:
    // Whether an existing file at the target may be replaced.
    enum class Existing { Refuse, Replace };
    // Who may read the finished file: everyone (like any document) or its owner only (files holding
    // password hashes: backups, databases).
    enum class Readers { Everyone, OwnerOnly };

    explicit SafeFileTarget(const QString& targetPath, Existing existing = Existing::Refuse,
                            Readers readers = Readers::Everyone);
    ~SafeFileTarget();
    SafeFileTarget(const SafeFileTarget&) = delete;
    SafeFileTarget& operator=(const SafeFileTarget&) = delete;

    // Checks the target (not a database in use, folder present, not a folder, not existing unless
    // replacing is allowed) and creates the empty temporary file. False with errorString() set.
    bool prepare();

    // The temporary file to write; empty before a successful prepare().
    const QString& temporaryPath() const { return m_temporaryPath; }
    // The target as an absolute path.
    const QString& targetPath() const { return m_targetPath; }

    // Flushes the temporary file to disk and renames it over the target, checking the target again
    // first. False with errorString() set; the temporary file is then removed and the target is as
    // it was.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    QString errorString() const { return m_error; }

    // Whether the path is a database file in use or one of its companion files.
    static bool isDatabaseInUse(const QString& path);
    // Called by Database when it opens a file: returns the key to hand to databaseClosed() when the
    // connection closes. Opening is counted, so several connections to one file keep it protected
    // until the last one closes.
    static QString databaseOpened(const QString& databasePath);
    static void databaseClosed(const QString& key);

private:
    bool checkTarget();
    bool fail(const QString& text);

    QString m_targetPath;
    Existing m_existing;
    Readers m_readers;
    QString m_temporaryPath;
    QString m_error;
};

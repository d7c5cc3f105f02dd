#pragma once

#include <QList>
#include <QString>

// File changes that land together or not at all, the counterpart of a database transaction: copies,
// moves and removals are undone in reverse order when the object goes without commit(). A file that
// is replaced or removed is first set aside under a hidden name beside it, and only commit() deletes
// it, so every step can be undone.
class FileTransaction {
public:
    FileTransaction() = default;
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Copies the source to the target, replacing a file (never a folder) already there. The copy is made
    // beside the target first, so a failed copy leaves the target as it was.
    bool copy(const QString& source, const QString& target);
    // Moves a file to a path where no file is yet.
    bool move(const QString& from, const QString& to);
    // Removes the file; a missing file is no failure.
    bool remove(const QString& path);

    // Keeps the changes and deletes the files set aside.
    void commit();

private:
    enum class Step { Created, SetAside, Moved };
    struct Change {
        Step step;
        QString path;
        QString other; // where a file was set aside, or where it was moved to
    };

    bool setAside(const QString& path);
    void undo();
    static QString unusedNameBeside(const QString& path);

    QList<Change> m_changes;
    bool m_committed = false;
};

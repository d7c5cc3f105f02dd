#pragma once

#include <QString>

// Takes away the right to write a program folder's data folder and database for as long as it lives:
// as an ordinary user by the files' permissions, as the super-user (whom permissions do not stop) by
// acting as "nobody" (real and effective user, so that access checks see it too). Create it after
// the database is made and before it is opened; objects created while it lives should be gone before
// it ends.
class ReadOnlyAccess {
public:
    ReadOnlyAccess(const QString& home, const QString& dataFolder);
    ~ReadOnlyAccess();
    ReadOnlyAccess(const ReadOnlyAccess&) = delete;
    ReadOnlyAccess& operator=(const ReadOnlyAccess&) = delete;

    bool isValid() const { return !m_wasRoot || m_acting; }

private:
    QString m_dataFolder;
    bool m_wasRoot = false;
    bool m_acting = false;
};

#pragma once

#include <QString>

// Where a register lives: a SQLite database file, or a database on a PostgreSQL server. A server is
// written as "postgresql://user@host[:port]/dbname"; a host that is a socket folder goes in the query
// ("postgresql://user@/dbname?host=/run/postgresql"). The password is kept only in memory for the run
// and never appears in the text.
class DatabaseAddress {
public:
    DatabaseAddress() = default;

    static DatabaseAddress file(const QString& path);
    static DatabaseAddress server(const QString& host, int port, const QString& database,
                                  const QString& user);
    // The server named by a "postgresql://" (or "postgres://") text; an invalid address with the reason in
    // *error when the text is not a complete server address.
    static DatabaseAddress parseServer(const QString& text, QString* error = nullptr);
    // True when the text starts like a server address (as `ds` in config.ini may hold one).
    static bool looksLikeServer(const QString& text);

    bool isValid() const { return m_kind != Kind::None; }
    bool isServer() const { return m_kind == Kind::Server; }
    bool isFile() const { return m_kind == Kind::File; }

    const QString& filePath() const { return m_filePath; }
    const QString& host() const { return m_host; }
    // 0: the server's standard port.
    int port() const { return m_port; }
    const QString& database() const { return m_database; }
    const QString& user() const { return m_user; }
    const QString& password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }

    // The same server with another database on it.
    DatabaseAddress withDatabase(const QString& database) const;

    // The address as config.ini and the command line write it (a file's path, or the server address
    // without its password).
    QString text() const;
    // The address as the user is shown it.
    QString displayText() const;

    bool operator==(const DatabaseAddress& other) const;

private:
    enum class Kind { None, File, Server };

    Kind m_kind = Kind::None;
    QString m_filePath;
    QString m_host;
    int m_port = 0;
    QString m_database;
    QString m_user;
    QString m_password;
};

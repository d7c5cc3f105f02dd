#include "db/DatabaseAddress.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace {

bool isSchemeOf(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

// Writes the reason only when the caller passed somewhere to put it, and returns a default address
// whose kind is None, so isValid() is false.
DatabaseAddress refuse(QString* error, const QString& why) {
    if (error)
        *error = why;
    return {};
}

} // namespace

DatabaseAddress DatabaseAddress::file(const QString& path) {
    DatabaseAddress address;
    address.m_kind = Kind::File;
    address.m_filePath = path;
    return address;
}

// Host, database and user are trimmed; the port is kept as given, with 0 meaning the server's
// standard port.
DatabaseAddress DatabaseAddress::server(const QString& host, int port, const QString& database,
                                        const QString& user) {
    DatabaseAddress address;
    address.m_kind = Kind::Server;
    address.m_host = host.trimmed();
    address.m_port = port;
    address.m_database = database.trimmed();
    address.m_user = user.trimmed();
    return address;
}

bool DatabaseAddress::looksLikeServer(const QString& text) {
    return isSchemeOf(text);
}

DatabaseAddress DatabaseAddress::parseServer(const QString& text, QString* error) {
    if (!isSchemeOf(text))
        return refuse(error, QStringLiteral("服务器地址应以 postgresql:// 开头"));
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return refuse(error, QStringLiteral("服务器地址无效：%1").arg(url.errorString()));
    // A password in the text is refused rather than dropped, because text() never writes one back.
    if (!url.password().isEmpty())
        return refuse(error, QStringLiteral("服务器地址中不能写密码"));
    // The path keeps its leading slash, so mid(1) drops it: "/reg" gives "reg". "/" gives an empty
    // name and "/a/b" contains a slash, and both are refused.
    const QString database = url.path(QUrl::FullyDecoded).mid(1);
    if (database.isEmpty() || database.contains(QLatin1Char('/')))
        return refuse(error, QStringLiteral("服务器地址中缺少数据库名"));
    if (url.userName().isEmpty())
        return refuse(error, QStringLiteral("服务器地址中缺少用户名"));
    QString host = url.host(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    // Only a "host" item is accepted. It replaces the authority's host, which is how a socket
    // folder such as "/run/postgresql" arrives with an empty authority. When it is repeated, the
    // last one wins.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QStringLiteral("host"))
            return refuse(error, QStringLiteral("服务器地址中有不认识的选项：%1").arg(key));
        host = value;
    }
    if (host.isEmpty())
        return refuse(error, QStringLiteral("服务器地址中缺少主机名"));
    // port(0) returns 0 when the text names no port, and 0 means the standard port.
    const int port = url.port(0);
    if (port < 0 || port > 65535)
        return refuse(error, QStringLiteral("服务器端口无效"));
    return server(host, port, database, url.userName(QUrl::FullyDecoded));
}

// The copy keeps kind, host, port, user and password; only the database name changes.
DatabaseAddress DatabaseAddress::withDatabase(const QString& database) const {
    DatabaseAddress address = *this;
    address.m_database = database;
    return address;
}

QString DatabaseAddress::text() const {
    if (m_kind == Kind::File)
        return m_filePath;
    if (m_kind == Kind::None)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(m_user);
    // A host starting with '/' is a socket folder. It cannot stand in a URL's authority, so it
    // goes into the host query item, mirroring parseServer.
    const bool socketFolder = m_host.startsWith(QLatin1Char('/'));
    if (!socketFolder)
        url.setHost(m_host);
    // Port 0 is left out so the text names no port.
    if (m_port > 0)
        url.setPort(m_port);
    url.setPath(QLatin1Char('/') + m_database);
    if (socketFolder) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("host"), m_host);
        url.setQuery(query);
    }
    // FullyEncoded percent-encodes characters that cannot appear raw in a URL.
    return url.toString(QUrl::FullyEncoded);
}

// A file path is shown with the platform's separators; a server is shown as its text.
QString DatabaseAddress::displayText() const {
    return m_kind == Kind::File ? QDir::toNativeSeparators(m_filePath) : text();
}

// The password is compared too, so two addresses that differ only in password are unequal.
bool DatabaseAddress::operator==(const DatabaseAddress& other) const {
    return m_kind == other.m_kind && m_filePath == other.m_filePath && m_host == other.m_host &&
           m_port == other.m_port && m_database == other.m_database && m_user == other.m_user &&
           m_password == other.m_password;
}

/*
 * Holds the per-run objects and decides which database to open. The `ds` key of the [config]
 * section names either a server address or a data folder. connect() re-reads the file, opens the
 * server or the folder's database file, and hands the connection to checkOpenedDatabase(), which
 * checks and upgrades the schema and refreshes the sort keys and unique-code indexes. Each failure
 * leaves its text in m_lastError, and the server password stays in memory only.
 */
#include "app/DataModule.h"

#include "app/Messages.h"
#include "app/Platform.h"
#include "db/DatabaseCreator.h"
#include "db/Schema.h"
#include "db/SortKeys.h"
#include "db/UniqueCodeIndex.h"

#include <QDir>
#include <QFileInfo>

// Members are built in their declaration order: m_services takes m_db, m_session and m_clock,
// which are declared before it, and m_backup takes m_services, so moving members in the header
// would hand them unbuilt objects.
DataModule::DataModule(const ProgramFolder& folder, Messages& messages)
    : m_folder(folder), m_config(folder.configFile()), m_messages(messages),
      m_services(m_db, m_session, m_messages, m_clock), m_backup(m_services) {
    m_session.programFolder = m_folder.root();
}

QString DataModule::networkShareText() {
    return QStringLiteral("数据库文件夹位于网络共享上。SQLite 数据库不能通过网络文件系统共享，"
                          "多台工作站共用数据时请改用数据库服务器方式连接。");
}

QString DataModule::readOnlyText() {
    return QStringLiteral("数据库文件或它所在的文件夹是只读的：只能查看、检查和导出，不能修改数据。");
}

QString DataModule::storedAddressText() const {
    return m_config.value(QStringLiteral("config"), QStringLiteral("ds")).trimmed();
}

bool DataModule::usesServer() const {
    return DatabaseAddress::looksLikeServer(storedAddressText());
}

// The password is never read from config.ini, so it stays empty until rememberServer is called in
// this run.
DatabaseAddress DataModule::serverAddress(QString* error) const {
    DatabaseAddress address = DatabaseAddress::parseServer(storedAddressText(), error);
    if (address.isValid())
        address.setPassword(m_serverPassword);
    return address;
}

QString DataModule::databaseFolder() const {
    return m_folder.dataFolder(m_config.value(QStringLiteral("config"), QStringLiteral("ds")));
}

bool DataModule::usesDefaultFolder() const {
    return m_config.value(QStringLiteral("config"), QStringLiteral("ds")).trimmed().isEmpty();
}

DataModule::OpenResult DataModule::connect() {
    // Reloading picks up edits made since start; closing first means a failed open leaves no
    // earlier connection open.
    m_config.reload();
    m_db.close();
    if (usesServer()) {
        const DatabaseAddress address = serverAddress(&m_lastError);
        if (!address.isValid())
            return OpenResult::Failed;
        if (!m_db.open(address)) {
            m_lastError =
                QStringLiteral("无法连接数据库服务器 %1：%2").arg(address.displayText(), m_db.lastError());
            return OpenResult::Failed;
        }
        return checkOpenedDatabase();
    }
    const QString folder = databaseFolder();
    // Checked before the file's existence, so a network folder is refused even when the file is
    // there.
    if (Platform::isNetworkPath(folder)) {
        m_lastError = networkShareText();
        return OpenResult::NetworkShare;
    }
    const QString file = ProgramFolder::databaseFileIn(folder);
    if (!QFileInfo(file).isFile()) {
        m_lastError = QStringLiteral("数据库文件不存在：%1").arg(QDir::toNativeSeparators(file));
        return OpenResult::Missing;
    }
    if (!m_db.open(file)) {
        m_lastError = m_db.lastError();
        return OpenResult::Failed;
    }
    return checkOpenedDatabase();
}

DataModule::OpenResult DataModule::checkOpenedDatabase() {
    const int version = Schema::storedVersion(m_db);
    // A version below 1 (none readable) and one newer than this program knows are both refused.
    if (version < 1 || version > Schema::currentVersion()) {
        m_lastError = Schema::versionMismatchText(version);
        m_db.close();
        return OpenResult::Failed;
    }
    // A read-only older database is refused without trying the upgrade; otherwise a failed upgrade
    // is reported with the engine's error.
    if (version < Schema::currentVersion() && (m_db.isReadOnly() || !Schema::upgrade(m_db))) {
        m_lastError = Schema::versionMismatchText(version) + QStringLiteral("，升级失败：") +
                      (m_db.isReadOnly() ? readOnlyText() : m_db.lastError());
        m_db.close();
        return OpenResult::Failed;
    }
    // Keys made under another collation version are made anew; if that cannot be done now (another
    // workstation writing), the list orders by the old keys until the next start.
    if (!m_db.isReadOnly() && !SortKeys::ensureCurrent(m_db))
        qCWarning(databaseLog) << "Sort keys not made anew for the collation version" << m_db.lastError();
    for (const UniqueCodeIndex* index : UniqueCodeIndex::all()) {
        QStringList duplicates;
        // Only duplicate codes produce a warning listing them; an index that fails for another
        // reason is passed over silently, and read-only databases skip the step.
        if (!m_db.isReadOnly() && !index->ensure(m_db, &duplicates) && !duplicates.isEmpty())
            m_messages.warn(index->duplicatesText(duplicates));
    }
    // Read on every connect; 0 when missing or not a number.
    m_session.backupMode = m_config.intValue(QStringLiteral("config"), QStringLiteral("ibak"), 0);
    m_session.imeName.clear();
    return OpenResult::Opened;
}

bool DataModule::createDatabaseIn(const QString& folder, QString* error) {
    if (Platform::isNetworkPath(folder)) {
        if (error)
            *error = networkShareText();
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return DatabaseCreator::create(ProgramFolder::databaseFileIn(folder), m_folder, error);
}

bool DataModule::rememberServer(const DatabaseAddress& address) {
    m_serverPassword = address.password();
    return m_config.setValue(QStringLiteral("config"), QStringLiteral("ds"), address.text());
}

bool DataModule::rememberDatabaseFolder(const QString& folder) {
    // Made absolute and normalised with a trailing separator; on Windows "D:/data/../db" becomes
    // "D:\db\".
    QString text = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (!text.endsWith(QDir::separator()))
        text += QDir::separator();
    return m_config.setValue(QStringLiteral("config"), QStringLiteral("ds"), text);
}

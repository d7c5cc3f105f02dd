/*
 * Runs the engine's quick check, either on the calling thread or on a QtConcurrent worker watched
 * by m_watcher, whose finished signal is relayed as finished(fault). The object registers a
 * SideConnections callback that waits for a running check. The destructor unregisters that
 * callback and then waits, so no check outlives the object.
 */
#include "db/DatabaseQuickCheck.h"

#include "db/Database.h"
#include "db/SideConnections.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtConcurrent/QtConcurrentRun>

DatabaseQuickCheck::DatabaseQuickCheck(QObject* parent) : QObject(parent) {
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this,
            [this] { Q_EMIT finished(m_watcher.result()); });
    // The check's connection closes when the check ends.
    m_sideConnection = SideConnections::add([this] { m_watcher.waitForFinished(); });
}

DatabaseQuickCheck::~DatabaseQuickCheck() {
    SideConnections::remove(m_sideConnection);
    m_watcher.waitForFinished();
}

void DatabaseQuickCheck::start(const QString& filePath) {
    // The watcher takes a new future only after any running check has ended.
    m_watcher.waitForFinished();
    m_watcher.setFuture(QtConcurrent::run(&DatabaseQuickCheck::run, filePath));
}

QString DatabaseQuickCheck::run(const QString& filePath) {
    Database db;
    // open rather than openUnchanging, so a file without the program's tables fails here with its
    // reason.
    if (!db.open(filePath))
        return db.lastError();
    return faultsOf(db);
}

QString DatabaseQuickCheck::faultsOf(Database& db) {
    QSqlQuery query = db.run(db.dialect().quickCheck());
    if (!query.isActive())
        return db.lastError();
    QStringList faults;
    // Every row other than "ok" is one fault line.
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QStringLiteral("ok"))
            faults << line;
    }
    // An error raised while stepping through the rows is added too, so the joined text is empty
    // only when every row read was "ok".
    if (query.lastError().isValid())
        faults << query.lastError().text();
    return faults.join(QLatin1Char('\n'));
}

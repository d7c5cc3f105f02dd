#pragma once

#include "db/Database.h"
#include "db/StatementCanceller.h"
#include "lists/KeysetPager.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <optional>

// Runs a windowed list's statements on a connection of its own, in the thread it lives in, so the
// user-interface thread never waits for them. The statements of a request run as a job of the
// canceller under the request's generation, so a newer request can stop them mid-statement. A new list opens
// the connection afresh on the file the program uses at that moment, so a database that was switched,
// restored or compacted is read as it is now; on a server database the connection is kept from list to list,
// and closed after a failure. Every request carries a generation number; a request whose generation is no
// longer the latest one (a newer filter came in) is dropped unread, and a rebuild stops between its
// statements as soon as it is superseded.
//
// It remembers where each page it has seen begins, so a page is read by continuing after the page
// before it; a page far from every known one is reached by passing over the rows in between in one
// statement.
class WindowedListLoader : public QObject {
    Q_OBJECT

public:
    static constexpr int PageSize = 200;
    static constexpr int PagesBehindJump = 4; // page starts learnt before a page reached far from the others

    struct Request {
        quint64 generation = 0;
        DatabaseAddress database; // what the user-interface connection has open
        KeysetPager pager;
        QList<int> pages{0};      // the pages read before the rebuild is reported, ascending
        quint64 keepStartsOf = 0; // a refresh: the page starts of this generation stay valid
    };
    struct Result {
        quint64 generation = 0;
        KeysetPager pager; // with its plan chosen
        KeysetPager::Totals totals;
        QHash<int, QList<QVariantList>> pages;
    };

    WindowedListLoader(const std::atomic<quint64>& latest, StatementCanceller& canceller);
    ~WindowedListLoader() override;

    void rebuild(const Request& request);
    void loadPage(quint64 generation, int page);
    // Closes the connection (the database file is about to be replaced); the next list opens it again.
    void closeConnection();

Q_SIGNALS:
    void rebuilt(const WindowedListLoader::Result& result);
    void pageLoaded(quint64 generation, int page, const QList<QVariantList>& rows);
    void failed(quint64 generation, const QString& error);

private:
    bool superseded(quint64 generation) const { return generation != m_latest.load(); }
    bool openConnection(const Request& request);
    // Reports the connection's error for the generation and closes the connection; a superseded
    // generation's failure (its statement cancelled) is no error, and the connection stays.
    void failWith(quint64 generation);
    std::optional<QList<QVariantList>> readPage(int page);

    const std::atomic<quint64>& m_latest;
    StatementCanceller& m_canceller;
    Database m_db;
    quint64 m_generation = 0;
    KeysetPager m_pager;
    qint64 m_count = 0;
    QMap<int, KeysetPager::Cursor> m_starts; // page -> the place just before its first row
};

Q_DECLARE_METATYPE(WindowedListLoader::Result)

#include "lists/WindowedListLoader.h"

namespace {

// The statements run from its making to its end are the job's.
class Job {
public:
    Job(StatementCanceller& canceller, quint64 generation) : m_canceller(canceller) {
        m_canceller.begin(generation);
    }
    ~Job() { m_canceller.finish(); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

private:
    StatementCanceller& m_canceller;
};

} // namespace

WindowedListLoader::WindowedListLoader(const std::atomic<quint64>& latest, StatementCanceller& canceller)
    : m_latest(latest), m_canceller(canceller) {}

WindowedListLoader::~WindowedListLoader() {
    // The connection closes with the loader: the canceller must not reach it any more.
    m_canceller.detach();
}

bool WindowedListLoader::openConnection(const Request& request) {
    // The connection belongs to the thread that opens it: this object's thread. A refresh goes on with
    // the connection of the list it refreshes. A server's database is not replaced under its
    // connections the way a file is, so every list on the same server database keeps the connection:
    // connecting costs, and a new connection starts with the server's plan cache cold.
    const bool refresh = request.keepStartsOf != 0 && request.keepStartsOf == m_generation;
    const bool same = m_db.isOpen() && m_db.address() == request.database;
    if (same && (refresh || m_db.isServer()))
        return true;
    m_canceller.detach();
    if (!m_db.open(request.database))
        return false;
    m_canceller.attach(m_db);
    return true;
}

void WindowedListLoader::failWith(quint64 generation) {
    if (superseded(generation))
        return;
    Q_EMIT failed(generation, m_db.lastError());
    // A kept connection may be what failed (a server restarted, the network gone): the next list
    // connects afresh.
    m_canceller.detach();
    m_db.close();
    m_generation = 0;
}

void WindowedListLoader::closeConnection() {
    m_canceller.detach();
    m_db.close();
    m_generation = 0;
}

void WindowedListLoader::rebuild(const Request& request) {
    if (superseded(request.generation))
        return;
    const Job job(m_canceller, request.generation);
    const auto fail = [&] { failWith(request.generation); };
    if (!openConnection(request))
        return fail();
    if (superseded(request.generation))
        return;

    Result result{request.generation, request.pager, {}, {}};
    const std::optional<KeysetPager::Totals> totals = result.pager.totals(m_db);
    if (!totals)
        return fail();
    if (superseded(request.generation))
        return;
    const std::optional<qint64> tableRows = result.pager.tableSize(m_db);
    if (!tableRows)
        return fail();
    result.totals = *totals;
    result.pager.choosePlan(totals->count, *tableRows);

    const bool keepStarts = request.keepStartsOf != 0 && request.keepStartsOf == m_generation;
    m_generation = request.generation;
    m_pager = result.pager;
    m_count = totals->count;
    if (keepStarts) {
        // Starts past the end of the rows are of no use any more.
        const int pages = int((m_count + PageSize - 1) / PageSize);
        m_starts.erase(m_starts.lowerBound(std::max(pages, 1)), m_starts.end());
    } else {
        m_starts.clear();
        m_starts.insert(0, KeysetPager::Cursor{});
    }

    for (const int page : request.pages) {
        if (superseded(request.generation))
            return;
        const std::optional<QList<QVariantList>> rows = readPage(page);
        if (!rows)
            return fail();
        result.pages.insert(page, *rows);
    }
    if (!superseded(request.generation))
        Q_EMIT rebuilt(result);
}

void WindowedListLoader::loadPage(quint64 generation, int page) {
    if (generation != m_generation || superseded(generation))
        return;
    const Job job(m_canceller, generation);
    const std::optional<QList<QVariantList>> rows = readPage(page);
    if (!rows)
        failWith(generation);
    else if (!superseded(generation))
        Q_EMIT pageLoaded(generation, page, *rows);
}

std::optional<QList<QVariantList>> WindowedListLoader::readPage(int page) {
    if (qint64(page) * PageSize >= m_count)
        return QList<QVariantList>();
    if (!m_starts.contains(page)) {
        // Pass over the rows between the nearest page before it whose start is known and this one in
        // one statement, reading the starts of this page and of a few pages before it, so that
        // scrolling back from here continues page by page.
        const auto known = std::prev(m_starts.upperBound(page));
        const int first = std::max(known.key() + 1, page - PagesBehindJump);
        const std::optional<QList<KeysetPager::Cursor>> starts = m_pager.cursorsAfter(
            m_db, known.value(), qint64(first - known.key()) * PageSize - 1, (page - first) * PageSize + 1);
        if (!starts)
            return std::nullopt;
        for (int i = 0; i * PageSize < starts->size(); ++i)
            m_starts.insert(first + i, starts->at(i * PageSize));
        if (!m_starts.contains(page))
            return QList<QVariantList>();
    }
    std::optional<QList<QVariantList>> rows = m_pager.rowsAfter(m_db, m_starts.value(page), PageSize);
    if (rows && rows->size() == PageSize)
        m_starts.insert(page + 1, m_pager.cursorOf(rows->constLast()));
    return rows;
}

#pragma once

#include <QMutex>

#include <atomic>
#include <limits>

class Database;
struct pg_cancel;

// Stops the statements a connection runs, from another thread: a worker thread that runs slow
// statements attaches its connection and says which job (a generation number, a request) it works on;
// the thread that asks for the work cancels the jobs a newer one makes useless, or the work under way
// when the user asks. The engine then ends the running statement at once with an error, which the
// worker takes for the end of that job. The connection stays open and usable for the next job.
//
// On SQLite the cancel holds for the rest of the job: every statement the job runs after it stops at
// its first steps too, whenever the cancel came (the engine asks between its steps). A server is sent
// a cancel request for the statement it runs at that moment.
//
// A job is cancelled only while it is under way: a job that finished, or one that has not begun, is
// never touched, so a cancel cannot reach the statements of the job after it.
class StatementCanceller {
public:
    StatementCanceller() = default;
    ~StatementCanceller();
    StatementCanceller(const StatementCanceller&) = delete;
    StatementCanceller& operator=(const StatementCanceller&) = delete;

    // On the connection's thread: the connection just opened, and before it closes.
    void attach(Database& db);
    void detach();

    // On the connection's thread: the statements run from now on are the job's, until finish().
    void begin(quint64 job);
    void finish();

    // From any thread: stops the job under way when it is older than `job`; true when it was stopped.
    bool cancelBefore(quint64 job);
    // From any thread: stops the job under way, whatever it is.
    bool cancel() { return cancelBefore(std::numeric_limits<quint64>::max()); }

private:
    mutable QMutex m_mutex;
    void* m_sqlite = nullptr;        // sqlite3*
    pg_cancel* m_server = nullptr;   // the server connection's cancel handle
    quint64 m_job = 0;               // the job under way; 0 for none
    std::atomic<bool> m_stop{false}; // asked of SQLite between the steps of every statement
};

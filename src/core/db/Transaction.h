#pragma once

class Database;

// A unit of work on one connection: everything written between construction and commit() lands
// together or not at all. Rolls back on destruction unless committed.
class Transaction {
public:
    // What the transaction is for. Write takes the write lock at the start (waiting for another
    // writer); ReadSnapshot only holds one consistent view for a long read and never keeps other
    // connections from writing.
    enum class Purpose { Write, ReadSnapshot };

    explicit Transaction(Database& db, Purpose purpose = Purpose::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not begin; statements then run without it and commit() fails.
    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    Database& m_db;
    bool m_active = false;
};

#pragma once

#include <QList>
#include <QString>

#include <random>

class Database;

// The spare-parts store of a demonstration register: a catalogue of parts (bearings, belts, oils,
// contactors, filters, ... in several sizes and from several places, with their categories and units
// added to the code lists) and the receipts and returns of a few years in date order. Each part's stock
// is its opening stock plus its receipts minus its returns, and no return takes more than the stock
// held then. Draws from the random source it is given, so the same seed gives the same store.
class DemoParts {
public:
    struct Part {
        QString code;
        QString name;
        QString type;
        QString spec;
        QString unit;
        double price = 0; // issue price F_price1
    };

    static constexpr int defaultParts = 400;
    static constexpr int defaultMovements = 4'000;
    static constexpr int maximumParts = 1'000'000;
    static constexpr int maximumMovements = 20'000'000;

    DemoParts(Database& db, std::mt19937_64& random);

    // Adds the parts (1 to maximumParts) and movements (0 to maximumMovements) inside the caller's
    // transaction. False with the reason in lastError().
    bool fill(int parts, int movements);

    // The parts added, for the accessories and the parts used by maintenance and repair records.
    const QList<Part>& parts() const { return m_parts; }
    QString lastError() const { return m_error; }

private:
    bool fillCodeLists();
    // The catalogue in memory with each part's opening stock.
    void makeParts(int parts);
    bool insertMovements(int movements);
    bool insertParts();
    int number(int low, int high);
    bool fail(const QString& reason);

    Database& m_db;
    std::mt19937_64& m_random;
    QList<Part> m_parts;
    QList<double> m_purchasePrices;
    QList<QString> m_origins;
    QList<double> m_stock;
    QString m_error;
};

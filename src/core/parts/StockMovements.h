#pragma once

#include <QString>

class DataServices;

// Receipts and returns of a part of the catalogue: each changes the part's stock where it is stored and
// writes one movement row (t_GoodJTHrec) with the part's code and prices, today's date and the
// operator, in one transaction. The stock is never written from a value read earlier: a receipt adds to
// it, and a return takes away only while the stock covers it, so two workstations returning at once can
// never drive it below zero. Parts used by maintenance and repair records do not change the stock.
class StockMovements {
public:
    explicit StockMovements(DataServices& services);

    // The movement row's F_OperFlag.
    enum class Kind { Receipt = 1, Return = -1 };
    enum class Outcome { Done, BadQuantity, NotEnoughStock, Failed };

    // Records the movement of the part with that F_ID. Refuses a quantity that is not above 0 (warning:
    // the kind's quantityText()) and a return larger than the stock (information: notEnoughText()); a
    // part deleted meanwhile or a failed write shows its error. Nothing is written unless Done.
    Outcome record(qint64 partId, Kind kind, double quantity, const QString& memo);

    static QString quantityText(Kind kind);
    static QString notEnoughText();
    static QString saveFailedText();
    static QString deletedText();

private:
    DataServices& m_services;
};

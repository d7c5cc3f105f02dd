#pragma once

#include "demo/DemoParts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <random>

class Database;
class QSqlQuery;

// Fills a new database with a realistic equipment register for newcomers and for measurements: the
// equipment-type and department trees, code-list values, custom field
// captions, the parts store (DemoParts), the items (every field filled, types and departments as tree paths,
// about 5 % retired), accessories for some items, and a few change, maintenance, repair and accident records,
// the maintenance and repair records with the parts they used. The same seed gives the same data.
//
// With setEvents() the register holds a given number of event records instead (the volumes of a works
// that has kept its records for years): each of an item drawn at random, retired ones included, linked
// to it by its link key, dated between the item's start of use and the last day of the data; half of
// them maintenance, 30 % repairs, 15 % changes and 5 % accidents; one maintenance record in twenty and
// one repair in ten with the parts they used. A maintenance or repair record's group number is its own
// key, as the program gives it.
class DemoData {
public:
    explicit DemoData(Database& db, quint64 seed = 20240601);

    // The most items a demonstration register holds.
    static constexpr int maximumItems = 10'000'000;
    // The free disk space filling `items` items needs, with room for the transaction's log.
    static qint64 bytesNeeded(int items, qint64 events = 0);
    // The most event records setEvents() takes.
    static constexpr qint64 maximumEvents = 50'000'000;

    // Adds `items` equipment items (0 to maximumItems) with everything around them, in one
    // transaction. Refuses a database that already holds equipment or tree codes. False with the
    // reason in lastError().
    bool fill(int items);

    QString lastError() const { return m_error; }

    // The size of the parts store fill() adds (DemoParts): parts and their receipts and returns.
    void setPartsStore(int parts, int movements);
    // Exactly `events` event records (0 to maximumEvents) in place of the few per item. Items are needed
    // for any.
    void setEvents(qint64 events);
    // The change, maintenance, repair and accident records fill() wrote.
    qint64 eventRecords() const { return m_eventRecords; }

private:
    struct TreeNode {
        QString path;
        QString name;
        int category = 0; // index of the level-1 node the node belongs to
    };
    // What the accessories and events of an item need to know of the model it was made from.
    struct Model {
        QString name;
        QString dept;
        QDate began;
        QString year; // of the purchase, part of the item number
        bool retired = false;
    };
    struct Item {
        qint64 id = 0;
        QString code;
        QString name;
        QString dept;
        QDate began;
    };
    class Inserts;

    bool fillTrees();
    bool fillCodeLists();
    bool fillCaptions();
    bool fillItems(int items);
    QVariantList makeModel(Model& model);
    static const QStringList& modelColumns();
    static QString itemCode(const Model& model, qint64 id);
    static QDate lastDay() { return QDate(2024, 12, 31); }
    static constexpr int ModelStride = 7919; // a prime: consecutive items take scattered models
    Item itemAt(const QList<Model>& models, qint64 firstId, int i) const;
    bool fillEvents(Inserts& inserts, const QList<Model>& models, qint64 firstId, int items);
    // Drops the indexes of the tables before a bulk insert into them, or builds them again after it.
    bool dropIndexes(const QStringList& tables);
    bool createIndexes(const QStringList& tables);
    bool addAccessories(Inserts& inserts, const Item& item);
    bool addChange(Inserts& inserts, const Item& item);
    bool addMaintenance(Inserts& inserts, const Item& item, bool withParts);
    bool addRepair(Inserts& inserts, const Item& item, bool withParts);
    bool addAccident(Inserts& inserts, const Item& item);
    bool addPartsUsed(QSqlQuery& insert, qint64 group);

    int number(int low, int high);          // uniform, both ends included
    double amount(double low, double high); // uniform, rounded to cents
    bool chance(double p);
    const QString& pick(const QStringList& values);
    QDate dateBetween(const QDate& from, const QDate& to);
    QString dayText(const QDate& date);

    bool fail(const QString& reason);

    Database& m_db;
    std::mt19937_64 m_random;
    QList<TreeNode> m_types; // the nodes items are given: every level-2 and level-3 type
    QList<TreeNode> m_depts; // every department
    QList<DemoParts::Part> m_parts;
    int m_partCount = DemoParts::defaultParts;
    int m_movementCount = DemoParts::defaultMovements;
    qint64 m_events = -1; // -1: a few per item
    qint64 m_eventRecords = 0;
    qint64 m_nextMaintenance = 1; // key and group number of the next maintenance record
    qint64 m_nextRepair = 1;      // likewise of repairs
    QDate m_firstDay;             // of m_dayTexts
    QStringList m_dayTexts;       // the stored form of every day the data uses
    QString m_error;
};

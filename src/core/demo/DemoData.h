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
class DemoData {
public:
    explicit DemoData(Database& db, quint64 seed = 20240601);

    // The most items a demonstration register holds.
    static constexpr int maximumItems = 10'000'000;
    // The free disk space filling `items` items needs, with room for the transaction's log.
    static qint64 bytesNeeded(int items);

    // Adds `items` equipment items (0 to maximumItems) with everything around them, in one
    // transaction. Refuses a database that already holds equipment or tree codes. False with the
    // reason in lastError().
    bool fill(int items);

    QString lastError() const { return m_error; }

    // The size of the parts store fill() adds (DemoParts): parts and their receipts and returns.
    void setPartsStore(int parts, int movements);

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
    bool addAccessories(Inserts& inserts, const Item& item);
    bool addChange(Inserts& inserts, const Item& item);
    bool addMaintenance(Inserts& inserts, const Item& item);
    bool addRepair(Inserts& inserts, const Item& item);
    bool addAccident(Inserts& inserts, const Item& item);
    bool addPartsUsed(QSqlQuery& insert, qint64 group);

    int number(int low, int high);          // uniform, both ends included
    double amount(double low, double high); // uniform, rounded to cents
    bool chance(double p);
    const QString& pick(const QStringList& values);
    QDate dateBetween(const QDate& from, const QDate& to);

    bool fail(const QString& reason);

    Database& m_db;
    std::mt19937_64 m_random;
    QList<TreeNode> m_types; // the nodes items are given: every level-2 and level-3 type
    QList<TreeNode> m_depts; // every department
    QList<DemoParts::Part> m_parts;
    int m_partCount = DemoParts::defaultParts;
    int m_movementCount = DemoParts::defaultMovements;
    qint64 m_nextGroup = 1; // group number of maintenance and repair records
    QString m_error;
};

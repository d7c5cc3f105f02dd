/*
 * Checks that the totals the database keeps per type, department, state and retired flag agree
 * with the SETs rows after each kind of write, and that the filtered totals query gives the same
 * count and sums as the row list. Each data row builds a fresh TestDatabase, saves four items
 * through EquipmentStore, adds two raw inserts, runs one Write, then compares groupsKept with
 * groupsOfItems and both halves of filterTotals for every filter. Both sides are reduced to
 * integers in Scale units and keyed with letter case folded, so rounding and case cannot make
 * equal totals differ. The last test checks which filters the totals query declines by returning
 * an empty statement.
 */
#include "app/DataClearing.h"
#include "db/EquipmentTotalsTable.h"
#include "equipment/EquipmentQuery.h"
#include "equipment/EquipmentStore.h"
#include "equipment/EquipmentTotalsQuery.h"
#include "import/EquipmentImport.h"
#include "import/ImportMapping.h"
#include "import/ImportPreviewModel.h"
#include "import/ImportRegisterLookup.h"
#include "import/SpreadsheetReader.h"
#include "support/TestDatabase.h"
#include "support/TestWorkbook.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <cmath>
#include <functional>
#include <map>

// The counts and sums the database keeps by type, department, state and retired flag, on both engines:
// after every way the program writes items they equal what the items themselves add up to, group by
// group and for the filters the list answers from them.
class TestEquipmentTotals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptTotalsFollowEveryWrite_data();
    void keptTotalsFollowEveryWrite();
    void filtersTheKeptTotalsCannotAnswerAreLeftToTheRows();
};

namespace {

// Bundles the test database with a store over its services, so a Write can go through the store or
// through raw SQL; ids lets edits address items by the order they were saved.
struct Items {
    explicit Items(TestDatabase& database) : t(database), store(database.services) {}
    TestDatabase& t;
    EquipmentStore store;
    QList<qint64> ids; // the items saved through the store, in order
};

using Write = std::function<bool(Items&)>;

// A group's count and its sums in ten-thousandths, by numeric column.
struct Group {
    // count is the number of rows; sums holds one entry per summed column in summedColumns order
    // and stays empty until add first sizes it.
    qint64 count = 0;
    QList<qint64> sums;
    // Defaulted equality compares the count and the sums lists element by element, length
    // included.
    bool operator==(const Group&) const = default;
};
using Key = QString; // type | department | state | retired flag, letter case folded
using Groups = std::map<Key, Group>;

// Rounds to the nearest unit rather than truncating, so a value a double cannot hold exactly still
// maps to one integer; in ten-thousandths, 1234.56 times the scale comes out just off 12345600 and
// rounds to it. Null counts as zero.
qint64 scaled(const QVariant& value) {
    return value.isNull() ? 0 : std::llround(value.toDouble() * EquipmentTotalsTable::Scale);
}

// Creates the group on first use of key; the first call sizes its sums, so every later call for
// that key must pass a list of the same length.
void add(Groups& groups, const Key& key, qint64 count, const QList<qint64>& sums) {
    Group& g = groups[key];
    g.count += count;
    if (g.sums.isEmpty())
        g.sums.fill(0, sums.size());
    for (int i = 0; i < sums.size(); ++i)
        g.sums[i] += sums.at(i);
}

// Removes groups whose count and every sum are zero, so a zeroed group on either side is not taken
// as a difference.
void dropEmpty(Groups& groups) {
    std::erase_if(groups, [](const auto& entry) {
        const Group& g = entry.second;
        return g.count == 0 && std::all_of(g.sums.cbegin(), g.sums.cend(), [](qint64 s) { return s == 0; });
    });
}

// Reads the first four columns: the three paths lower-cased and the flag as an integer, so
// department paths ending in A线 and a线 fall into one group. A null path reads as empty text.
Key keyOf(const QSqlQuery& q) {
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        parts << q.value(i).toString().toLower();
    parts << QString::number(q.value(3).toInt());
    return parts.join(QLatin1Char('|'));
}

// The groups as the items add them up, the values added in C++.
Groups groupsOfItems(Database& db) {
    // The key columns come first, so keyOf reads them at 0 to 3 and the summed values start at
    // column 4; this offset relies on keyColumns giving exactly the four columns keyOf reads.
    // Every row adds a count of 1.
    const QStringList summed = EquipmentTotalsTable::summedColumns();
    Groups groups;
    QSqlQuery q = db.run(QStringLiteral("SELECT %1, %2 FROM SETs")
                             .arg(EquipmentTotalsTable::keyColumns().join(QStringLiteral(", ")),
                                  summed.join(QStringLiteral(", "))));
    while (q.next()) {
        QList<qint64> sums;
        for (int i = 0; i < summed.size(); ++i)
            sums << scaled(q.value(4 + i));
        add(groups, keyOf(q), 1, sums);
    }
    dropEmpty(groups);
    return groups;
}

Groups groupsKept(Database& db) {
    const QStringList summed = EquipmentTotalsTable::summedColumns();
    Groups groups;
    // On a server the changes not folded in yet count too.
    const QString read = QStringLiteral("SELECT %1, %2, %3 FROM %4")
                             .arg(EquipmentTotalsTable::keyColumns().join(QStringLiteral(", ")),
                                  EquipmentTotalsTable::countColumn(), summed.join(QStringLiteral(", ")));
    // On a server the delta table rows are joined with UNION ALL, and add merges them under the
    // same key, so their counts and sums add to the main rows. Here the count sits at column 4 and
    // the sums follow from column 5.
    QSqlQuery q =
        db.run(db.isServer() ? read.arg(EquipmentTotalsTable::name()) + QStringLiteral(" UNION ALL ") +
                                   read.arg(EquipmentTotalsTable::deltaName())
                             : read.arg(EquipmentTotalsTable::name()));
    while (q.next()) {
        QList<qint64> sums;
        for (int i = 0; i < summed.size(); ++i)
            sums << q.value(5 + i).toLongLong();
        add(groups, keyOf(q), q.value(4).toLongLong(), sums);
    }
    dropEmpty(groups);
    return groups;
}

// One line per group, key then count then sums in brackets, used in the failure message.
QString describe(const Groups& groups) {
    QStringList lines;
    for (const auto& [key, g] : groups) {
        QStringList sums;
        for (qint64 s : g.sums)
            sums << QString::number(s);
        lines << QStringLiteral("%1: %2 [%3]").arg(key).arg(g.count).arg(sums.join(QLatin1Char(' ')));
    }
    return lines.join(QLatin1Char('\n'));
}

// The list's count and sums for the filter read from the kept totals, and added up from its items.
std::pair<Group, Group> filterTotals(Database& db, const EquipmentFilter& filter) {
    const QStringList summed = EquipmentTotalsTable::summedColumns();
    Group kept;
    // The totals statement is read from its first row only: the count at column 0 and the sums
    // after it, passed through scaled as the row values are.
    const SqlStatement statement = EquipmentTotalsQuery::statement(filter, summed, db.dialect());
    QSqlQuery k = db.run(statement.text, statement.params);
    if (k.next()) {
        kept.count = k.value(0).toLongLong();
        for (int i = 0; i < summed.size(); ++i)
            kept.sums << scaled(k.value(1 + i));
    }
    Group items;
    items.sums.fill(0, summed.size());
    // The same filter runs through the list query, and each returned row adds to the sums by
    // column name, so the column order of the list does not matter.
    const SqlStatement list = EquipmentQuery::statement(filter);
    QSqlQuery r = db.run(list.text, list.params);
    while (r.next()) {
        ++items.count;
        for (int i = 0; i < summed.size(); ++i)
            items.sums[i] += scaled(r.record().value(summed.at(i)));
    }
    return {kept, items};
}

QList<std::pair<QString, EquipmentFilter>> filters() {
    QList<std::pair<QString, EquipmentFilter>> list;
    // Each filter starts from a default EquipmentFilter and changes only what its lambda sets; the
    // name labels the failure.
    const auto filter = [&](const QString& name, const std::function<void(EquipmentFilter&)>& set) {
        EquipmentFilter f;
        set(f);
        list.append({name, f});
    };
    filter(QStringLiteral("in use"), [](EquipmentFilter&) {});
    filter(QStringLiteral("with retired"), [](EquipmentFilter& f) { f.includeRetired = true; });
    // A parent type path, followed by a child path beneath it; both sides must agree on whatever
    // rows each matches.
    filter(QStringLiteral("type node"), [](EquipmentFilter& f) { f.typePath = QStringLiteral("\\\\机床"); });
    filter(QStringLiteral("type leaf"),
           [](EquipmentFilter& f) { f.typePath = QStringLiteral("\\\\机床\\车床"); });
    // Given with the lower-case letter while item A-1 stores the upper-case one, so both sides
    // must treat letter case the same.
    filter(QStringLiteral("department, any case"),
           [](EquipmentFilter& f) { f.deptPath = QStringLiteral("\\\\生产部\\a线"); });
    filter(QStringLiteral("state"), [](EquipmentFilter& f) { f.listValue = QStringLiteral("在用"); });
    // Combines an operator department limit, retired items and a state in one filter.
    filter(QStringLiteral("restricted operator, retired, state"), [](EquipmentFilter& f) {
        f.operatorDept = QStringLiteral("\\\\生产部");
        f.includeRetired = true;
        f.listValue = QStringLiteral("闲置");
    });
    return list;
}

TableRecord item(const QString& code, const QString& type, const QString& dept, const QString& state,
                 double value) {
    // Every item gets the same fixed amount, price, total and F_SZ1, values a binary double cannot
    // hold exactly, one of them large with a small fractional part, so any loss of precision in
    // the kept sums would show.
    TableRecord r = EquipmentStore::columns().blank();
    r.set(QStringLiteral("F_code"), code);
    r.set(QStringLiteral("F_name"), QStringLiteral("设备"));
    r.set(QStringLiteral("F_type"), type);
    r.set(QStringLiteral("F_useDept"), dept);
    r.set(QStringLiteral("F_useStatus"), state);
    r.set(QStringLiteral("F_OriginValue"), value);
    r.set(QStringLiteral("F_amount"), 1);
    r.set(QStringLiteral("F_price"), 0.1);
    r.set(QStringLiteral("F_totalprice"), 0.7);
    r.set(QStringLiteral("F_SZ1"), 1e9 + 0.01);
    return r;
}

// Changes one column of a saved item through the store, as its edit form does.
Write edit(int index, const QString& column, const QVariant& value) {
    // Loads the item saved at position index, sets one column and saves it through the store; an
    // item that no longer loads fails the row.
    return [=](Items& items) {
        std::optional<TableRecord> r = items.store.load(items.ids.at(index));
        if (!r)
            return false;
        r->set(column, value);
        return items.store.save(*r);
    };
}

// Writes a two-row workbook under the mapping's headings, reads it back and imports it; the second
// row has only code, name and type, and the row fails unless both are written.
bool importRows(Items& items) {
    QString error;
    std::optional<ImportMapping> mapping = ImportMapping::load(items.t.db, QStringLiteral("sets"), &error);
    if (!mapping)
        return false;
    const auto heading = [&](const char16_t* column) {
        return mapping->at(mapping->indexOf(QString::fromUtf16(column))).heading;
    };
    const QString path = items.t.dir.filePath(QStringLiteral("import.xlsx"));
    {
        TestWorkbook book(path);
        book.addSheet(QStringLiteral("设备"));
        book.textRow(0, {heading(u"F_code"), heading(u"F_name"), heading(u"F_type"), heading(u"F_useDept"),
                         heading(u"F_OriginValue")});
        book.textRow(1, {QStringLiteral("I-1"), QStringLiteral("铣床"), QStringLiteral("\\\\机床\\铣床"),
                         QStringLiteral("\\\\生产部\\A线")});
        // The value goes in as a number in column 4, after the four text cells of row 1.
        book.number(1, 4, 0.29);
        book.textRow(2, {QStringLiteral("I-2"), QStringLiteral("仪表"), QStringLiteral("\\\\仪器")});
        if (!book.close())
            return false;
    }
    Sheet sheet;
    std::unique_ptr<SpreadsheetReader> reader = SpreadsheetReader::open(path);
    if (!reader || !reader->read(QStringLiteral("设备"), sheet))
        return false;
    // Ties the mapping's columns to the headings actually read before the preview is built from
    // them.
    mapping->matchTo(sheet.headings);
    ImportRegisterLookup lookup(items.t.db);
    ImportPreviewModel preview(lookup);
    EquipmentImport import(items.t.db, items.t.clock.today());
    return preview.build(sheet, *mapping) && import.write(preview) && import.rowsWritten() == 2;
}

} // namespace

void TestEquipmentTotals::keptTotalsFollowEveryWrite_data() {
    QTest::addColumn<Write>("write");
    // ok leaves the starting items as saved, so that row checks the inserts alone.
    const auto ok = [](Items&) { return true; };
    QTest::newRow("inserts") << Write(ok);
    QTest::newRow("type") << edit(0, QStringLiteral("F_type"), QStringLiteral("\\\\仪器"));
    QTest::newRow("department") << edit(1, QStringLiteral("F_useDept"), QStringLiteral("\\\\技术部"));
    QTest::newRow("state") << edit(2, QStringLiteral("F_useStatus"), QStringLiteral("闲置"));
    QTest::newRow("retired flag") << edit(0, QStringLiteral("F_useFlag"), true);
    QTest::newRow("value") << edit(1, QStringLiteral("F_OriginValue"), 99.99);
    // Sets F_SZ1 to null, which scaled counts as zero on the item side.
    QTest::newRow("value emptied") << edit(1, QStringLiteral("F_SZ1"), QVariant());
    QTest::newRow("delete") << Write([](Items& items) {
        return items.store.deleteItem(items.ids.at(2), items.t.dir.filePath(QStringLiteral("images")));
    });
    QTest::newRow("batch type") << Write([](Items& items) {
        return items.store.changePath(EquipmentStore::PathColumn::Type, items.ids,
                                      QStringLiteral("\\\\仪器")) == EquipmentStore::Outcome::Done;
    });
    QTest::newRow("batch department") << Write([](Items& items) {
        // Moves the first and fourth items into the lower-case department, joining the A-2 item's
        // group under the folded key.
        return items.store.changePath(EquipmentStore::PathColumn::Department,
                                      {items.ids.at(0), items.ids.at(3)},
                                      QStringLiteral("\\\\生产部\\a线")) == EquipmentStore::Outcome::Done;
    });
    // A raw UPDATE that flips every retired flag and changes F_amount, moving rows between groups
    // in one statement without going through the store.
    QTest::newRow("many groups in one statement") << Write([](Items& items) {
        return items.t.db.execute(QStringLiteral("UPDATE SETs SET F_useFlag = 1 - F_useFlag, F_amount = 3"));
    });
    QTest::newRow("import") << Write(importRows);
    QTest::newRow("empty rows cleared") << Write([](Items& items) { return items.store.clearEmptyRows(); });
    QTest::newRow("data cleared") << Write(
        [](Items& items) { return DataClearing(items.t.services).clear({DataClearing::Equipment}); });
}

void TestEquipmentTotals::keptTotalsFollowEveryWrite() {
    QFETCH(Write, write);
    TestDatabase t;
    QVERIFY(t.isValid());
    Items items{t};
    // Paths differing in letter case only, values a binary fraction cannot hold, an item with nothing
    // but its number (no type, department or state, no values) and one without number and name.
    const QList<TableRecord> records{
        item(QStringLiteral("A-1"), QStringLiteral("\\\\机床\\车床"), QStringLiteral("\\\\生产部\\A线"),
             QStringLiteral("在用"), 1234.56),
        item(QStringLiteral("A-2"), QStringLiteral("\\\\机床\\车床"), QStringLiteral("\\\\生产部\\a线"),
             QStringLiteral("在用"), 0.1),
        item(QStringLiteral("A-3"), QStringLiteral("\\\\机床"), QStringLiteral("\\\\生产部"),
             QStringLiteral("闲置"), 0.2),
        item(QStringLiteral("A-4"), QStringLiteral("\\\\仪器"), QStringLiteral("\\\\技术部"),
             QStringLiteral("在用"), 12345678.91),
    };
    // r is a copy; save fills its id, which is collected in save order for the edits to use.
    for (TableRecord r : records) {
        QVERIFY(items.store.save(r));
        items.ids << r.id;
    }
    // These two rows go in with plain SQL, so the kept totals must also follow inserts made
    // outside the store.
    QVERIFY(t.db.execute(QStringLiteral("INSERT INTO SETs (F_code) VALUES ('N-1')")));
    QVERIFY(t.db.execute(QStringLiteral("INSERT INTO SETs (F_useFlag, F_OriginValue) VALUES (1, 5.05)")));

    QVERIFY(write(items));

    // Both sides are grouped and compared whole; on a mismatch every group of each is printed.
    const Groups kept = groupsKept(t.db);
    const Groups fromItems = groupsOfItems(t.db);
    QVERIFY2(kept == fromItems,
             qPrintable(QStringLiteral("kept:\n%1\nitems:\n%2").arg(describe(kept), describe(fromItems))));
    // Each filter must give the same count and sums from the kept totals as from adding up its
    // listed rows.
    for (const auto& [name, filter] : filters()) {
        const auto [fromKept, added] = filterTotals(t.db, filter);
        QVERIFY2(fromKept == added, qPrintable(name));
    }
}

// An empty statement means the totals query declines the filter, leaving the list to add up its
// rows.
void TestEquipmentTotals::filtersTheKeptTotalsCannotAnswerAreLeftToTheRows() {
    const QStringList summed{QStringLiteral("F_OriginValue")};
    const SqlDialect sqlite(SqlDialect::Engine::Sqlite);
    EquipmentFilter f;
    QVERIFY(!EquipmentTotalsQuery::statement(f, summed, sqlite).isEmpty());
    f.searchField = QStringLiteral("设备名称"); // an empty box keeps the texts that are not null
    QVERIFY(EquipmentTotalsQuery::statement(f, summed, sqlite).isEmpty());
    f.searchValue = QStringLiteral("车床");
    QVERIFY(EquipmentTotalsQuery::statement(f, summed, sqlite).isEmpty());
    f.searchField.clear();
    // A list filter on another list type, with a value, is declined as well.
    f.listType = QStringLiteral("使用人员");
    f.listValue = QStringLiteral("张三");
    QVERIFY(EquipmentTotalsQuery::statement(f, summed, sqlite).isEmpty());
    // A column outside the kept sums makes it decline even with the default filter.
    QVERIFY(
        EquipmentTotalsQuery::statement(EquipmentFilter(), {QStringLiteral("F_mainID")}, sqlite).isEmpty());
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestEquipmentTotals)
#include "tst_equipmenttotals.moc"

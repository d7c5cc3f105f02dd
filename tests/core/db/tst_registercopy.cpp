/*
 * Builds one source register file, then copies it with RegisterCopy and compares what arrives. The
 * source is a new database filled with demo data, plus one row of awkward text and altered meta
 * values. The round trip copies the source to a middle target and then from there to a file. It
 * compares fingerprints, indexes, text lookups and how new keys continue. The refusal test puts a
 * foreign table into the target first and checks that the copy leaves it as it was. Server
 * databases made along the way are recorded in emptyTarget and dropped in cleanupTestCase.
 */
#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseCreator.h"
#include "db/RegisterCopy.h"
#include "db/Schema.h"
#include "db/UniqueCodeIndex.h"
#include "demo/DemoData.h"
#include "support/TestServer.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// A whole register copied onto a new database and back: onto a server database when the tests run
// on the server, else into another file.
class TestRegisterCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void roundTripKeepsEveryRowAndLink();
    void occupiedTargetIsRefusedUntouched();

private:
    // A new empty target: a database on the server, or a file path that does not exist yet.
    DatabaseAddress emptyTarget(const QString& name);

    // Holds source.db and every file target; the whole directory goes when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    DatabaseAddress m_source;
    // Names of the databases created on the test server, so that cleanupTestCase can drop each
    // one.
    QStringList m_serverDatabases;
};

namespace {

// Mixes a single quote, %, _, a backslash, double quotes and Chinese in one value.
const QString awkwardText = QStringLiteral("O'Brien 的 100% 车床_A\\B \"新\"");

// Joins each row's columns with '|' and writes NULL for null values, so a null and an empty text
// differ; a row (5, null) becomes "5|NULL".
QStringList rows(Database& db, const QString& sql) {
    QStringList values;
    QSqlQuery query = db.run(sql);
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        values << row.join(QLatin1Char('|'));
    }
    return values;
}

// What must survive a copy: every table's count, what the register records of itself, details and events
// pointing at the same items.
QStringList fingerprint(Database& db) {
    QStringList all;
    for (const TableDef& table : Schema::tables())
        all << table.name + QLatin1Char('=') +
                   db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table.name)).toString();
    // Includes the meta rows, so the altered collation values must arrive unchanged.
    all << rows(db, QStringLiteral("SELECT F_key, F_value FROM trsets_meta ORDER BY F_key"));
    all << rows(db, QStringLiteral("SELECT d.F_ID, s.F_ID, s.F_code FROM t_SetREC d JOIN SETs s ON s.F_ID = "
                                   "d.F_mainID ORDER BY d.F_ID"));
    all << rows(db,
                QStringLiteral("SELECT d.F_ID, m.F_ID, s.F_code, d.F_price FROM T_WXdetail d JOIN T_WXmain "
                               "m ON m.F_ID = d.F_mainID JOIN SETs s ON s.F_ID = m.F_setID ORDER BY d.F_ID"));
    all << rows(db,
                QStringLiteral("SELECT F_ID, F_code, F_name, F_OriginValue, F_buyDate, F_useFlag FROM SETs "
                               "ORDER BY F_ID"));
    return all;
}

} // namespace

void TestRegisterCopy::initTestCase() {
    QVERIFY(m_dir.isValid());
    const ProgramFolder folder(m_dir.path());
    const QString file = m_dir.filePath(QStringLiteral("source.db"));
    QString error;
    QVERIFY2(DatabaseCreator::create(file, folder, &error), qPrintable(error));
    Database db;
    QVERIFY(db.open(file));
    DemoData demo(db);
    QVERIFY2(demo.fill(300), qPrintable(demo.lastError()));
    QVERIFY(db.execute(QStringLiteral("INSERT INTO SETs (F_code, F_name, F_memo1) VALUES ('AWK-1', ?, ?)"),
                       {awkwardText, QStringLiteral("备注\n第二行")}));
    // Keys made under another collation version: the copies must carry that version to be made anew too.
    QVERIFY(db.execute(QStringLiteral("UPDATE trsets_meta SET F_value = 'an older collation' "
                                      "WHERE F_key <> 'schema_version'")));
    m_source = DatabaseAddress::file(file);
}

void TestRegisterCopy::cleanupTestCase() {
    for (const QString& name : m_serverDatabases)
        TestServer::dropDatabase(name);
}

DatabaseAddress TestRegisterCopy::emptyTarget(const QString& name) {
    if (!TestServer::active())
        return DatabaseAddress::file(m_dir.filePath(name + QStringLiteral(".db")));
    const DatabaseAddress address = TestServer::createDatabase();
    // Recorded before returning, so the database is dropped even if the test fails later.
    m_serverDatabases << address.database();
    return address;
}

void TestRegisterCopy::roundTripKeepsEveryRowAndLink() {
    const DatabaseAddress middle = emptyTarget(QStringLiteral("middle"));
    QVERIFY(middle.isValid());
    RegisterCopy there(m_source, middle);
    qint64 progressed = 0;
    QList<RegisterCopy::Stage> stages;
    // Each call checks done against total, keeps the largest done of the Rows stage, and records
    // each stage the first time it appears, so the comparison below checks both the order of the
    // stages and that each one was reached.
    there.setProgress([&](RegisterCopy::Stage stage, const QString&, qint64 done, qint64 total) {
        QVERIFY(done <= total);
        if (stage == RegisterCopy::Stage::Rows)
            progressed = std::max(progressed, done);
        if (!stages.contains(stage))
            stages << stage;
    });
    QVERIFY2(there.run(), qPrintable(there.errorText()));
    // One result for each table in the schema.
    QCOMPARE(there.tables().size(), Schema::tables().size());
    QVERIFY(progressed >= 301);
    QCOMPARE(stages,
             (QList{RegisterCopy::Stage::Rows, RegisterCopy::Stage::Check, RegisterCopy::Stage::Indexes}));
    for (const RegisterCopy::TableResult& table : there.tables())
        QVERIFY2(table.differences.isEmpty(), qPrintable(table.table + table.differences.join(u';')));

    const DatabaseAddress back = DatabaseAddress::file(m_dir.filePath(QStringLiteral("back.db")));
    // The reverse direction, from the middle target into a new file.
    RegisterCopy home(middle, back);
    QVERIFY2(home.run(), qPrintable(home.errorText()));

    Database source;
    Database copy;
    Database returned;
    QVERIFY(source.open(m_source));
    QVERIFY(copy.open(middle));
    QVERIFY(returned.open(back));
    const QStringList original = fingerprint(source);
    // Equal fingerprints mean equal row counts, equal meta values, and details and repair rows
    // still linked to the same items.
    QCOMPARE(fingerprint(copy), original);
    QCOMPARE(fingerprint(returned), original);

    QStringList indexes;
    // Both the unique code indexes and the schema's own indexes must exist in each copy;
    // indexExists takes the index name as its parameter.
    for (const UniqueCodeIndex* index : UniqueCodeIndex::all())
        indexes << index->indexName();
    for (const IndexDef& index : Schema::indexes())
        indexes << index.name;
    for (const QString& index : indexes) {
        QCOMPARE(copy.scalar(copy.dialect().indexExists(), {index}).toInt(), 1);
        QCOMPARE(returned.scalar(returned.dialect().indexExists(), {index}).toInt(), 1);
    }

    // Quote, %, _, backslash and Chinese are stored as they were and found by equality.
    for (Database* db : {&copy, &returned}) {
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT F_code FROM SETs WHERE F_name = ?"), {awkwardText}).toString(),
            QStringLiteral("AWK-1"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT F_memo1 FROM SETs WHERE F_code = 'AWK-1'")).toString(),
                 QStringLiteral("备注\n第二行"));
    }

    // New rows get keys after the copied ones, items and their details alike.
    for (const QString& table : {QStringLiteral("SETs"), QStringLiteral("t_SetREC")}) {
        // A new row inserted after the copy must get a key above the largest copied one, for items
        // and their details alike.
        const qint64 greatest =
            copy.scalar(QStringLiteral("SELECT max(F_ID) FROM %1").arg(table)).toLongLong();
        QVERIFY(greatest > 0);
        QVERIFY2(copy.execute(QStringLiteral("INSERT INTO %1 (F_mainID) VALUES (0)").arg(table)),
                 qPrintable(copy.lastError()));
        QVERIFY(copy.lastInsertId() > greatest);
    }
}

void TestRegisterCopy::occupiedTargetIsRefusedUntouched() {
    DatabaseAddress target = emptyTarget(QStringLiteral("occupied"));
    QVERIFY(target.isValid());
    Database occupied;
    // Occupies the target with one foreign table holding one row.
    QVERIFY(target.isServer() ? occupied.openServerForCreation(target)
                              : occupied.openForCreation(target.filePath()));
    QVERIFY(occupied.execute(QStringLiteral("CREATE TABLE other_data (F_x INTEGER)")));
    QVERIFY(occupied.execute(QStringLiteral("INSERT INTO other_data (F_x) VALUES (7)")));
    occupied.close();

    RegisterCopy copy(m_source, target);
    QVERIFY(!copy.run());
    // The expected text differs: a server database is refused for already having tables, a file
    // for already existing.
    QVERIFY2(copy.errorText().contains(target.isServer() ? QStringLiteral("已经有数据表")
                                                         : QStringLiteral("已经存在")),
             qPrintable(copy.errorText()));
    // A refused copy reports no table results.
    QVERIFY(copy.tables().isEmpty());

    QVERIFY(target.isServer() ? occupied.openServerForCreation(target)
                              : occupied.openForCreation(target.filePath()));
    // Reopened afterwards, the target must still list only other_data, and its sum of 7 shows its
    // row was left in place.
    QCOMPARE(rows(occupied, occupied.dialect().tableNames()), QStringList{QStringLiteral("other_data")});
    QCOMPARE(occupied.scalar(QStringLiteral("SELECT sum(F_x) FROM other_data")).toInt(), 7);
}

QTEST_GUILESS_MAIN(TestRegisterCopy)
#include "tst_registercopy.moc"

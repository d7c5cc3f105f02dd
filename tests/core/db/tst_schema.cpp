#include "db/ChineseCollation.h"
#include "db/EquipmentTotalsTable.h"
#include "db/Schema.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "equipment/EquipmentTotalsQuery.h"
#include "support/SortKeyCheck.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <optional>

// Qt Test runs initTestCase once before the other slots, and runs column once for each row that
// column_data adds.
class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // If this check fails, Qt Test skips every test function of the class, because all of them
    // except the upgrade and collation tests read m_fixture.
    void initTestCase();
    // Adds one data row per documentedColumns entry, named "table.column", for example
    // "SETs.F_code".
    void column_data();
    void column();
    // Checks that a deleted row's key is never handed out again by a later insert.
    void deletedKeysAreNotReused();
    void storesSchemaVersion();
    void upgradeFromTheFirstVersion();
    void keysAreMadeAnewForAnotherCollationVersion();

private:
    // Built in initTestCase and held until the test object is destroyed; the column, key and
    // version slots all use this one database.
    std::unique_ptr<TestDatabase> m_fixture;
};

namespace {

// A column as the tables are documented: "key" auto number, "integer" (also yes/no), "real",
// "text" with its maximum length (0 where none is fixed), "memo" unlimited text, "date" (dates and
// times of day, stored as text).
struct Expected {
    // Spelled as documented and resolved through Schema::knownTable before any lookup.
    const char* table;
    const char* column;
    // One of "key", "integer", "real", "text", "memo" or "date"; column() branches on this string.
    const char* family;
    // Only compared when it is above 0 for a text column on the file engine; entries with no
    // number are checked only for text affinity and case-blind matching.
    int length = 0;
};

// Entries such as t_code.F_type carry no length, so only their text affinity and case-blind
// comparison are tested.
const Expected documentedColumns[] = {
    {"SETs", "F_ID", "key"},
    {"SETs", "F_mainID", "integer"},
    {"SETs", "F_code", "text", 50},
    {"SETs", "F_name", "text", 100},
    {"SETs", "F_type", "text", 255},
    {"SETs", "F_spec", "text", 50},
    {"SETs", "F_jscode", "text", 50},
    {"SETs", "F_factory", "text", 255},
    {"SETs", "F_buildDate", "date"},
    {"SETs", "F_buildCode", "text", 50},
    {"SETs", "F_buyDate", "date"},
    {"SETs", "F_OriginValue", "real"},
    {"SETs", "F_beginDate", "date"},
    {"SETs", "F_Address", "text", 255},
    {"SETs", "F_useDept", "text", 50},
    {"SETs", "F_useStatus", "text", 50},
    {"SETs", "F_amount", "real"},
    {"SETs", "F_unit", "text", 50},
    {"SETs", "F_price", "real"},
    {"SETs", "F_totalprice", "real"},
    {"SETs", "F_otherPrice", "real"},
    {"SETs", "F_memo1", "memo"},
    {"SETs", "F_useEmp", "text", 50},
    {"SETs", "F_memo2", "memo"},
    {"SETs", "F_useFlag", "integer"},
    {"SETs", "F_OperEmp", "text", 50},
    {"SETs", "F_editDate", "date"},
    {"SETs", "F_ZF1", "text", 50},
    {"SETs", "F_ZF2", "text", 50},
    {"SETs", "F_ZF3", "text", 50},
    {"SETs", "F_ZF4", "text", 50},
    {"SETs", "F_ZF5", "text", 50},
    {"SETs", "F_SZ1", "real"},
    {"SETs", "F_SZ2", "real"},
    {"SETs", "F_SZ3", "real"},
    {"SETs", "F_RQ1", "date"},
    {"SETs", "F_RQ2", "date"},
    {"SETs", "F_RQ3", "date"},

    {"t_SetREC", "F_ID", "key"},
    {"t_SetREC", "F_mainID", "integer"},
    {"t_SetREC", "F_SETid", "integer"},
    {"t_SetREC", "F_code", "text", 50},
    {"t_SetREC", "F_name", "text", 255},
    {"t_SetREC", "F_spec", "text", 255},
    {"t_SetREC", "F_address", "text", 255},
    {"t_SetREC", "F_unit", "text", 50},
    {"t_SetREC", "F_amount", "real"},
    {"t_SetREC", "F_price", "real"},
    {"t_SetREC", "F_totalprice", "real"},
    {"t_SetREC", "F_memo1", "memo"},

    {"t_fileREC", "F_ID", "key"},
    {"t_fileREC", "F_mainID", "integer"},
    {"t_fileREC", "F_FileDate", "date"},
    {"t_fileREC", "F_FileType", "text", 50},
    {"t_fileREC", "F_FileName", "text", 255},
    {"t_fileREC", "F_empName", "text", 50},
    {"t_fileREC", "F_address", "text", 255},
    {"t_fileREC", "F_memo1", "memo"},
    {"t_fileREC", "F_memo2", "memo"},

    {"t_imageREC", "F_ID", "key"},
    {"t_imageREC", "F_mainID", "integer"},
    {"t_imageREC", "F_FileName", "text", 50},
    {"t_imageREC", "F_imagePath", "text", 255},
    {"t_imageREC", "F_FileExt", "text", 50},

    {"T_BGrec", "F_ID", "key"},
    {"T_BGrec", "F_setID", "integer"},
    {"T_BGrec", "F_SETcode", "text", 50},
    {"T_BGrec", "F_SETname", "text", 50},
    {"T_BGrec", "F_BGitem", "text", 50},
    {"T_BGrec", "F_BGreason", "memo"},
    {"T_BGrec", "F_BGbegin", "text", 50},
    {"T_BGrec", "F_BGend", "text", 50},
    {"T_BGrec", "F_STemp", "text", 50},
    {"T_BGrec", "F_STdate", "date"},
    {"T_BGrec", "F_PZemp", "text", 50},
    {"T_BGrec", "F_PZdate", "date"},
    {"T_BGrec", "F_operName", "text", 50},
    {"T_BGrec", "F_editDate", "date"},
    {"T_BGrec", "F_memo1", "memo"},

    {"T_BYmain", "F_ID", "key"},
    {"T_BYmain", "F_mainID", "integer"},
    {"T_BYmain", "F_setID", "integer"},
    {"T_BYmain", "F_SETcode", "text", 50},
    {"T_BYmain", "F_SETname", "text", 50},
    {"T_BYmain", "F_name", "text", 50},
    {"T_BYmain", "F_BYitem", "text", 50},
    {"T_BYmain", "F_DJdate", "integer"},
    {"T_BYmain", "F_JHtime", "integer"},
    {"T_BYmain", "F_BYdate", "date"},
    {"T_BYmain", "F_BYemp", "text", 50},
    {"T_BYmain", "F_memo1", "memo"},
    {"T_BYmain", "F_memo2", "memo"},
    {"T_BYmain", "F_OperName", "text", 50},
    {"T_BYmain", "F_editDate", "date"},

    {"T_WXmain", "F_ID", "key"},
    {"T_WXmain", "F_mainID", "integer"},
    {"T_WXmain", "F_setID", "integer"},
    {"T_WXmain", "F_SETcode", "text", 50},
    {"T_WXmain", "F_SETname", "text", 50},
    {"T_WXmain", "F_WXdate", "date"},
    {"T_WXmain", "F_WXtype", "text", 50},
    {"T_WXmain", "F_WXfactory", "text", 255},
    {"T_WXmain", "F_memo1", "memo"},
    {"T_WXmain", "F_XFdate", "date"},
    {"T_WXmain", "F_memo2", "memo"},
    {"T_WXmain", "F_WXprice", "real"},
    {"T_WXmain", "F_STemp", "text", 50},
    {"T_WXmain", "F_PZemp", "text", 50},
    {"T_WXmain", "F_memo3", "memo"},
    {"T_WXmain", "F_WXstatus", "text", 50},

    {"T_BYdetail", "F_ID", "key"},
    {"T_BYdetail", "F_mainID", "integer"},
    {"T_BYdetail", "F_PJcode", "text", 50},
    {"T_BYdetail", "F_PJname", "text", 50},
    {"T_BYdetail", "F_type", "text", 50},
    {"T_BYdetail", "F_spec", "text", 50},
    {"T_BYdetail", "F_unit", "text", 50},
    {"T_BYdetail", "F_amount", "real"},
    {"T_BYdetail", "F_price", "real"},
    {"T_BYdetail", "F_totalprice", "real"},
    {"T_BYdetail", "F_memo1", "memo"},

    {"T_WXdetail", "F_ID", "key"},
    {"T_WXdetail", "F_mainID", "integer"},
    {"T_WXdetail", "F_PJcode", "text", 50},
    {"T_WXdetail", "F_PJname", "text", 50},
    {"T_WXdetail", "F_type", "text", 50},
    {"T_WXdetail", "F_spec", "text", 50},
    {"T_WXdetail", "F_unit", "text", 50},
    {"T_WXdetail", "F_amount", "real"},
    {"T_WXdetail", "F_price", "real"},
    {"T_WXdetail", "F_totalprice", "real"},
    {"T_WXdetail", "F_memo1", "memo"},

    {"T_SGrec", "F_ID", "key"},
    {"T_SGrec", "F_SETid", "integer"},
    {"T_SGrec", "F_SETcode", "text", 50},
    {"T_SGrec", "F_SETname", "text", 50},
    {"T_SGrec", "F_SGdate", "date"},
    {"T_SGrec", "F_SGtype", "text", 50},
    {"T_SGrec", "F_SGjibie", "text", 50},
    {"T_SGrec", "F_SGdept", "text", 255},
    {"T_SGrec", "F_SSprice", "real"},
    {"T_SGrec", "F_memo1", "memo"},
    {"T_SGrec", "F_memo2", "memo"},
    {"T_SGrec", "F_memo3", "memo"},
    {"T_SGrec", "F_operName", "text", 50},
    {"T_SGrec", "F_editDate", "date"},

    {"t_goods", "F_ID", "key"},
    {"t_goods", "F_code", "text", 50},
    {"t_goods", "F_name", "text", 50},
    {"t_goods", "F_type", "text", 50},
    {"t_goods", "F_typeID", "integer"},
    {"t_goods", "F_spec", "text", 50},
    {"t_goods", "F_unit", "text", 50},
    {"t_goods", "F_address", "text", 200},
    {"t_goods", "F_price1", "real"},
    {"t_goods", "F_price2", "real"},
    {"t_goods", "F_amount", "real"},
    {"t_goods", "F_rate", "real"},
    {"t_goods", "F_mem", "memo"},
    {"t_goods", "F_flag", "integer"},
    {"t_goods", "F_IFduihuan", "integer"},
    {"t_goods", "F_dhJF", "real"},

    {"t_GoodJTHrec", "F_GoodCode", "text", 50},
    {"t_GoodJTHrec", "F_editDate", "date"},
    {"t_GoodJTHrec", "F_amount", "real"},
    {"t_GoodJTHrec", "F_memo1", "text"},
    {"t_GoodJTHrec", "F_price1", "real"},
    {"t_GoodJTHrec", "F_price2", "real"},
    {"t_GoodJTHrec", "F_OperName", "text", 50},
    {"t_GoodJTHrec", "F_OperFlag", "integer"},

    {"T_goodLB", "F_name", "text"},

    {"t_code", "F_ID", "key"},
    {"t_code", "F_type", "text"},
    {"t_code", "F_name", "text"},

    {"t_treecode", "F_code", "text"},
    {"t_treecode", "F_name", "text"},
    {"t_treecode", "F_likecode", "text"},
    {"t_treecode", "F_flag", "text"},

    {"KeyValue", "F_ID", "key"},
    {"KeyValue", "F_Value", "text"},

    {"cfg_Grid", "F_name", "text"},
    {"cfg_Grid", "F_FieldName", "text"},
    {"cfg_Grid", "F_Caption", "text"},
    {"cfg_Grid", "F_Width", "integer"},
    {"cfg_Grid", "F_Visible", "integer"},
    {"cfg_Grid", "F_ReadOnly", "integer"},
    {"cfg_Grid", "F_DisplayFormat", "text"},
    {"cfg_Grid", "F_FooterValue", "text"},
    {"cfg_Grid", "F_FooterType", "integer"},
    {"cfg_Grid", "F_Alignment", "integer"},
    {"cfg_Grid", "F_Order", "integer"},

    {"cfg_import", "F_tablename", "text"},
    {"cfg_import", "F_iFlag", "integer"},
    {"cfg_import", "F_fieldName", "text"},
    {"cfg_import", "F_Field", "text"},
    {"cfg_import", "S_Field", "text"},

    {"OperList", "F_ID", "key"},
    {"OperList", "F_Name", "text", 50},
    {"OperList", "F_PassWord", "text", 255},
    {"OperList", "F_Mem", "memo"},
    {"OperList", "F_Flag", "integer"},
    {"OperList", "F_xtFlag", "integer"},
    {"OperList", "F_dept", "text", 255},

    {"Limits", "F_code", "text"},
    {"Limits", "F_name", "text"},
    {"Limits", "F_flag", "integer"},

    {"OperLimit", "F_ID", "key"},
    {"OperLimit", "F_OperName", "text"},
    {"OperLimit", "F_lmtName", "text"},

    {"LogRec", "F_EmpName", "text"},
    {"LogRec", "F_OperType", "text"},
    {"LogRec", "F_OperDate", "date"},
    {"LogRec", "F_OperTime", "date"},

    {"SysInfo", "F_ID", "key"},
    {"SysInfo", "F_Code", "text", 50},
    {"SysInfo", "F_Name", "text", 10},
    {"SysInfo", "F_Manager", "text", 50},
    {"SysInfo", "F_Phone", "text", 50},
    {"SysInfo", "F_HandPhone", "text", 50},
    {"SysInfo", "F_Email", "text", 255},
    {"SysInfo", "F_Homepage", "text", 255},
    {"SysInfo", "F_BakPath", "text", 255},
    {"SysInfo", "F_Enroler", "text", 50},
    {"SysInfo", "F_Mem", "text", 255},

    {"tempCode", "F_code", "text"},

    {"tempDepot", "F_editDate", "date"},
    {"tempDepot", "F_goodcode", "text"},
    {"tempDepot", "F_amount", "real"},
    {"tempDepot", "F_totalprice", "real"},
    {"tempDepot", "F_begin", "real"},
    {"tempDepot", "F_beginPrice", "real"},
    {"tempDepot", "F_enter", "real"},
    {"tempDepot", "F_out", "real"},
    {"tempDepot", "F_sale", "real"},
    {"tempDepot", "F_salePrice", "real"},
    {"tempDepot", "F_sale1", "real"},
    {"tempDepot", "F_salePrice1", "real"},
    {"tempDepot", "F_rate", "real"},
    {"tempDepot", "F_flag", "integer"},
};

// The declared type is upper-cased in SQLite form, so "VARCHAR(50)" and "INTEGER" read the same on
// both engines.
struct ColumnInfo {
    QString declaredType;
    bool primaryKey = false;
};

// The column as a server reports it, its type named as a file database would declare it.
std::optional<ColumnInfo> serverColumnInfo(Database& db, const QString& table, const QString& column) {
    // The documented mixed-case names are lowered to match the names in information_schema, and
    // the CASTs give the two parameters a known type.
    QSqlQuery query = db.run(
        QStringLiteral("SELECT udt_name, character_maximum_length, coalesce(column_default, '') "
                       "FROM information_schema.columns WHERE table_schema = current_schema() "
                       "AND table_name = lower(CAST(? AS TEXT)) AND column_name = lower(CAST(? AS TEXT))"),
        {table, column});
    // No row means the column is missing; column() then fails with "table.column" as its message.
    if (!query.next())
        return std::nullopt;
    const QString udt = query.value(0).toString();
    // Types are renamed so the affinity helpers can judge them: citext becomes TEXT, which
    // declares no length as column() expects for a server; int4 or int8 becomes INTEGER; varchar
    // with length 50 becomes VARCHAR(50); any other type is just upper-cased, so float8 becomes
    // FLOAT8, which has real affinity.
    QString type = udt.toUpper();
    if (udt == QStringLiteral("citext"))
        type = QStringLiteral("TEXT");
    else if (udt.startsWith(QStringLiteral("int")))
        type = QStringLiteral("INTEGER");
    else if (udt == QStringLiteral("varchar"))
        type = QStringLiteral("VARCHAR(%1)").arg(query.value(1).toInt());
    // A server key counts as primary when its default draws from a sequence, that is, when the
    // default starts with "nextval(".
    return ColumnInfo{type, query.value(2).toString().startsWith(QStringLiteral("nextval("))};
}

// The column as the engine reports it; the name is matched without regard to case.
std::optional<ColumnInfo> columnInfo(Database& db, const QString& table, const QString& column) {
    if (db.isServer())
        return serverColumnInfo(db, table, column);
    // pk is the column's 1-based position in the primary key and 0 when it is not part of it, so >
    // 0 marks a key column.
    QSqlQuery query = db.run(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table});
    // The scan is linear and case-blind because the documented spelling may differ in case from
    // the declared name.
    while (query.next()) {
        if (query.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
            return ColumnInfo{query.value(1).toString().toUpper(), query.value(2).toInt() > 0};
    }
    // Reached when no column of the table matches, including when the table itself does not exist.
    return std::nullopt;
}

// The declared maximum length of a text column ("VARCHAR(50)"), or 0 when it declares none.
int declaredLength(const QString& declaredType) {
    // Static so that it is compiled once; it needs digits right before ")", so "VARCHAR(50)" gives
    // 50, while "TEXT" and "NUMERIC(10,2)" give 0.
    static const QRegularExpression lengthPattern(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch match = lengthPattern.match(declaredType);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The engine's type affinity of a declared type.
bool hasTextAffinity(const QString& t) {
    // Follows SQLite's affinity order: a type containing INT is integer before anything else, so
    // "VARCHAR(50)" and "CLOB" are text but "CHARINT" is not.
    return !t.contains(QStringLiteral("INT")) &&
           (t.contains(QStringLiteral("CHAR")) || t.contains(QStringLiteral("TEXT")) ||
            t.contains(QStringLiteral("CLOB")));
}
bool hasIntegerAffinity(const QString& t) {
    return t.contains(QStringLiteral("INT"));
}
// Real affinity applies only after the integer and text rules fail: "DOUBLE" and "FLOAT8" qualify,
// "INTEGER" does not.
bool hasRealAffinity(const QString& t) {
    return !hasIntegerAffinity(t) && !hasTextAffinity(t) &&
           (t.contains(QStringLiteral("REAL")) || t.contains(QStringLiteral("DOUB")) ||
            t.contains(QStringLiteral("FLOA")));
}

} // namespace

void TestSchema::initTestCase() {
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestSchema::column_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("length");
    for (const Expected& e : documentedColumns) {
        QTest::addRow("%s.%s", e.table, e.column)
            << QString::fromLatin1(e.table) << QString::fromLatin1(e.column) << QString::fromLatin1(e.family)
            << e.length;
    }
}

// Every documented column exists with its kind of type and length; every text column compares
// without regard to case.
void TestSchema::column() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, family);
    QFETCH(int, length);
    Database& db = m_fixture->db;

    // An empty result means the schema has no such table, and the failure message names the
    // documented table.
    const QString knownTable = Schema::knownTable(table);
    QVERIFY2(!knownTable.isEmpty(), qPrintable(table));
    const std::optional<ColumnInfo> info = columnInfo(db, knownTable, column);
    QVERIFY2(info.has_value(), qPrintable(table + QLatin1Char('.') + column));
    const QString& type = info->declaredType;

    // A key must be an INTEGER primary key. On SQLite it must also be declared AUTOINCREMENT,
    // because otherwise a deleted largest rowid can be handed out again.
    if (family == QStringLiteral("key")) {
        QCOMPARE(type, QStringLiteral("INTEGER"));
        QVERIFY(info->primaryKey);
        // The sqlite_master check below has no meaning on a server, where the nextval default
        // already marked the key.
        if (db.isServer())
            return;
        const QString definition =
            db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                      {knownTable})
                .toString();
        QVERIFY(definition.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive));
        return;
    }
    // Integer also covers yes/no columns, as the Expected comment documents.
    if (family == QStringLiteral("integer")) {
        QVERIFY2(hasIntegerAffinity(type), qPrintable(type));
        return;
    }
    if (family == QStringLiteral("real")) {
        QVERIFY2(hasRealAffinity(type), qPrintable(type));
        return;
    }
    // Every other family, including date, must have text affinity because dates and times are
    // stored as text.
    QVERIFY2(hasTextAffinity(type), qPrintable(type));
    // Dates skip the length check and the case test, since "Mixed Case" is not a date value.
    if (family == QStringLiteral("date"))
        return;
    // A server's case-blind text type declares no length.
    if (family == QStringLiteral("memo") || db.isServer())
        QCOMPARE(declaredLength(type), 0);
    else if (length > 0)
        QCOMPARE(declaredLength(type), length);

    // The row goes into the shared database, inside a Transaction that lives until this slot
    // returns. Only the one column is given, so every other column of the table must accept being
    // left out.
    Transaction scratch(db);
    QVERIFY(db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(knownTable, column),
                       {QStringLiteral("Mixed Case")}));
    // Writing "Mixed Case" and searching "MIXED case" must find exactly one row, which proves that
    // the column compares without regard to case.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(knownTable, column),
                       {QStringLiteral("MIXED case")})
                 .toInt(),
             1);
}

// If a and b got keys 1 and 2, then deleting 2 and inserting c must give c a key of 3 or more.
// Without AUTOINCREMENT, SQLite could give c the key 2 again.
void TestSchema::deletedKeysAreNotReused() {
    Database& db = m_fixture->db;
    Transaction scratch(db);
    const QString insert = QStringLiteral("INSERT INTO t_code (F_type, F_name) VALUES ('unit', ?)");
    QVERIFY(db.execute(insert, {QStringLiteral("a")}));
    QVERIFY(db.execute(insert, {QStringLiteral("b")}));
    const qint64 newest = db.lastInsertId();
    QVERIFY(db.execute(QStringLiteral("DELETE FROM t_code WHERE F_ID = ?"), {newest}));
    QVERIFY(db.execute(insert, {QStringLiteral("c")}));
    QVERIFY(db.lastInsertId() > newest);
}

// A database made at the current version must record that same version in its metadata.
void TestSchema::storesSchemaVersion() {
    QCOMPARE(Schema::storedVersion(m_fixture->db), Schema::currentVersion());
}

// A database of version 1 (no sort keys, no row versions, no event or parts-store indexes) gets the
// sort-key columns, filled for the rows it holds over several batches, their indexes, a row version in
// every table, the indexes of the event managers and those of the parts store.
void TestSchema::upgradeFromTheFirstVersion() {
    // The database is private to this test because the steps below strip it down to version 1.
    TestDatabase t;
    QVERIFY(t.isValid());
    Database& db = t.db;
    const QStringList sortIndexes{QStringLiteral("ix_sets_name_sort"), QStringLiteral("ix_sets_type_sort"),
                                  QStringLiteral("ix_sets_dept_sort"), QStringLiteral("ix_sets_status_sort")};
    const QStringList eventIndexes{QStringLiteral("ix_bgrec_date"),    QStringLiteral("ix_bymain_date"),
                                   QStringLiteral("ix_wxmain_date"),   QStringLiteral("ix_sgrec_date"),
                                   QStringLiteral("ix_bymain_mainid"), QStringLiteral("ix_wxmain_mainid")};

    const QStringList partsIndexes{QStringLiteral("ix_goods_type"), QStringLiteral("ix_goodjth_flag"),
                                   QStringLiteral("ix_goodjth_date"), QStringLiteral("ix_bydetail_code"),
                                   QStringLiteral("ix_wxdetail_code")};
    const QStringList makerIndex{QStringLiteral("ix_sets_factory")};
    // Every index the upgrade is expected to create is dropped first, so that each one found later
    // proves the upgrade made it.
    for (const QString& index : sortIndexes + eventIndexes + partsIndexes + makerIndex)
        QVERIFY(db.execute(QStringLiteral("DROP INDEX %1").arg(index)));
    // Removes each sort-key column named by Schema::sortKeys, as well as the kept totals table
    // and, further down, the row-version column of each table.
    for (const SortKeyDef& key : Schema::sortKeys())
        QVERIFY(db.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(key.table, key.key)));
    QVERIFY(EquipmentTotalsTable::drop(db));
    for (const TableDef& table : Schema::tables())
        QVERIFY(db.execute(
            QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, Schema::rowVersionColumn())));
    // Marks the database as version 1 and removes the recorded sort-key version, so the upgrade
    // must both fill the keys and record the version.
    QVERIFY(
        db.execute(QStringLiteral("UPDATE trsets_meta SET F_value = '1' WHERE F_key = 'schema_version'")));
    QVERIFY(db.execute(QStringLiteral("DELETE FROM trsets_meta WHERE F_key = 'sort_key_version'")));
    {
        Transaction transaction(db);
        const QStringList names{QStringLiteral("中"), QStringLiteral("北"), QStringLiteral("阿"),
                                QStringLiteral("Apple")};
        // Rows cycle four names, 中, 北, 阿 and Apple. F_type is null for every i divisible by 3,
        // which gives 4000 rows, and "\机床" for the other 8000.
        for (int i = 0; i < 12000; ++i) {
            QVERIFY(db.execute(
                QStringLiteral("INSERT INTO SETs (F_code, F_name, F_type, F_ZF1) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("E%1").arg(i), names.at(i % names.size()),
                 i % 3 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("\\机床")),
                 QStringLiteral("资产%1").arg(i % 7)}));
        }
        QVERIFY(transaction.commit());
    }

    // From here on every check is of what Schema::upgrade made.
    QVERIFY(Schema::upgrade(db));
    QCOMPARE(Schema::storedVersion(db), Schema::currentVersion());
    // A SELECT of the row-version column succeeds only if the upgrade added it back to that table.
    for (const TableDef& table : Schema::tables())
        QVERIFY(db.execute(QStringLiteral("SELECT %1 FROM %2").arg(Schema::rowVersionColumn(), table.name)));
    // All 12000 existing rows start at row version 0.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM SETs WHERE F_RowVer = 0")).toInt(), 12000);
    QCOMPARE(SortKeyCheck::staleKeys(db), QStringList());
    QCOMPARE(db.scalar(QStringLiteral("SELECT F_value FROM trsets_meta WHERE F_key = 'sort_key_version'"))
                 .toString(),
             ChineseCollation::version());
    // The 4000 rows with a null F_type get a null type sort key rather than a key for empty text.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM SETs WHERE F_typeSortKey IS NULL")).toInt(),
             4000);
    // The kept totals are filled from the items there are, and kept from then on.
    EquipmentFilter machines;
    machines.typePath = QStringLiteral("\\机床");
    machines.includeRetired = true;
    // The query must report the 8000 items of type "\machine" from the kept totals table that the
    // upgrade rebuilt; retired items are included so that no row is filtered out.
    const SqlStatement kept = EquipmentTotalsQuery::statement(machines, {}, db.dialect());
    QCOMPARE(db.scalar(kept.text, kept.params).toInt(), 8000);
    // E1 has i = 1, which is not divisible by 3, so it is a "\机床" item. Deleting it must lower the
    // kept total to 7999, which shows that the totals follow deletes after the upgrade.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM SETs WHERE F_code = 'E1'")));
    QCOMPARE(db.scalar(kept.text, kept.params).toInt(), 7999);
    for (const QString& index : sortIndexes + eventIndexes + partsIndexes + makerIndex)
        QCOMPARE(db.scalar(db.dialect().indexExists(), {index}).toInt(), 1);
    // By code point, "Apple" would sort first. Getting 阿 first, with F_ID as the tie-break, shows
    // that the name keys follow the Chinese collation.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT F_name FROM SETs ORDER BY F_nameSortKey, F_ID LIMIT 1")).toString(),
        QStringLiteral("阿"));
}

// Keys made under another version of the collation (another ICU) are made anew once, at the next
// open, and the version is recorded; under the same version nothing is rewritten.
void TestSchema::keysAreMadeAnewForAnotherCollationVersion() {
    TestDatabase t;
    QVERIFY(t.isValid());
    Database& db = t.db;
    const QString version =
        QStringLiteral("SELECT F_value FROM trsets_meta WHERE F_key = 'sort_key_version'");
    // A fresh database has already recorded the collation version it made its keys with.
    QCOMPARE(db.scalar(version).toString(), ChineseCollation::version());
    // Stores a deliberately wrong name sort key, so SortKeyCheck can see whether anything rewrites
    // it.
    QVERIFY(
        db.execute(QStringLiteral("INSERT INTO SETs (F_code, F_name, F_nameSortKey) VALUES ('A', '阿', ?)"),
                   {QByteArray("old")}));
    // Under the same collation version, ensureCurrent rewrites nothing, so the wrong key stays and
    // is reported as the one stale key.
    QVERIFY(SortKeys::ensureCurrent(db));
    QCOMPARE(SortKeyCheck::staleKeys(db).size(), 1);

    // Recording a different version makes ensureCurrent remake every key, after which none is
    // stale and the current version is recorded.
    QVERIFY(db.execute(
        QStringLiteral("UPDATE trsets_meta SET F_value = '1.0.0.0' WHERE F_key = 'sort_key_version'")));
    QVERIFY(SortKeys::ensureCurrent(db));
    QCOMPARE(SortKeyCheck::staleKeys(db), QStringList());
    QCOMPARE(db.scalar(version).toString(), ChineseCollation::version());
}

// Supplies a main that runs TestSchema under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

/*
 * Defines the program's database as lists built once on first use: every table with its typed
 * columns, a sort-key column beside each text column of the equipment table, and the indexes.
 * create builds a new database in one transaction: the dialect's setup statements, each table with
 * its own columns followed by its sort keys and its row version, every index, the totals table,
 * and the meta table holding the current version. upgrade reads the stored version and runs the
 * numbered steps above it, each in its own transaction together with the write of its new version
 * number. Lookups of tables and columns by name ignore case.
 */
#include "db/Schema.h"

#include "db/Database.h"
#include "db/EquipmentTotalsTable.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"

#include <QHash>

#include <functional>

namespace {

using T = ColumnType;

// The key column of every table; each table definition below starts with it.
ColumnDef key() {
    return {QStringLiteral("F_ID"), T::AutoNumber};
}
// A length of 0 leaves a text column unlimited, so text columns written without a length, such as
// F_memo1 of t_GoodJTHrec, have no limit.
ColumnDef col(const char16_t* name, ColumnType type, int length = 0) {
    return {QString::fromUtf16(name), type, length};
}

// The order of this list is the order in which create makes the tables and addRowVersions alters
// them, and it decides which table's spelling columnSpelling uses when no table is given.
QList<TableDef> buildTables() {
    QList<TableDef> t;
    t.append({QStringLiteral("SETs"),
              {key(),
               col(u"F_mainID", T::Integer),
               col(u"F_code", T::Text, 50),
               col(u"F_name", T::Text, 100),
               col(u"F_type", T::Text, 255),
               col(u"F_spec", T::Text, 50),
               col(u"F_jscode", T::Text, 50),
               col(u"F_factory", T::Text, 255),
               col(u"F_buildDate", T::Date),
               col(u"F_buildCode", T::Text, 50),
               col(u"F_buyDate", T::Date),
               col(u"F_OriginValue", T::Double),
               col(u"F_beginDate", T::Date),
               col(u"F_Address", T::Text, 255),
               col(u"F_useDept", T::Text, 50),
               col(u"F_useStatus", T::Text, 50),
               col(u"F_amount", T::Double),
               col(u"F_unit", T::Text, 50),
               col(u"F_price", T::Double),
               col(u"F_totalprice", T::Double),
               col(u"F_otherPrice", T::Double),
               col(u"F_memo1", T::Memo),
               col(u"F_useEmp", T::Text, 50),
               col(u"F_memo2", T::Memo),
               col(u"F_useFlag", T::Boolean),
               col(u"F_OperEmp", T::Text, 50),
               col(u"F_editDate", T::Date),
               col(u"F_ZF1", T::Text, 50),
               col(u"F_ZF2", T::Text, 50),
               col(u"F_ZF3", T::Text, 50),
               col(u"F_ZF4", T::Text, 50),
               col(u"F_ZF5", T::Text, 50),
               col(u"F_SZ1", T::Double),
               col(u"F_SZ2", T::Double),
               col(u"F_SZ3", T::Double),
               col(u"F_RQ1", T::Date),
               col(u"F_RQ2", T::Date),
               col(u"F_RQ3", T::Date)}});
    t.append({QStringLiteral("t_SetREC"),
              {key(), col(u"F_mainID", T::Integer), col(u"F_SETid", T::Integer), col(u"F_code", T::Text, 50),
               col(u"F_name", T::Text, 255), col(u"F_spec", T::Text, 255), col(u"F_address", T::Text, 255),
               col(u"F_unit", T::Text, 50), col(u"F_amount", T::Double), col(u"F_price", T::Double),
               col(u"F_totalprice", T::Double), col(u"F_memo1", T::Memo)}});
    t.append(
        {QStringLiteral("t_fileREC"),
         {key(), col(u"F_mainID", T::Integer), col(u"F_FileDate", T::Date), col(u"F_FileType", T::Text, 50),
          col(u"F_FileName", T::Text, 255), col(u"F_empName", T::Text, 50), col(u"F_address", T::Text, 255),
          col(u"F_memo1", T::Memo), col(u"F_memo2", T::Memo)}});
    t.append({QStringLiteral("t_imageREC"),
              {key(), col(u"F_mainID", T::Integer), col(u"F_FileName", T::Text, 50),
               col(u"F_imagePath", T::Text, 255), col(u"F_FileExt", T::Text, 50)}});
    t.append({QStringLiteral("T_BGrec"),
              {key(), col(u"F_setID", T::Integer), col(u"F_SETcode", T::Text, 50),
               col(u"F_SETname", T::Text, 50), col(u"F_BGitem", T::Text, 50), col(u"F_BGreason", T::Memo),
               col(u"F_BGbegin", T::Text, 50), col(u"F_BGend", T::Text, 50), col(u"F_STemp", T::Text, 50),
               col(u"F_STdate", T::Date), col(u"F_PZemp", T::Text, 50), col(u"F_PZdate", T::Date),
               col(u"F_operName", T::Text, 50), col(u"F_editDate", T::Date), col(u"F_memo1", T::Memo)}});
    t.append({QStringLiteral("T_BYmain"),
              {key(), col(u"F_mainID", T::Integer), col(u"F_setID", T::Integer),
               col(u"F_SETcode", T::Text, 50), col(u"F_SETname", T::Text, 50), col(u"F_name", T::Text, 50),
               col(u"F_BYitem", T::Text, 50), col(u"F_DJdate", T::Integer), col(u"F_JHtime", T::Integer),
               col(u"F_BYdate", T::Date), col(u"F_BYemp", T::Text, 50), col(u"F_memo1", T::Memo),
               col(u"F_memo2", T::Memo), col(u"F_OperName", T::Text, 50), col(u"F_editDate", T::Date)}});
    t.append(
        {QStringLiteral("T_WXmain"),
         {key(), col(u"F_mainID", T::Integer), col(u"F_setID", T::Integer), col(u"F_SETcode", T::Text, 50),
          col(u"F_SETname", T::Text, 50), col(u"F_WXdate", T::Date), col(u"F_WXtype", T::Text, 50),
          col(u"F_WXfactory", T::Text, 255), col(u"F_memo1", T::Memo), col(u"F_XFdate", T::Date),
          col(u"F_memo2", T::Memo), col(u"F_WXprice", T::Double), col(u"F_STemp", T::Text, 50),
          col(u"F_PZemp", T::Text, 50), col(u"F_memo3", T::Memo), col(u"F_WXstatus", T::Text, 50)}});
    // One column list shared by T_BYdetail and T_WXdetail, so a change to it changes both tables.
    const QList<ColumnDef> partsUsed{key(),
                                     col(u"F_mainID", T::Integer),
                                     col(u"F_PJcode", T::Text, 50),
                                     col(u"F_PJname", T::Text, 50),
                                     col(u"F_type", T::Text, 50),
                                     col(u"F_spec", T::Text, 50),
                                     col(u"F_unit", T::Text, 50),
                                     col(u"F_amount", T::Double),
                                     col(u"F_price", T::Double),
                                     col(u"F_totalprice", T::Double),
                                     col(u"F_memo1", T::Memo)};
    t.append({QStringLiteral("T_BYdetail"), partsUsed});
    t.append({QStringLiteral("T_WXdetail"), partsUsed});
    t.append({QStringLiteral("T_SGrec"),
              {key(), col(u"F_SETid", T::Integer), col(u"F_SETcode", T::Text, 50),
               col(u"F_SETname", T::Text, 50), col(u"F_SGdate", T::Date), col(u"F_SGtype", T::Text, 50),
               col(u"F_SGjibie", T::Text, 50), col(u"F_SGdept", T::Text, 255), col(u"F_SSprice", T::Double),
               col(u"F_memo1", T::Memo), col(u"F_memo2", T::Memo), col(u"F_memo3", T::Memo),
               col(u"F_operName", T::Text, 50), col(u"F_editDate", T::Date)}});
    t.append({QStringLiteral("t_goods"),
              {key(), col(u"F_code", T::Text, 50), col(u"F_name", T::Text, 50), col(u"F_type", T::Text, 50),
               col(u"F_typeID", T::Integer), col(u"F_spec", T::Text, 50), col(u"F_unit", T::Text, 50),
               col(u"F_address", T::Text, 200), col(u"F_price1", T::Double), col(u"F_price2", T::Double),
               col(u"F_amount", T::Double), col(u"F_rate", T::Double), col(u"F_mem", T::Memo),
               col(u"F_flag", T::Boolean), col(u"F_IFduihuan", T::Boolean), col(u"F_dhJF", T::Double)}});
    t.append(
        {QStringLiteral("t_GoodJTHrec"),
         {key(), col(u"F_GoodCode", T::Text, 50), col(u"F_editDate", T::Date), col(u"F_amount", T::Double),
          col(u"F_memo1", T::Text), col(u"F_price1", T::Double), col(u"F_price2", T::Double),
          col(u"F_OperName", T::Text, 50), col(u"F_OperFlag", T::Integer)}});
    t.append({QStringLiteral("T_goodLB"), {key(), col(u"F_name", T::Text, 50)}});
    t.append({QStringLiteral("t_code"), {key(), col(u"F_type", T::Text, 50), col(u"F_name", T::Text, 255)}});
    t.append({QStringLiteral("t_treecode"),
              {key(), col(u"F_code", T::Text, 255), col(u"F_name", T::Text, 255), col(u"F_likecode", T::Text),
               col(u"F_flag", T::Text, 50)}});
    t.append({QStringLiteral("KeyValue"), {key(), col(u"F_Value", T::Text, 255)}});
    t.append({QStringLiteral("cfg_Grid"),
              {key(), col(u"F_name", T::Text, 50), col(u"F_FieldName", T::Text, 50),
               col(u"F_Caption", T::Text, 100), col(u"F_Width", T::Integer), col(u"F_Visible", T::Boolean),
               col(u"F_ReadOnly", T::Boolean), col(u"F_DisplayFormat", T::Text, 100),
               col(u"F_FooterValue", T::Text, 100), col(u"F_FooterType", T::Integer),
               col(u"F_Alignment", T::Integer), col(u"F_Order", T::Integer)}});
    t.append(
        {QStringLiteral("cfg_import"),
         {key(), col(u"F_tablename", T::Text, 50), col(u"F_iFlag", T::Integer),
          col(u"F_fieldName", T::Text, 100), col(u"F_Field", T::Text, 100), col(u"S_Field", T::Text, 50)}});
    t.append({QStringLiteral("OperList"),
              {key(), col(u"F_Name", T::Text, 50), col(u"F_PassWord", T::Text, 255), col(u"F_Mem", T::Memo),
               col(u"F_Flag", T::Boolean), col(u"F_xtFlag", T::Boolean), col(u"F_dept", T::Text, 255)}});
    t.append({QStringLiteral("Limits"),
              {key(), col(u"F_code", T::Text, 10), col(u"F_name", T::Text, 50), col(u"F_flag", T::Boolean)}});
    t.append({QStringLiteral("OperLimit"),
              {key(), col(u"F_OperName", T::Text, 50), col(u"F_lmtName", T::Text, 50)}});
    t.append({QStringLiteral("LogRec"),
              {key(), col(u"F_EmpName", T::Text, 50), col(u"F_OperType", T::Text, 255),
               col(u"F_OperDate", T::Date), col(u"F_OperTime", T::Time)}});
    t.append(
        {QStringLiteral("SysInfo"),
         {key(), col(u"F_Code", T::Text, 50), col(u"F_Name", T::Text, 10), col(u"F_Manager", T::Text, 50),
          col(u"F_Phone", T::Text, 50), col(u"F_HandPhone", T::Text, 50), col(u"F_Email", T::Text, 255),
          col(u"F_Homepage", T::Text, 255), col(u"F_BakPath", T::Text, 255), col(u"F_Enroler", T::Text, 50),
          col(u"F_Mem", T::Text, 255)}});
    t.append({QStringLiteral("tempCode"), {key(), col(u"F_code", T::Text, 50)}});
    t.append({QStringLiteral("tempDepot"),
              {key(), col(u"F_editDate", T::Date), col(u"F_goodcode", T::Text, 50),
               col(u"F_amount", T::Double), col(u"F_totalprice", T::Double), col(u"F_begin", T::Double),
               col(u"F_beginPrice", T::Double), col(u"F_enter", T::Double), col(u"F_out", T::Double),
               col(u"F_sale", T::Double), col(u"F_salePrice", T::Double), col(u"F_sale1", T::Double),
               col(u"F_salePrice1", T::Double), col(u"F_rate", T::Double), col(u"F_flag", T::SmallInt)}});
    return t;
}

// The equipment list filters by number, name, type, department and state, hides retired items, shows
// the count and the sums of the numeric columns of what it lists, and is ordered by one column and then
// the key. Each of these indexes leads with such a column followed by the key, so it gives the list's
// order without sorting, and also holds the retired flag and the summed columns, so that the count and
// the sums of a filtered list are read from the index alone. The name index also holds the host number
// and the maker, whose substring searches then scan it instead of the much wider table.
QString equipmentListIndex(const char16_t* column, const char16_t* searched = u"") {
    // The searched columns are appended directly after F_ID, so they must start with ", ". For
    // example equipmentListIndex(u"F_name", u", F_jscode, F_factory") gives "F_name, F_ID,
    // F_jscode, F_factory, F_useFlag, F_OriginValue, ..., F_SZ3".
    return QString::fromUtf16(column) + QStringLiteral(", F_ID") + QString::fromUtf16(searched) +
           QStringLiteral(", F_useFlag, F_OriginValue, F_amount, F_price, F_totalprice, F_otherPrice, F_SZ1, "
                          "F_SZ2, F_SZ3");
}

// Every text column of the equipment table but the number has a sort key: the list can be ordered by
// any of them. The number keeps the order of its characters, so that its prefix search and its order
// use one index.
QList<SortKeyDef> buildSortKeys() {
    QList<SortKeyDef> keys;
    // Reads the columns through Schema::table, so it needs tables() built and relies on SETs being
    // in that list; the static initialisation in sortKeys() runs this only once.
    for (const ColumnDef& c : Schema::table(QStringLiteral("SETs"))->columns) {
        // Memo columns are not Text and get no sort key. Each key is named after its column, so
        // F_useDept gets F_useDeptSortKey.
        if (c.type == ColumnType::Text && c.name != QStringLiteral("F_code"))
            keys.append({QStringLiteral("SETs"), c.name, c.name + QStringLiteral("SortKey")});
    }
    return keys;
}

// The list ordered by a column with a list index walks the index of its sort key; the key and the
// retired flag in it let the engine count and pass over rows from the index alone.
QString sortKeyIndex(const char16_t* column) {
    // Uses the key's name as the schema spells it; for example sortKeyIndex(u"F_type") gives
    // "F_typeSortKey, F_ID, F_useFlag".
    return Schema::sortKeyOf(QStringLiteral("SETs"), QString::fromUtf16(column)) +
           QStringLiteral(", F_ID, F_useFlag");
}

// These indexes are built both by create, through buildIndexes, and by the version 2 step, so a
// new database and an upgraded one end up with the same four.
QList<IndexDef> sortKeyIndexes() {
    return {
        {QStringLiteral("ix_sets_name_sort"), QStringLiteral("SETs"), sortKeyIndex(u"F_name")},
        {QStringLiteral("ix_sets_type_sort"), QStringLiteral("SETs"), sortKeyIndex(u"F_type")},
        {QStringLiteral("ix_sets_dept_sort"), QStringLiteral("SETs"), sortKeyIndex(u"F_useDept")},
        {QStringLiteral("ix_sets_status_sort"), QStringLiteral("SETs"), sortKeyIndex(u"F_useStatus")},
    };
}

// The event managers list the events of a date range in date order, and a maintenance or repair record
// is found by its group number, which its parts rows share.
QList<IndexDef> eventIndexes() {
    // Shared in the same way by buildIndexes and the version 4 step.
    return {
        {QStringLiteral("ix_bgrec_date"), QStringLiteral("T_BGrec"), QStringLiteral("F_STdate, F_ID")},
        {QStringLiteral("ix_bymain_date"), QStringLiteral("T_BYmain"), QStringLiteral("F_BYdate, F_ID")},
        {QStringLiteral("ix_wxmain_date"), QStringLiteral("T_WXmain"), QStringLiteral("F_WXdate, F_ID")},
        {QStringLiteral("ix_sgrec_date"), QStringLiteral("T_SGrec"), QStringLiteral("F_SGdate, F_ID")},
        {QStringLiteral("ix_bymain_mainid"), QStringLiteral("T_BYmain"), QStringLiteral("F_mainID")},
        {QStringLiteral("ix_wxmain_mainid"), QStringLiteral("T_WXmain"), QStringLiteral("F_mainID")},
    };
}

// The parts store: the catalogue filtered by category in code order, and the movements and parts used
// that the stock statistics read by kind, date and part code, and that a part's new code is carried to.
QList<IndexDef> partsStoreIndexes() {
    // Shared in the same way by buildIndexes and the version 5 step.
    return {
        {QStringLiteral("ix_goods_type"), QStringLiteral("t_goods"), QStringLiteral("F_type, F_code")},
        {QStringLiteral("ix_goodjth_flag"), QStringLiteral("t_GoodJTHrec"),
         QStringLiteral("F_OperFlag, F_GoodCode")},
        {QStringLiteral("ix_goodjth_date"), QStringLiteral("t_GoodJTHrec"), QStringLiteral("F_editDate")},
        {QStringLiteral("ix_bydetail_code"), QStringLiteral("T_BYdetail"), QStringLiteral("F_PJcode")},
        {QStringLiteral("ix_wxdetail_code"), QStringLiteral("T_WXdetail"), QStringLiteral("F_PJcode")},
    };
}

QList<IndexDef> buildIndexes() {
    // The full list that create builds. The version 7 step also looks up ix_sets_factory here by
    // name, so its column list is written only once.
    return sortKeyIndexes() + eventIndexes() + partsStoreIndexes() +
           QList<IndexDef>{
               {QStringLiteral("ix_sets_code"), QStringLiteral("SETs"), equipmentListIndex(u"F_code")},
               {QStringLiteral("ix_sets_name"), QStringLiteral("SETs"),
                equipmentListIndex(u"F_name", u", F_jscode, F_factory")},
               {QStringLiteral("ix_sets_type"), QStringLiteral("SETs"), equipmentListIndex(u"F_type")},
               {QStringLiteral("ix_sets_dept"), QStringLiteral("SETs"), equipmentListIndex(u"F_useDept")},
               {QStringLiteral("ix_sets_status"), QStringLiteral("SETs"), equipmentListIndex(u"F_useStatus")},
               {QStringLiteral("ix_sets_factory"), QStringLiteral("SETs"), equipmentListIndex(u"F_factory")},
               {QStringLiteral("ix_sets_mainid"), QStringLiteral("SETs"), QStringLiteral("F_mainID")},
               {QStringLiteral("ix_setrec_mainid"), QStringLiteral("t_SetREC"), QStringLiteral("F_mainID")},
               {QStringLiteral("ix_filerec_mainid"), QStringLiteral("t_fileREC"), QStringLiteral("F_mainID")},
               {QStringLiteral("ix_imagerec_mainid"), QStringLiteral("t_imageREC"),
                QStringLiteral("F_mainID")},
               {QStringLiteral("ix_bgrec_setid"), QStringLiteral("T_BGrec"), QStringLiteral("F_setID")},
               {QStringLiteral("ix_bymain_setid"), QStringLiteral("T_BYmain"), QStringLiteral("F_setID")},
               {QStringLiteral("ix_bydetail_mainid"), QStringLiteral("T_BYdetail"),
                QStringLiteral("F_mainID")},
               {QStringLiteral("ix_wxmain_setid"), QStringLiteral("T_WXmain"), QStringLiteral("F_setID")},
               {QStringLiteral("ix_wxdetail_mainid"), QStringLiteral("T_WXdetail"),
                QStringLiteral("F_mainID")},
               {QStringLiteral("ix_sgrec_setid"), QStringLiteral("T_SGrec"), QStringLiteral("F_SETid")},
               {QStringLiteral("ix_goods_code"), QStringLiteral("t_goods"), QStringLiteral("F_code")},
               {QStringLiteral("ix_goodjth_code"), QStringLiteral("t_GoodJTHrec"),
                QStringLiteral("F_GoodCode")},
               {QStringLiteral("ix_code_type"), QStringLiteral("t_code"), QStringLiteral("F_type, F_name")},
               {QStringLiteral("ix_treecode_flag"), QStringLiteral("t_treecode"),
                QStringLiteral("F_flag, F_code")},
               {QStringLiteral("ix_grid_name"), QStringLiteral("cfg_Grid"),
                QStringLiteral("F_name, F_FieldName")},
               {QStringLiteral("ix_operlimit_name"), QStringLiteral("OperLimit"),
                QStringLiteral("F_OperName")},
           };
}

// The default lets the column be added as NOT NULL to tables that already hold rows; those rows
// start at version 0, the same as new rows inserted without a value.
QString rowVersionDefinition() {
    return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
}

// The name, table and column list go into the statement text as they are, so they must be valid
// identifiers and column lists, as the lists in this file are.
bool createIndex(Database& db, const IndexDef& index) {
    return db.execute(
        QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, index.table, index.columns));
}

// Version 2: the sort keys of the equipment texts, filled for the rows there are, and their indexes.
bool addSortKeys(Database& db) {
    // The columns must exist before the fill below can write them.
    for (const SortKeyDef& key : Schema::sortKeys()) {
        if (!db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(key.table, key.key, db.dialect().sortKeyDefinition())))
            return false;
    }
    // Fills the keys of the existing rows and records the sort-key version before any index is
    // built, so each index is built over keys that are already filled.
    if (!SortKeys::fillTable(db, QStringLiteral("SETs")) || !SortKeys::recordVersion(db))
        return false;
    for (const IndexDef& index : sortKeyIndexes()) {
        if (!createIndex(db, index))
            return false;
    }
    return true;
}

// Version 3: every row carries its version, which each update of it counts up.
bool addRowVersions(Database& db) {
    // Adds the same column to every table. The first failure returns false, and upgrade then
    // commits nothing for this step.
    for (const TableDef& t : Schema::tables()) {
        if (!db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(t.name, Schema::rowVersionColumn(), rowVersionDefinition())))
            return false;
    }
    return true;
}

// Version 4: the indexes of the event managers.
bool addEventIndexes(Database& db) {
    for (const IndexDef& index : eventIndexes()) {
        if (!createIndex(db, index))
            return false;
    }
    return true;
}

// Version 5: the indexes of the parts store.
bool addPartsStoreIndexes(Database& db) {
    for (const IndexDef& index : partsStoreIndexes()) {
        if (!createIndex(db, index))
            return false;
    }
    return true;
}

// Version 6: the counts and sums of the equipment items by type, department, state and retired flag,
// kept by triggers and filled from the items there are.
bool addEquipmentTotals(Database& db) {
    // The same call that create makes, so an upgraded database gets the same totals table as a new
    // one.
    return EquipmentTotalsTable::create(db);
}

// Version 7: the list index of the maker, through which a search of makers reads its rows.
bool addMakerIndex(Database& db) {
    // Finds the definition by name in the full index list. If the name is missing it returns
    // false, which stops the upgrade at version 6.
    for (const IndexDef& index : Schema::indexes()) {
        if (index.name == QStringLiteral("ix_sets_factory"))
            return createIndex(db, index);
    }
    return false;
}

// The steps that bring a database from version n - 1 to version n, for n = 2, 3, ..., each run in
// one transaction.
QList<std::function<bool(Database&)>> upgradeSteps() {
    // Position i holds the step to version i + 2, and upgrade picks a step with version - 2. The
    // list must therefore hold currentVersion() - 1 steps in version order: six steps here for
    // version 7.
    return {addSortKeys,          addRowVersions,     addEventIndexes,
            addPartsStoreIndexes, addEquipmentTotals, addMakerIndex};
}

} // namespace

// A linear scan that returns the first column whose name matches without regard to case. The
// pointer points into this TableDef's own column list.
const ColumnDef* TableDef::column(const QString& columnName) const {
    for (const ColumnDef& c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// Raising this number needs a matching step appended to upgradeSteps, or upgrade would index past
// the end of that list.
int Schema::currentVersion() {
    return 7;
}

QString Schema::rowVersionColumn() {
    return QStringLiteral("F_RowVer");
}

QString Schema::metaTable() {
    return QStringLiteral("trsets_meta");
}

// Built on the first call and kept for the rest of the program, so references and pointers into
// it, such as those returned by table() and column(), stay valid.
const QList<TableDef>& Schema::tables() {
    static const QList<TableDef> all = buildTables();
    return all;
}

const QList<IndexDef>& Schema::indexes() {
    static const QList<IndexDef> all = buildIndexes();
    return all;
}

// Its build calls table(), so the first call also builds tables() if that has not happened yet.
const QList<SortKeyDef>& Schema::sortKeys() {
    static const QList<SortKeyDef> all = buildSortKeys();
    return all;
}

// Compares both names without regard to case and returns the key as the schema spells it; a column
// with no sort key, such as F_code, gives an empty string.
QString Schema::sortKeyOf(const QString& table, const QString& column) {
    for (const SortKeyDef& key : sortKeys()) {
        if (key.table.compare(table, Qt::CaseInsensitive) == 0 &&
            key.column.compare(column, Qt::CaseInsensitive) == 0)
            return key.key;
    }
    return {};
}

// A case-insensitive linear scan; the result points into the static list from tables().
const TableDef* Schema::table(const QString& name) {
    for (const TableDef& t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// The given table's own column wins. Without a table, the first table in list order that has the
// name decides. For example "f_setid" gives "F_SETid" from t_SetREC, but with T_BGrec as the table
// it gives "F_setID".
QString Schema::columnSpelling(const QString& name, const TableDef* table) {
    if (const ColumnDef* column = table ? table->column(name) : nullptr)
        return column->name;
    // Built once on first use. The contains check keeps the spelling of the first table in
    // tables() order for each lower-cased name.
    static const QHash<QString, QString> spellings = [] {
        QHash<QString, QString> all;
        for (const TableDef& t : tables()) {
            for (const ColumnDef& c : t.columns) {
                if (!all.contains(c.name.toLower()))
                    all.insert(c.name.toLower(), c.name);
            }
        }
        return all;
    }();
    // An unknown name comes back exactly as it was passed in.
    return spellings.value(name.toLower(), name);
}

QString Schema::knownTable(const QString& name) {
    // Surrounding spaces are trimmed before the lookup, so " sets " gives "SETs".
    const TableDef* t = table(name.trimmed());
    return t ? t->name : QString();
}

// Every early return below leaves commit() uncalled; commit is reached only when every statement
// has succeeded.
bool Schema::create(Database& db) {
    Transaction transaction(db);
    // The dialect's own setup statements run before any table is made.
    for (const QString& statement : db.dialect().schemaSetup()) {
        if (!db.execute(statement))
            return false;
    }
    for (const TableDef& t : tables()) {
        QStringList columns;
        for (const ColumnDef& c : t.columns)
            columns << c.name + QLatin1Char(' ') + db.dialect().columnDefinition(c.type, c.length);
        // Puts the sort keys after the table's own columns and the row version last, the same
        // order in which the version 2 and version 3 steps append them to an older database.
        for (const SortKeyDef& key : sortKeys()) {
            if (key.table == t.name)
                columns << key.key + QLatin1Char(' ') + db.dialect().sortKeyDefinition();
        }
        columns << rowVersionColumn() + QLatin1Char(' ') + rowVersionDefinition();
        if (!db.execute(
                QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", ")))))
            return false;
    }
    for (const IndexDef& i : indexes()) {
        if (!createIndex(db, i))
            return false;
    }
    // The totals table is made after the tables and indexes that it reads from.
    if (!EquipmentTotalsTable::create(db))
        return false;
    // The version is bound as a parameter. F_key is the primary key, so the meta table holds one
    // row for schema_version; storedVersion and upgrade read and update that row.
    if (!db.execute(QStringLiteral("CREATE TABLE %1 (F_key VARCHAR(50) PRIMARY KEY, F_value TEXT)")
                        .arg(metaTable())) ||
        !db.execute(
            QStringLiteral("INSERT INTO %1 (F_key, F_value) VALUES ('schema_version', ?)").arg(metaTable()),
            {currentVersion()}) ||
        !SortKeys::recordVersion(db))
        return false;
    return transaction.commit();
}

int Schema::storedVersion(Database& db) {
    // A missing row or a value that is not a number converts to 0.
    return db.scalar(QStringLiteral("SELECT F_value FROM %1 WHERE F_key = 'schema_version'").arg(metaTable()))
        .toInt();
}

QString Schema::versionMismatchText(int found) {
    // Three cases, tested in order: a version below 1 means it could not be read; a version above
    // the current one comes from a newer program; any other value is an older version, which the
    // message names together with the current one.
    if (found < 1)
        return QStringLiteral("无法读取数据库的版本（本程序使用版本 %1）").arg(currentVersion());
    if (found > currentVersion())
        return QStringLiteral("数据库的版本是 %1，由较新的程序建立；本程序只能打开版本 1 到 %2 的数据库，"
                              "请使用新版本的程序")
            .arg(found)
            .arg(currentVersion());
    return QStringLiteral("数据库的版本是 %1，本程序使用版本 %2").arg(found).arg(currentVersion());
}

bool Schema::upgrade(Database& db) {
    // An unreadable or newer version returns false before anything is written. A database already
    // at the current version skips the loop and returns true.
    const int stored = storedVersion(db);
    if (stored < 1 || stored > currentVersion())
        return false;
    const QList<std::function<bool(Database&)>> steps = upgradeSteps();
    // For example, stored version 4 runs versions 5, 6 and 7 with steps 3, 4 and 5: the parts
    // store indexes, the equipment totals and the maker index.
    for (int version = stored + 1; version <= currentVersion(); ++version) {
        // Each step commits on its own, so a failure at version n leaves versions up to n - 1
        // committed and stored. A later call then starts again from there.
        Transaction transaction(db);
        // The version number is written in the same transaction as its step, so the stored version
        // never runs ahead of the changes that were actually committed.
        if (!transaction.isActive() || !steps.at(version - 2)(db) ||
            !db.execute(
                QStringLiteral("UPDATE %1 SET F_value = ? WHERE F_key = 'schema_version'").arg(metaTable()),
                {version}) ||
            !transaction.commit())
            return false;
    }
    return true;
}

#include "db/DeliveredRows.h"

#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "grid/GridLayoutCatalog.h"
#include "operators/RightsCatalogue.h"

#include <QDir>

#include <algorithm>
#include <iterator>

namespace {

// The custom fields of the equipment table in the order of the settings rows that caption them.
constexpr const char16_t* customFields[] = {u"F_ZF1", u"F_ZF2", u"F_ZF3", u"F_ZF4", u"F_ZF5", u"F_SZ1",
                                            u"F_SZ2", u"F_SZ3", u"F_RQ1", u"F_RQ2", u"F_RQ3"};

// Equipment columns the program fills itself and that an import therefore does not offer.
constexpr const char16_t* notImported[] = {u"F_ID", u"F_mainID", u"F_useFlag", u"F_editDate"};

struct CodeList {
    const char16_t* kind;
    QList<const char16_t*> values;
};

const QList<CodeList>& codeLists() {
    static const QList<CodeList> lists{
        {u"usestatus", {u"正常使用", u"维修中", u"闲置", u"报废"}},
        {u"unit", {u"台", u"套", u"个", u"件"}},
        {u"filetype", {u"说明书", u"合同", u"图纸", u"验收报告"}},
        {u"wxtype", {u"日常维修", u"故障维修", u"大修"}},
        {u"wxstatus", {u"待修", u"维修中", u"已修复"}},
        {u"sgtype", {u"操作失误", u"设备故障", u"自然灾害"}},
        {u"sgjibie", {u"一般", u"较大", u"重大"}},
        {u"byitem", {u"日常保养", u"一级保养", u"二级保养"}},
        {u"pjtype", {u"机械配件", u"电气配件", u"易耗品"}},
    };
    return lists;
}

QString captionOf(const GridColumns& columns, const QString& field) {
    for (const GridColumn& c : columns) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.caption;
    }
    return field;
}

bool insertRights(Database& db) {
    for (const RightsCatalogue::Right& right : RightsCatalogue::rights()) {
        if (!db.execute(QStringLiteral("INSERT INTO Limits (F_code, F_name, F_flag) VALUES (?, ?, 1)"),
                        {QString::number(right.code), right.name}))
            return false;
    }
    return true;
}

bool insertGridLayouts(Database& db) {
    const QString sql = QStringLiteral(
        "INSERT INTO cfg_Grid (F_name, F_FieldName, F_Caption, F_Width, F_Visible, F_ReadOnly, "
        "F_DisplayFormat, "
        "F_FooterValue, F_FooterType, F_Alignment, F_Order) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const QString& name : GridLayoutCatalog::layoutNames()) {
        const GridColumns columns = GridLayoutCatalog::designed(name);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const GridColumn& c = columns.at(i);
            if (!db.execute(sql, {name, c.field, c.caption, c.width, c.visible ? 1 : 0, c.readOnly ? 1 : 0,
                                  c.displayFormat, c.footerValue, c.footerType, c.alignment, i}))
                return false;
        }
    }
    return true;
}

// The importable equipment columns in table order, each offered with its list caption, which is also
// the spreadsheet heading it is mapped to by default.
bool insertImportColumns(Database& db) {
    const GridColumns equipment = GridLayoutCatalog::designed(QStringLiteral("setmain"));
    for (const ColumnDef& def : Schema::table(QStringLiteral("SETs"))->columns) {
        const bool excluded =
            std::any_of(std::begin(notImported), std::end(notImported), [&def](const char16_t* f) {
                return def.name.compare(QString::fromUtf16(f), Qt::CaseInsensitive) == 0;
            });
        if (excluded)
            continue;
        const QString caption = captionOf(equipment, def.name);
        if (!db.execute(
                QStringLiteral("INSERT INTO cfg_import (F_tablename, F_iFlag, F_fieldName, F_Field, S_Field) "
                               "VALUES ('sets', 1, ?, ?, ?)"),
                {caption, caption, def.name}))
            return false;
    }
    return true;
}

// Rows 1-11 caption the custom fields as the equipment list first shows them, rows 12-14 give two
// decimal places to quantities, unit prices and amounts, row 15 is kept empty.
bool insertSettings(Database& db) {
    const GridColumns equipment = GridLayoutCatalog::designed(QStringLiteral("setmain"));
    QStringList values;
    for (const char16_t* field : customFields)
        values << captionOf(equipment, QString::fromUtf16(field));
    values << QStringLiteral("2") << QStringLiteral("2") << QStringLiteral("2") << QString();
    for (const QString& value : values) {
        if (!db.execute(QStringLiteral("INSERT INTO KeyValue (F_Value) VALUES (?)"), {value}))
            return false;
    }
    return true;
}

bool insertCompany(Database& db, const ProgramFolder& folder) {
    const QString empty;
    // The backup folder relative to the program folder ("backup\", written as folders always were),
    // so a program folder that is copied or moved keeps backing up into its own backup folder.
    const QString backup = QDir(folder.root())
                               .relativeFilePath(folder.defaultBackupFolder())
                               .replace(QLatin1Char('/'), QLatin1Char('\\')) +
                           QLatin1Char('\\');
    return db.execute(
        QStringLiteral("INSERT INTO SysInfo (F_Code, F_Name, F_Manager, F_Phone, F_HandPhone, F_Email, "
                       "F_Homepage, F_BakPath, F_Enroler, F_Mem) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {empty, empty, empty, empty, empty, empty, empty, backup, empty, empty});
}

// The super-user, with an empty stored password: it logs in with an empty password until one is set.
bool insertAdmin(Database& db) {
    return db.execute(
        QStringLiteral("INSERT INTO OperList (F_Name, F_PassWord, F_Mem, F_Flag, F_xtFlag, F_dept) "
                       "VALUES (?, ?, ?, 0, 0, ?)"),
        {QStringLiteral("admin"), QString(), QStringLiteral("系统管理员"), QString()});
}

// A few values for the common code lists; the part categories also fill the parts picker's list.
bool insertCodeValues(Database& db) {
    for (const CodeList& list : codeLists()) {
        const QString kind = QString::fromUtf16(list.kind);
        for (const char16_t* value : list.values) {
            if (!db.execute(QStringLiteral("INSERT INTO t_code (F_type, F_name) VALUES (?, ?)"),
                            {kind, QString::fromUtf16(value)}))
                return false;
            if (kind == QStringLiteral("pjtype") &&
                !db.execute(QStringLiteral("INSERT INTO T_goodLB (F_name) VALUES (?)"),
                            {QString::fromUtf16(value)}))
                return false;
        }
    }
    return true;
}

} // namespace

bool DeliveredRows::insert(Database& db, const ProgramFolder& folder) {
    Transaction transaction(db);
    if (!transaction.isActive())
        return false;
    if (!insertRights(db) || !insertGridLayouts(db) || !insertImportColumns(db) || !insertSettings(db) ||
        !insertCompany(db, folder) || !insertAdmin(db) || !insertCodeValues(db))
        return false;
    return transaction.commit();
}

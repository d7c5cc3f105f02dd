/*
 * Holds a fixed list of report templates (file name and caption), looks an entry up by either, and
 * maps a name to its Qt resource path and to its file in the program's reports folder. The static
 * lookups need no instance. `path`, `ensure` and `installMissing` use the ProgramFolder given at
 * construction. `ensure` copies a template out of the resources only when its file is absent,
 * writing through a SafeFileTarget and committing it. `installMissing` runs `ensure` over the
 * whole list.
 */
#include "report/ReportCatalogue.h"

#include "app/SafeFileTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(reportLog, "trsets.report")
}

const QList<ReportCatalogue::Entry>& ReportCatalogue::entries() {
    // A function-local static is built once on first call and lives to program end, so the
    // pointers `find` hands out stay valid. Some captions appear on two entries; a caption lookup
    // returns the earlier one in this order.
    static const QList<Entry> list{
        {QStringLiteral("frSetList"), QStringLiteral("设备档案列表")},
        {QStringLiteral("frSetBq"), QStringLiteral("设备标签")},
        {QStringLiteral("frSetDeptList"), QStringLiteral("设备部门统计表")},
        {QStringLiteral("frSetTypeList"), QStringLiteral("设备分类统计表")},
        {QStringLiteral("frSetCard"), QStringLiteral("资产设备档案卡")},
        {QStringLiteral("frSetWXcard"), QStringLiteral("设备维修单")},
        {QStringLiteral("frSetDBcard"), QStringLiteral("设备调拨单")},
        {QStringLiteral("frSetYScard"), QStringLiteral("设备验收单")},
        {QStringLiteral("frSetRKcard"), QStringLiteral("设备入库单")},
        {QStringLiteral("frStatFx"), QStringLiteral("设备汇总统计")},
        {QStringLiteral("frBGdetailTj"), QStringLiteral("设备变更明细统计表")},
        {QStringLiteral("frBYdetailTj"), QStringLiteral("设备保养记录详单")},
        {QStringLiteral("frBYdetailTj1"), QStringLiteral("设备保养记录统计表")},
        {QStringLiteral("frWXdetailTj"), QStringLiteral("设备维修记录详单")},
        {QStringLiteral("frWXdetailTj1"), QStringLiteral("设备维修记录统计表")},
        {QStringLiteral("frSGdetailTj"), QStringLiteral("设备事故明细统计表")},
        {QStringLiteral("frPJJTHdetail"), QStringLiteral("配件进退领用明细表")},
        {QStringLiteral("frKCPJdetail"), QStringLiteral("配件库存统计表")},
        {QStringLiteral("frSetBGman"), QStringLiteral("设备变更记录列表")},
        {QStringLiteral("frSetBGman1"), QStringLiteral("设备变更申请表格")},
        {QStringLiteral("frSetBYman"), QStringLiteral("设备保养记录详单")},
        {QStringLiteral("frSetBYman1"), QStringLiteral("设备保养记录列表")},
        {QStringLiteral("frSetWXman"), QStringLiteral("设备维修记录详单")},
        {QStringLiteral("frSetWXman1"), QStringLiteral("设备维修记录列表")},
        {QStringLiteral("frSetWXman2"), QStringLiteral("设备维修申请表格")},
        {QStringLiteral("frSetSGman"), QStringLiteral("设备事故记录列表")},
        {QStringLiteral("frSetSGman1"), QStringLiteral("设备事故登记表格")},
        {QStringLiteral("frGoodList"), QStringLiteral("配件列表")},
    };
    return list;
}

// The extension is stripped only for the name pass, case ignored: "FRSETLIST.TRT" loses its last
// four characters and matches "frSetList". The caption pass compares the argument as given.
const ReportCatalogue::Entry* ReportCatalogue::find(const QString& nameOrCaption) {
    QString name = nameOrCaption;
    if (name.endsWith(extension(), Qt::CaseInsensitive))
        name.chop(extension().size());
    for (const Entry& e : entries()) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    // Captions are compared exactly, case included, and only after no name matched.
    for (const Entry& e : entries()) {
        if (e.caption == nameOrCaption)
            return &e;
    }
    return nullptr;
}

QString ReportCatalogue::resourcePath(const QString& name) {
    // The ":/" prefix addresses Qt's compiled-in resources, so this reads from the program itself,
    // not from disk.
    return QStringLiteral(":/Qr/") + name + extension();
}

QString ReportCatalogue::path(const QString& name) const {
    return QDir(m_folder.reportsFolder()).filePath(name + extension());
}

bool ReportCatalogue::ensure(const QString& name, QString* error) const {
    const QString target = path(name);
    // An existing file is accepted without being read, so a template the user redesigned is never
    // replaced.
    if (QFileInfo::exists(target))
        return true;
    // Each failure below goes through here: the reason is logged, copied to *error when a pointer
    // was given, and false is returned.
    const auto fail = [&](const QString& text) {
        qCWarning(reportLog).noquote() << "report template not put back:" << text;
        if (error)
            *error = text;
        return false;
    };
    QFile resource(resourcePath(name));
    if (!resource.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("程序中没有报表模板“%1”。").arg(name));
    // `mkpath` also succeeds when the folder already exists, so this fails only when the folder
    // cannot be made.
    if (!QDir().mkpath(m_folder.reportsFolder()))
        return fail(QStringLiteral("无法建立报表文件夹“%1”。")
                        .arg(QDir::toNativeSeparators(m_folder.reportsFolder())));
    // The template goes to the temporary path SafeFileTarget hands out and reaches `target` only
    // through `commit`.
    SafeFileTarget file(target);
    if (!file.prepare())
        return fail(file.errorString());
    QFile out(file.temporaryPath());
    // `write` returns -1 on failure; the whole resource is read into memory in one call.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(resource.readAll()) < 0)
        return fail(QStringLiteral("无法写入报表模板“%1”：%2")
                        .arg(QDir::toNativeSeparators(target), out.errorString()));
    // The file is closed before `commit` so its data is flushed first.
    out.close();
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool ReportCatalogue::installMissing() const {
    bool all = true;
    for (const Entry& e : entries())
        all = ensure(e.name) && all;
    return all;
}

/*
 * Turns the program's arguments into one command plus options and runs that command without a
 * window. The constructor checks which options belong to which command and keeps only the last
 * complaint in m_error. When m_error is set, run prints it with the usage text and returns 2
 * before any database is touched. Otherwise run hands off to one handler per command, and the
 * handler returns 0 on success or 1 on failure. The handlers that work on the local register build
 * a DataModule over the folder chosen by --home and give it a ConsoleMessages that writes to err,
 * while the server-facing commands work through a DatabaseAddress.
 */
#include "CommandLine.h"

#include "app/BackupService.h"
#include "app/ConfigFile.h"
#include "app/DataModule.h"
#include "app/DatabaseRestore.h"
#include "app/Messages.h"
#include "app/ProgramFolder.h"
#include "app/SafeFileTarget.h"
#include "app/SettingsStore.h"
#include "db/Database.h"
#include "db/DatabaseCreator.h"
#include "db/DatabaseFiles.h"
#include "db/RegisterCopy.h"
#include "db/Schema.h"
#include "db/SchemaAudit.h"
#include "demo/DemoData.h"
#include "equipment/EquipmentQuery.h"
#include "grid/DisplayFormats.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "grid/ListExport.h"
#include "import/EquipmentImport.h"
#include "import/ImportMapping.h"
#include "import/ImportPreviewModel.h"
#include "import/ImportRegisterLookup.h"
#include "import/SpreadsheetReader.h"
#include "operators/WorkLogQuery.h"
#include "report/EquipmentReports.h"
#include "report/ReportCatalogue.h"
#include "report/ReportJob.h"
#include "report/ReportPdfWriter.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QTextStream>

namespace {

// Messages of the command-line mode go to standard error. No one is there to answer a question, so
// every question is declined: a command states what it does through its arguments.
class ConsoleMessages : public Messages {
public:
    // Holds only a reference to the error stream, so that stream must outlive the object; each
    // handler makes one on its own stack for the length of the command.
    explicit ConsoleMessages(QTextStream& err) : m_err(err) {}
    int show(const QString& text, Kind kind) override {
        m_err << text << Qt::endl;
        // Any Question gets No, so a confirmation that DataModule might ask for is refused; every
        // other kind gets Yes, so notices count as acknowledged.
        return kind == Question ? No : Yes;
    }

private:
    QTextStream& m_err;
};

// An empty --home value, which is also the value when the option is absent, selects the standard
// program folder; any other value is used as the folder's path.
ProgramFolder folderFor(const QString& home) {
    return home.isEmpty() ? ProgramFolder::standard() : ProgramFolder(home);
}

// The engine's reason, with what to do when the server asked for a password that was not given: the
// command line never takes one, libpq reads it from its own files or the environment.
QString withPasswordAdvice(const QString& reason) {
    // The password-request case is tested first and the rejected-password case second; any other
    // reason comes back unchanged.
    if (Database::isPasswordRequest(reason))
        return reason +
               QStringLiteral("\n服务器要求密码，但没有提供密码。命令行不接受密码：请把密码写入 PostgreSQL "
                              "的密码文件（~/.pgpass，Windows 上为 %APPDATA%\\postgresql\\pgpass.conf）"
                              "或服务文件，或在环境变量 PGPASSWORD 中提供");
    // Matches the server's English wording without regard to case, so only that phrasing gets the
    // extra line.
    if (reason.contains(QStringLiteral("password authentication failed"), Qt::CaseInsensitive))
        return reason + QStringLiteral("\n服务器拒绝了提供的密码（来自密码文件、服务文件或 PGPASSWORD）");
    return reason;
}

// Opens the register of the program folder (upgrading an older schema); says why when it cannot.
bool opened(DataModule& data, QTextStream& err) {
    // Any result other than Opened counts as failure, and the DataModule's last error is reported
    // with the password advice added.
    if (data.connect() == DataModule::OpenResult::Opened)
        return true;
    err << QStringLiteral("无法打开数据库：%1").arg(withPasswordAdvice(data.lastError())) << Qt::endl;
    return false;
}

} // namespace

// Index 0 is skipped as the program's own name. An option that takes a value consumes the next
// argument only when one remains; a trailing "--home" with nothing after it falls through every
// branch and is reported as unrecognized.
CommandLine::CommandLine(const QStringList& arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if ((a == QStringLiteral("--home") || a == QStringLiteral("--to") ||
             a == QStringLiteral("--server") || a == QStringLiteral("--from")) &&
            i + 1 < arguments.size()) {
            // Binds a reference to the member that matches the option, so one assignment and one
            // blank check serve all four options; anything that is not --home, --to or --from
            // lands in m_server.
            QString& value = a == QStringLiteral("--home")   ? m_home
                             : a == QStringLiteral("--to")   ? m_target
                             : a == QStringLiteral("--from") ? m_from
                                                             : m_server;
            value = arguments.at(++i);
            // Only these four options reject a blank value, and the test trims first, so a value
            // of "  " fails. --sheet, --items and the other value options take whatever follows
            // them.
            if (value.trimmed().isEmpty())
                m_error = QStringLiteral("%1 需要一个不为空的路径").arg(a);
        } else if (a == QStringLiteral("--sheet") && i + 1 < arguments.size()) {
            m_sheet = arguments.at(++i);
        } else if (a == QStringLiteral("--items") && i + 1 < arguments.size()) {
            m_items = arguments.at(++i);
        } else if ((a == QStringLiteral("--parts") || a == QStringLiteral("--movements") ||
                    a == QStringLiteral("--events")) &&
                   i + 1 < arguments.size()) {
            (a == QStringLiteral("--parts")       ? m_parts
             : a == QStringLiteral("--movements") ? m_movements
                                                  : m_events) = arguments.at(++i);
        } else if ((a == QStringLiteral("--pdf") || a == QStringLiteral("--item")) &&
                   i + 1 < arguments.size()) {
            (a == QStringLiteral("--pdf") ? m_pdf : m_item) = arguments.at(++i);
        } else if (a == QStringLiteral("--force")) {
            m_force = true;
        } else if (a == QStringLiteral("--version") || a == QStringLiteral("-v")) {
            // Sets the command even if a command word came earlier, so "trsets init --version"
            // prints the version.
            m_command = QStringLiteral("version");
        } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            m_command = QStringLiteral("help");
        } else if (m_command.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
            m_command = a;
        } else if ((m_command == QStringLiteral("export") || m_command == QStringLiteral("import") ||
                    m_command == QStringLiteral("report") || m_command == QStringLiteral("restore")) &&
                   !a.startsWith(QLatin1Char('-'))) {
            m_operands << a;
        } else if (!a.startsWith(QStringLiteral("-platform")) && !a.startsWith(QStringLiteral("-style"))) {
            // Each failed check overwrites m_error, so only the last problem found is shown.
            m_error = QStringLiteral("无法识别的参数：%1").arg(a);
        }
    }
    // These checks run after the loop, so an option may come before or after its command.
    if (!m_target.isEmpty() && m_command != QStringLiteral("backup") && m_command != QStringLiteral("copy") &&
        m_command != QStringLiteral("log"))
        m_error = QStringLiteral("--to 只能用于 backup、copy 和 log 命令");
    if (!m_from.isEmpty() && m_command != QStringLiteral("log"))
        m_error = QStringLiteral("--from 只能用于 log 命令");
    // The log command reuses --to as the end date. Both dates must match yyyy-MM-dd exactly, so a
    // one-digit month fails.
    if (m_command == QStringLiteral("log")) {
        for (const QString& date : {m_from, m_target}) {
            if (!date.isEmpty() && !QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
                m_error = QStringLiteral("日期要写作 yyyy-MM-dd：%1").arg(date);
        }
    }
    if (m_command == QStringLiteral("copy") && m_target.isEmpty())
        m_error = QStringLiteral("copy 需要 --to 和复制的目标：一个空的服务器数据库或一个新的数据库文件");
    // The address is parsed here so that m_serverAddress is ready for init, check and copy, and a
    // bad address is reported before anything runs.
    if (!m_server.isEmpty()) {
        QString reason;
        m_serverAddress = DatabaseAddress::parseServer(m_server, &reason);
        if (!m_serverAddress.isValid())
            m_error = QStringLiteral("--server：%1").arg(reason);
        if (m_command != QStringLiteral("init") && m_command != QStringLiteral("check") &&
            m_command != QStringLiteral("copy"))
            m_error = QStringLiteral("--server 只能用于 init、check 和 copy 命令");
        // --server and --home exclude each other, so a command given --server always sees an empty
        // m_home.
        if (!m_home.isEmpty())
            m_error = QStringLiteral("--server 和 --home 不能同时使用");
    }
    if (m_command == QStringLiteral("export") && m_operands.size() != 2)
        m_error = QStringLiteral("export 需要两个参数：网格名称和文件名");
    if (m_command == QStringLiteral("import") && m_operands.size() != 1)
        m_error = QStringLiteral("import 需要一个参数：要导入的文件（.xlsx、.xls 或 .csv）");
    if (!m_sheet.isEmpty() && m_command != QStringLiteral("import"))
        m_error = QStringLiteral("--sheet 只能用于 import 命令");
    // --force is accepted only by the two commands that write an output file.
    if (m_force && m_command != QStringLiteral("export") && m_command != QStringLiteral("report"))
        m_error = QStringLiteral("--force 只能用于 export 和 report 命令");
    // report needs exactly one operand, the report name, and it also needs --pdf.
    if (m_command == QStringLiteral("report") && (m_operands.size() != 1 || m_pdf.isEmpty()))
        m_error = QStringLiteral("report 需要报表名称和 --pdf 文件名");
    if ((!m_pdf.isEmpty() || !m_item.isEmpty()) && m_command != QStringLiteral("report"))
        m_error = QStringLiteral("--pdf 和 --item 只能用于 report 命令");
    if (m_command == QStringLiteral("restore") && m_operands.size() != 1)
        m_error = QStringLiteral("restore 需要一个参数：恢复所用的备份文件");
    if (!m_items.isEmpty() && m_command != QStringLiteral("demo"))
        m_error = QStringLiteral("--items 只能用于 demo 命令");
    if ((!m_parts.isEmpty() || !m_movements.isEmpty()) && m_command != QStringLiteral("demo"))
        m_error = QStringLiteral("--parts 和 --movements 只能用于 demo 命令");
    if (!m_events.isEmpty() && m_command != QStringLiteral("demo"))
        m_error = QStringLiteral("--events 只能用于 demo 命令");
}

// The placeholders %1 and %2 are filled with the demo defaults, so the help text follows
// DemoParts.
QString CommandLine::usage() {
    return QStringLiteral(
               "用法：\n"
               "  trsets [--home 文件夹]                   打开程序窗口\n"
               "  trsets --version                         显示版本\n"
               "  trsets init [--home 文件夹]              建立程序文件夹和新的数据库\n"
               "  trsets check [--home 文件夹]             检查数据库的完整性和版本\n"
               "  trsets init --server 地址                在空的服务器数据库中建立数据表\n"
               "  trsets check --server 地址               检查服务器数据库\n"
               "  trsets copy --to 目标 [--home 文件夹 | --server 地址]\n"
               "                                           "
               "把整个数据库复制到空的服务器数据库或新的数据库文件\n"
               "  trsets backup [--home 文件夹] [--to 文件] 备份数据库\n"
               "  trsets restore 文件 [--home 文件夹]      用备份文件恢复数据库（程序打开着数据库时拒绝）\n"
               "  trsets log [--home 文件夹] [--from 日期] [--to 日期]\n"
               "                                           按日期和时间顺序输出工作日志（日期写作 "
               "yyyy-MM-dd）\n"
               "  trsets demo [--home 文件夹] --items 数量  建立填有演示数据的新数据库\n"
               "             [--parts 数量] [--movements 数量] [--events 数量]\n"
               "                                           配件数量（默认 %1）、进退货记录数量（默认 %2）\n"
               "                                           和变更、保养、维修、事故记录的总数\n"
               "  trsets export setmain 文件.xlsx [--home 文件夹] [--force]\n"
               "                                           导出设备列表（--force：替换已有的文件）\n"
               "  trsets import 文件 [--sheet 表名] [--home 文件夹]\n"
               "                                           "
               "从 .xlsx、.xls 或 .csv 文件导入设备资料（有错误时什么都不导入）\n"
               "  trsets report 报表 --pdf 文件.pdf [--item 设备编号] [--home 文件夹] [--force]\n"
               "                                           把设备报表（如 frSetList 或 设备档案列表）输出为 "
               "PDF\n"
               "服务器地址写作 postgresql://用户@主机[:端口]/数据库名；密码不写在命令行上，\n"
               "而由 PostgreSQL 的密码文件、服务文件或环境变量 PGPASSWORD 提供。\n")
        .arg(DemoParts::defaultParts)
        .arg(DemoParts::defaultMovements);
}

// Argument errors are tested first, so a bad command line never opens a database. An empty command
// reaches the last branch and is reported as unknown.
int CommandLine::run(QTextStream& out, QTextStream& err) {
    if (!m_error.isEmpty()) {
        err << m_error << Qt::endl << usage();
        return 2;
    }
    if (m_command == QStringLiteral("version")) {
        // TRSETS_VERSION is a compile-time macro turned into a string literal here.
        out << "trsets " << QStringLiteral(TRSETS_VERSION) << " (v2.08)" << Qt::endl;
        return 0;
    }
    if (m_command == QStringLiteral("help")) {
        out << usage();
        return 0;
    }
    if (m_command == QStringLiteral("init"))
        return init(out, err);
    if (m_command == QStringLiteral("check"))
        return check(out, err);
    if (m_command == QStringLiteral("backup"))
        return backup(out, err);
    if (m_command == QStringLiteral("restore"))
        return restore(out, err);
    if (m_command == QStringLiteral("log"))
        return log(out, err);
    if (m_command == QStringLiteral("export"))
        return exportList(out, err);
    if (m_command == QStringLiteral("demo"))
        return demo(out, err);
    if (m_command == QStringLiteral("copy"))
        return copy(out, err);
    if (m_command == QStringLiteral("import"))
        return importFile(out, err);
    if (m_command == QStringLiteral("report"))
        return report(out, err);
    err << QStringLiteral("未知的命令：%1").arg(m_command) << Qt::endl << usage();
    return 2;
}

// Returns the path of the new database file, or an empty string after the reason has been written
// to err. The program folder is created and missing report definitions are installed before the
// existing-file test, so both happen even when that test refuses.
QString CommandLine::createDatabase(QTextStream& err) {
    const ProgramFolder folder = folderFor(m_home);
    if (!folder.create()) {
        err << QStringLiteral("无法建立程序文件夹：%1").arg(QDir::toNativeSeparators(folder.root()))
            << Qt::endl;
        return {};
    }
    ReportCatalogue(folder).installMissing();
    ConsoleMessages messages(err);
    DataModule data(folder, messages);
    const QString file = ProgramFolder::databaseFileIn(data.databaseFolder());
    if (QFileInfo::exists(file)) {
        err << QStringLiteral("数据库已经存在：%1").arg(QDir::toNativeSeparators(file)) << Qt::endl;
        return {};
    }
    QString error;
    if (!data.createDatabaseIn(data.databaseFolder(), &error)) {
        err << QStringLiteral("建立数据库失败：%1").arg(error) << Qt::endl;
        return {};
    }
    return file;
}

// With a valid --server the tables are built in the server database. Because --home is rejected
// together with --server, folderFor(m_home) here always gives the standard folder.
int CommandLine::init(QTextStream& out, QTextStream& err) {
    if (m_serverAddress.isValid()) {
        QString error;
        if (!DatabaseCreator::createOnServer(m_serverAddress, folderFor(m_home), &error)) {
            err << withPasswordAdvice(error) << Qt::endl;
            return 1;
        }
        out << QStringLiteral("已在服务器上建立数据库：%1").arg(m_serverAddress.displayText()) << Qt::endl;
        return 0;
    }
    const QString file = createDatabase(err);
    if (file.isEmpty())
        return 1;
    out << QStringLiteral("已建立数据库：%1").arg(QDir::toNativeSeparators(file)) << Qt::endl;
    return 0;
}

// Argument problems return 2 like parse errors; only problems met on disk or in the database
// return 1.
int CommandLine::demo(QTextStream& out, QTextStream& err) {
    bool numeric = false;
    const int items = m_items.toInt(&numeric);
    if (!numeric || items < 0 || items > DemoData::maximumItems) {
        err << QStringLiteral("demo 命令需要 --items 和一个 0 到 %1 之间的整数").arg(DemoData::maximumItems)
            << Qt::endl
            << usage();
        return 2;
    }
    // The parts store's size, when given.
    const auto count = [](const QString& text, int fallback, int most, int* value) {
        bool isNumber = text.isEmpty();
        *value = isNumber ? fallback : text.toInt(&isNumber);
        return isNumber && *value >= 0 && *value <= most;
    };
    int parts = 0;
    int movements = 0;
    // Parts must be at least 1 even though the lambda allows 0, while movements may be 0. Because
    // of short-circuiting, movements is not parsed when parts fails, but that path returns anyway.
    if (!count(m_parts, DemoParts::defaultParts, DemoParts::maximumParts, &parts) || parts < 1 ||
        !count(m_movements, DemoParts::defaultMovements, DemoParts::maximumMovements, &movements)) {
        err << QStringLiteral("--parts 需要一个 1 到 %1 之间的整数，--movements 需要一个 0 到 %2 之间的整数")
                   .arg(DemoParts::maximumParts)
                   .arg(DemoParts::maximumMovements)
            << Qt::endl
            << usage();
        return 2;
    }
    // Without --events each item has a few records, with it the records number exactly so many.
    qint64 events = -1;
    if (!m_events.isEmpty()) {
        events = m_events.toLongLong(&numeric);
        // A positive event count needs at least one item to attach to; zero events with zero items
        // is accepted.
        if (!numeric || events < 0 || events > DemoData::maximumEvents || (events > 0 && items == 0)) {
            err << QStringLiteral("--events 需要一个 0 到 %1 之间的整数（有事件记录时 --items 不能为 0）")
                       .arg(DemoData::maximumEvents)
                << Qt::endl
                << usage();
            return 2;
        }
    }
    // The timer starts after the checks, so the reported time covers creating the folder, the
    // schema and the demo data.
    QElapsedTimer timer;
    timer.start();
    const ProgramFolder folder = folderFor(m_home);
    if (!folder.create()) {
        err << QStringLiteral("无法建立程序文件夹：%1").arg(QDir::toNativeSeparators(folder.root()))
            << Qt::endl;
        return 1;
    }
    ReportCatalogue(folder).installMissing();
    ConsoleMessages messages(err);
    DataModule data(folder, messages);
    const QString file = ProgramFolder::databaseFileIn(data.databaseFolder());
    QString error;
    // The folder is created before QStorageInfo is built on it, so the free-space lookup targets a
    // folder that exists.
    if (!QDir().mkpath(data.databaseFolder())) {
        err << QStringLiteral("无法建立文件夹：%1").arg(data.databaseFolder()) << Qt::endl;
        return 1;
    }
    const QStorageInfo storage(data.databaseFolder());
    // The space check is skipped when the volume cannot be queried. An events value of -1, meaning
    // none given, is clamped to 0 for the estimate.
    if (storage.isValid() && !enoughSpaceFor(items, std::max<qint64>(events, 0), storage.bytesAvailable(),
                                             data.databaseFolder(), &error)) {
        err << error << Qt::endl;
        return 1;
    }
    // An existing database is refused before any temporary file is made.
    if (QFileInfo::exists(file)) {
        err << QStringLiteral("数据库已经存在：%1").arg(QDir::toNativeSeparators(file)) << Qt::endl;
        return 1;
    }
    // The register is built and filled under a temporary name and takes the database's name only when
    // complete, so an interrupted run never leaves a half-filled database behind.
    SafeFileTarget target(file, SafeFileTarget::Existing::Refuse, SafeFileTarget::Readers::OwnerOnly);
    if (!target.prepare()) {
        err << target.errorString() << Qt::endl;
        return 1;
    }
    // Any leftover file at the temporary path is deleted, so DatabaseCreator::create starts with
    // nothing in its way.
    QFile::remove(target.temporaryPath());
    bool filled = DatabaseCreator::create(target.temporaryPath(), folder, &error);
    qint64 eventRecords = 0;
    if (filled) {
        // The schema is written first and the file is then reopened through a fresh Database. The
        // parts store and the event count are set on DemoData before fill runs.
        Database db;
        DemoData demoData(db);
        demoData.setPartsStore(parts, movements);
        if (events >= 0)
            demoData.setEvents(events);
        filled = db.open(target.temporaryPath()) && demoData.fill(items);
        eventRecords = demoData.eventRecords();
        if (!filled)
            error = db.isOpen() ? demoData.lastError() : db.lastError();
    }
    // commit is only tried when filling succeeded, so the message comes from the target only in
    // that case. Either way the temporary file and its companion files are removed.
    if (!filled || !target.commit()) {
        err << QStringLiteral("填写演示数据失败：%1").arg(filled ? target.errorString() : error) << Qt::endl;
        DatabaseFiles::removeCompanions(target.temporaryPath());
        return 1;
    }
    out << QStringLiteral(
               "已建立演示数据库：%1（%2 台设备，%3 种配件，%4 条进退货记录，%5 条事件记录，用时 %6 秒）")
               .arg(QDir::toNativeSeparators(file))
               .arg(items)
               .arg(parts)
               .arg(movements)
               .arg(eventRecords)
               .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl;
    return 0;
}

// Compares free space with DemoData::bytesNeeded for the given counts. The message gives both
// figures in whole MB by integer division, so 5,000,000 bytes shows as 4 MB, and it mentions
// events only when there are some.
bool CommandLine::enoughSpaceFor(int items, qint64 events, qint64 bytesAvailable, const QString& folder,
                                 QString* error) {
    const qint64 needed = DemoData::bytesNeeded(items, events);
    if (bytesAvailable >= needed)
        return true;
    *error = QStringLiteral("磁盘空间不足：%1 台演示设备%2约需 %3 MB，%4 只剩 %5 MB")
                 .arg(items)
                 .arg(events > 0 ? QStringLiteral("和 %1 条事件记录").arg(events) : QString())
                 .arg(needed / (1024 * 1024))
                 .arg(QDir::toNativeSeparators(folder))
                 .arg(bytesAvailable / (1024 * 1024));
    return false;
}

// An explicit --server wins. Otherwise the program folder's configuration decides between its
// local database file and a configured server address. An invalid configured address is reported
// and returned as is, and callers stop with 1.
DatabaseAddress CommandLine::registerAddress(QTextStream& err) const {
    if (m_serverAddress.isValid())
        return m_serverAddress;
    ConsoleMessages messages(err);
    const DataModule data(folderFor(m_home), messages);
    if (!data.usesServer())
        return DatabaseAddress::file(ProgramFolder::databaseFileIn(data.databaseFolder()));
    QString error;
    const DatabaseAddress address = data.serverAddress(&error);
    if (!address.isValid())
        err << QStringLiteral("config.ini 中的服务器地址无效：%1").arg(error) << Qt::endl;
    return address;
}

// Opens through Database directly rather than DataModule, and collects every finding before
// printing, so one report covers integrity, version, missing tables and columns, and row counts.
int CommandLine::check(QTextStream& out, QTextStream& err) {
    const DatabaseAddress address = registerAddress(err);
    if (!address.isValid())
        return 1;
    Database db;
    if (!db.open(address)) {
        err << QStringLiteral("无法打开数据库：%1").arg(withPasswordAdvice(db.lastError())) << Qt::endl;
        return 1;
    }
    // The integrity query comes from the SQL dialect in use. An empty answer is shown as the
    // database's last error instead.
    const QString integrity = db.scalar(db.dialect().integrityCheck()).toString();
    const int version = Schema::storedVersion(db);
    const QStringList missingTables = SchemaAudit::missingTables(db);
    const QStringList missingColumns = SchemaAudit::missingColumns(db);
    out << QStringLiteral("数据库：%1")
               .arg(db.isServer() ? address.displayText() : QDir::toNativeSeparators(db.filePath()))
        << Qt::endl
        << QStringLiteral("完整性：%1").arg(integrity.isEmpty() ? db.lastError() : integrity) << Qt::endl
        << QStringLiteral("版本：%1（程序：%2）").arg(version).arg(Schema::currentVersion()) << Qt::endl;
    // Only versions 1 through the program's own count as known, so 0 or a newer stored version
    // gets the mismatch text.
    const bool versionKnown = version >= 1 && version <= Schema::currentVersion();
    if (!versionKnown)
        out << Schema::versionMismatchText(version) << Qt::endl;
    if (db.isReadOnly())
        out << DataModule::readOnlyText() << Qt::endl;
    if (!missingTables.isEmpty())
        out << QStringLiteral("缺少的表：%1").arg(missingTables.join(QStringLiteral(", "))) << Qt::endl;
    if (!missingColumns.isEmpty())
        out << QStringLiteral("缺少的列：%1").arg(missingColumns.join(QStringLiteral(", "))) << Qt::endl;
    bool counted = true;
    // Tables already reported as missing are not counted. A failed count makes the result unsound,
    // but the loop goes on and reports the rest.
    for (const TableDef& table : Schema::tables()) {
        if (missingTables.contains(table.name))
            continue;
        // The table name from the schema definition is inserted straight into the SQL text.
        const QVariant rows = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table.name));
        counted = counted && rows.isValid();
        out << QStringLiteral("  %1：%2 行")
                   .arg(table.name, rows.isValid() ? rows.toString() : db.lastError())
            << Qt::endl;
    }
    // The integrity answer must be exactly "ok"; any other text, including an error message,
    // counts as a problem.
    const bool sound = integrity == QStringLiteral("ok") && versionKnown && missingTables.isEmpty() &&
                       missingColumns.isEmpty() && counted;
    out << (sound ? QStringLiteral("数据库完好") : QStringLiteral("数据库有问题")) << Qt::endl;
    return sound ? 0 : 1;
}

// Without --to, the backup goes into the folder given by SysInfo.F_BakPath, or the default backup
// folder when that comes back empty, under the daily file name.
int CommandLine::backup(QTextStream& out, QTextStream& err) {
    ConsoleMessages messages(err);
    DataModule data(folderFor(m_home), messages);
    if (!opened(data, err))
        return 1;
    QString target = m_target;
    if (target.isEmpty()) {
        QString folder = data.folder().backupFolder(
            data.services().queryText(QStringLiteral("select F_BakPath from SysInfo")));
        if (folder.isEmpty())
            folder = data.folder().defaultBackupFolder();
        // The folder is created on demand, so a configured path that does not exist yet still
        // works.
        if (!QDir().mkpath(folder)) {
            err << QStringLiteral("无法建立备份文件夹：%1").arg(folder) << Qt::endl;
            return 1;
        }
        target = QDir(folder).filePath(data.backup().dailyFileName());
    }
    QString error;
    if (!data.backup().backupTo(target, &error)) {
        err << QStringLiteral("数据备份失败：%1").arg(error) << Qt::endl;
        return 1;
    }
    // Prints the absolute path, so a relative --to value is shown as resolved against the working
    // directory.
    out << QStringLiteral("已备份到：%1").arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()))
        << Qt::endl;
    return 0;
}

// The register is opened before the restore. On failure the safety copy's path is printed whenever
// one was made, so the earlier data can be found.
int CommandLine::restore(QTextStream& out, QTextStream& err) {
    ConsoleMessages messages(err);
    DataModule data(folderFor(m_home), messages);
    if (!opened(data, err))
        return 1;
    const QString file = QFileInfo(m_operands.at(0)).absoluteFilePath();
    DatabaseRestore restore(data);
    const DatabaseRestore::Result result = restore.restore(file);
    if (result != DatabaseRestore::Result::Restored) {
        err << QStringLiteral("恢复失败：%1").arg(restore.errorString()) << Qt::endl;
        if (!restore.safetyCopy().isEmpty())
            err << QStringLiteral("恢复前的数据库保存在：%1")
                       .arg(QDir::toNativeSeparators(restore.safetyCopy()))
                << Qt::endl;
        return 1;
    }
    // On success the safety copy's path is printed as well.
    out << QStringLiteral("已用 %1 恢复数据库").arg(QDir::toNativeSeparators(file)) << Qt::endl
        << QStringLiteral("恢复前的数据库保存在：%1").arg(QDir::toNativeSeparators(restore.safetyCopy()))
        << Qt::endl;
    return 0;
}

// Lines go to out one per entry, tab-separated, with the total on err, so out carries only log
// lines.
int CommandLine::log(QTextStream& out, QTextStream& err) {
    ConsoleMessages messages(err);
    DataModule data(folderFor(m_home), messages);
    if (!opened(data, err))
        return 1;
    WorkLogFilter filter;
    // An omitted --from or --to gives an invalid QDate in the filter.
    filter.from = QDate::fromString(m_from, QStringLiteral("yyyy-MM-dd"));
    filter.to = QDate::fromString(m_target, QStringLiteral("yyyy-MM-dd"));
    const SqlStatement list = WorkLogQuery::statement(filter);
    QSqlQuery rows(data.db().connection());
    // Forward-only, so rows are read in a single pass without being cached.
    rows.setForwardOnly(true);
    // The ORDER BY is appended to the statement text. F_ID breaks ties, so entries with the same
    // date and time keep a stable order.
    rows.prepare(list.text + QStringLiteral(" ORDER BY F_OperDate, F_OperTime, F_ID"));
    // Values are bound by position in the order the statement lists them.
    for (const QVariant& value : list.params)
        rows.addBindValue(value);
    if (!rows.exec()) {
        err << QStringLiteral("读取工作日志失败：%1").arg(rows.lastError().text()) << Qt::endl;
        return 1;
    }
    // Column positions are looked up once by name from the result's record rather than per row.
    const QSqlRecord record = rows.record();
    const int name = record.indexOf(QStringLiteral("F_EmpName"));
    const int type = record.indexOf(QStringLiteral("F_OperType"));
    const int date = record.indexOf(QStringLiteral("F_OperDate"));
    const int time = record.indexOf(QStringLiteral("F_OperTime"));
    qint64 count = 0;
    while (rows.next()) {
        out << rows.value(date).toString() << ' ' << rows.value(time).toString() << '\t'
            << rows.value(name).toString() << '\t' << rows.value(type).toString() << '\n';
        ++count;
    }
    // Errors that arise during iteration are checked after the loop. out is flushed first, so the
    // lines already printed appear before the message.
    if (rows.lastError().isValid()) {
        out.flush();
        err << QStringLiteral("读取工作日志失败：%1").arg(rows.lastError().text()) << Qt::endl;
        return 1;
    }
    out.flush();
    err << QStringLiteral("共 %1 条工作日志").arg(count) << Qt::endl;
    return 0;
}

// Only the setmain grid can be exported. The name is compared in lower case, so "SetMain" is
// accepted, and a wrong name returns 2 before the database is opened.
int CommandLine::exportList(QTextStream& out, QTextStream& err) {
    const QString layout = m_operands.at(0).toLower();
    if (layout != QStringLiteral("setmain")) {
        err << QStringLiteral("不能导出的网格：%1（可以导出：setmain）").arg(m_operands.at(0)) << Qt::endl;
        return 2;
    }
    ConsoleMessages messages(err);
    DataModule data(folderFor(m_home), messages);
    if (!opened(data, err))
        return 1;
    // Settings are loaded before the display formats are applied, because applyDisplayFormats
    // reads the session.
    if (!SettingsStore(data.services()).load())
        return 1;

    // A saved layout for the grid is used when there is one; otherwise the designed default is
    // used.
    GridColumns columns =
        GridLayoutStore(data.services()).load(layout).value_or(GridLayoutCatalog::designed(layout));
    columns = applyDisplayFormats(columns, data.session());
    const SqlStatement list = EquipmentQuery::statement(EquipmentFilter{});
    const SqlStatement statement = EquipmentQuery::ordered(list, QStringLiteral("F_code, F_ID"));
    const SqlStatement count = EquipmentQuery::counting(list);
    const QString path = QFileInfo(m_operands.at(1)).absoluteFilePath();
    // Without --force an existing file is refused here. When SafeFileTarget::isDatabaseInUse
    // reports the path, this check is skipped and the writer's Refuse or Replace mode decides.
    if (!m_force && QFileInfo::exists(path) && !SafeFileTarget::isDatabaseInUse(path)) {
        err << QStringLiteral("文件已经存在：%1（要替换它，请加 --force）")
                   .arg(QDir::toNativeSeparators(path))
            << Qt::endl;
        return 1;
    }
    // The exporter gets both the ordered statement for the rows and the counting statement.
    ListExport exporter(data.db(), statement, count, columns);
    if (!exporter.write(path, QStringLiteral("设备管理资料"),
                        m_force ? SafeFileTarget::Existing::Replace : SafeFileTarget::Existing::Refuse)) {
        err << QStringLiteral("导出失败：%1").arg(exporter.errorText()) << Qt::endl;
        return 1;
    }
    out << QStringLiteral("已导出 %1 台设备到：%2")
               .arg(exporter.rowsWritten())
               .arg(QDir::toNativeSeparators(path))
        << Qt::endl;
    return 0;
}

// The source comes from --server or the program folder. --to is a server database when it looks
// like a server address and a file path otherwise.
int CommandLine::copy(QTextStream& out, QTextStream& err) {
    const DatabaseAddress source = registerAddress(err);
    if (!source.isValid())
        return 1;
    DatabaseAddress target;
    if (DatabaseAddress::looksLikeServer(m_target)) {
        QString reason;
        target = DatabaseAddress::parseServer(m_target, &reason);
        if (!target.isValid()) {
            // A malformed server address is an argument error and returns 2.
            err << QStringLiteral("--to：%1").arg(reason) << Qt::endl;
            return 2;
        }
    } else {
        target = DatabaseAddress::file(QFileInfo(m_target).absoluteFilePath());
    }
    const auto shown = [](const DatabaseAddress& address) {
        return address.isServer() ? address.displayText() : QDir::toNativeSeparators(address.filePath());
    };
    out << QStringLiteral("复制 %1 到 %2").arg(shown(source), shown(target)) << Qt::endl;

    QElapsedTimer timer;
    timer.start();
    RegisterCopy copy(source, target);
    // Large tables tell how far they are every few seconds.
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    copy.setProgress(
        [&err, &sinceProgress](RegisterCopy::Stage stage, const QString& table, qint64 done, qint64 total) {
            if (sinceProgress.elapsed() < 3000)
                return;
            sinceProgress.restart();
            switch (stage) {
            case RegisterCopy::Stage::Rows:
                err << QStringLiteral("正在复制 %1：%2 / %3 行").arg(table).arg(done).arg(total) << Qt::endl;
                break;
            case RegisterCopy::Stage::Check:
                err << QStringLiteral("正在核对 %1").arg(table) << Qt::endl;
                break;
            case RegisterCopy::Stage::Indexes:
                err << QStringLiteral("正在建立索引：%1 / %2").arg(done).arg(total) << Qt::endl;
                break;
            }
        });
    // Per-table results are printed even when run fails, so rows already copied and any
    // differences found still show.
    const bool copied = copy.run();
    qint64 rows = 0;
    for (const RegisterCopy::TableResult& table : copy.tables()) {
        rows += table.rows;
        out << QStringLiteral("  %1：%2 行，%3")
                   .arg(table.table)
                   .arg(table.rows)
                   .arg(table.differences.isEmpty()
                            ? QStringLiteral("核对无误")
                            : QStringLiteral("不符：") + table.differences.join(QStringLiteral("；")))
            << Qt::endl;
    }
    if (!copied) {
        err << QStringLiteral("复制失败：%1").arg(withPasswordAdvice(copy.errorText())) << Qt::endl;
        return 1;
    }
    out << QStringLiteral("已复制 %1 张表、%2 行到：%3（用时 %4 秒）")
               .arg(copy.tables().size())
               .arg(rows)
               .arg(shown(target))
               .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl
        << QStringLiteral("图片没有复制，仍在程序文件夹的图片文件夹中") << Qt::endl;
    return 0;
}

// The file and its sheet are read before the register is opened, so an unreadable file fails
// without touching the database.
int CommandLine::importFile(QTextStream& out, QTextStream& err) {
    const QString path = QFileInfo(m_operands.at(0)).absoluteFilePath();
    QString error;
    const std::unique_ptr<SpreadsheetReader> reader = SpreadsheetReader::open(path, &error);
    if (!reader) {
        err << QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(path), error) << Qt::endl;
        return 1;
    }
    const QStringList sheets = reader->sheetNames();
    // Without --sheet the first sheet is used. A file with no sheets gives an empty name, which
    // the test below rejects with an empty list of sheets.
    const QString sheetName = m_sheet.isEmpty() ? sheets.value(0) : m_sheet;
    if (!sheets.contains(sheetName)) {
        err << QStringLiteral("文件中没有名为“%1”的表；文件中的表：%2")
                   .arg(sheetName, sheets.join(QStringLiteral("、")))
            << Qt::endl;
        return 1;
    }
    Sheet sheet;
    if (!reader->read(sheetName, sheet)) {
        err << QStringLiteral("无法读取表“%1”：%2").arg(sheetName, reader->errorText()) << Qt::endl;
        return 1;
    }
    ConsoleMessages messages(err);
    DataModule data(folderFor(m_home), messages);
    if (!opened(data, err))
        return 1;
    // Loads the column mapping kept in the database for "sets".
    std::optional<ImportMapping> mapping = ImportMapping::load(data.db(), QStringLiteral("sets"), &error);
    if (!mapping) {
        err << QStringLiteral("无法读取导入字段的对应关系：%1").arg(error) << Qt::endl;
        return 1;
    }
    // Fields without a matching column are listed on out, and the import goes on without them.
    const QStringList missing = mapping->matchTo(sheet.headings);
    if (!missing.isEmpty())
        out << QStringLiteral("表中没有这些列，相应的字段不导入：%1").arg(missing.join(QStringLiteral("、")))
            << Qt::endl;
    ImportRegisterLookup lookup(data.db());
    ImportPreviewModel preview(lookup);
    if (!preview.build(sheet, *mapping)) {
        err << QStringLiteral("无法检查设备编号：%1").arg(data.db().lastError()) << Qt::endl;
        return 1;
    }
    // At most 20 problems are listed. Those fetched with true stop the import before anything is
    // written; those fetched with false are printed only as notices after a successful import.
    constexpr int shownProblems = 20;
    const QList<ImportPreviewModel::Problem> problems = preview.problems(shownProblems, true);
    if (!problems.isEmpty()) {
        for (const ImportPreviewModel::Problem& problem : problems)
            err << QStringLiteral("第 %1 行，字段“%2”：%3")
                       .arg(problem.line)
                       .arg(problem.field, problem.reason)
                << Qt::endl;
        err << QStringLiteral("文件中有错误（以上最多列出 %1 处），没有导入任何设备").arg(shownProblems)
            << Qt::endl;
        return 1;
    }
    // An empty preview is refused, because nothing matched or the sheet had no rows.
    if (preview.rows() == 0) {
        err << QStringLiteral("表“%1”中没有要导入的行（列标题与导入字段对不上，或者表是空的）").arg(sheetName)
            << Qt::endl;
        return 1;
    }
    // The current date is passed to the import along with the database.
    EquipmentImport import(data.db(), QDate::currentDate());
    if (!import.write(preview)) {
        err << QStringLiteral("导入失败，没有导入任何设备：%1").arg(import.errorText()) << Qt::endl;
        return 1;
    }
    // A work-log entry records the number imported, and it is written only after the import
    // succeeded.
    data.services().writeLogFor(QStringLiteral("命令行"),
                                QStringLiteral("导入设备资料：%1 台").arg(import.rowsWritten()));
    for (const ImportPreviewModel::Problem& notice : preview.problems(shownProblems, false))
        out << QStringLiteral("提示：第 %1 行，字段“%2”：%3")
                   .arg(notice.line)
                   .arg(notice.field, notice.reason)
            << Qt::endl;
    out << QStringLiteral("已从表“%1”导入 %2 台设备").arg(sheetName).arg(import.rowsWritten()) << Qt::endl;
    return 0;
}

// An unknown report name lists every name with its caption and returns 2. An existing PDF is
// refused before the database is opened.
int CommandLine::report(QTextStream& out, QTextStream& err) {
    const EquipmentReports::Report* report = EquipmentReports::find(m_operands.at(0));
    if (!report) {
        QStringList known;
        for (const EquipmentReports::Report& r : EquipmentReports::reports())
            known << QStringLiteral("%1（%2）").arg(r.name, r.caption);
        err << QStringLiteral("没有这个设备报表：%1\n可以输出：%2")
                   .arg(m_operands.at(0), known.join(QStringLiteral("、")))
            << Qt::endl;
        return 2;
    }
    const QString path = QFileInfo(m_pdf).absoluteFilePath();
    if (!m_force && QFileInfo::exists(path) && !SafeFileTarget::isDatabaseInUse(path)) {
        err << QStringLiteral("文件已经存在：%1（要替换它，请加 --force）")
                   .arg(QDir::toNativeSeparators(path))
            << Qt::endl;
        return 1;
    }
    ConsoleMessages messages(err);
    DataModule data(folderFor(m_home), messages);
    if (!opened(data, err))
        return 1;
    if (!SettingsStore(data.services()).load())
        return 1;

    SqlStatement list = EquipmentQuery::statement(EquipmentFilter{});
    qint64 item = 0;
    // Without --item, the first item in code then ID order becomes the current item. An empty
    // register yields 0 here, and the count check below stops the command.
    if (m_item.isEmpty()) {
        const SqlStatement first = EquipmentQuery::ordered(list, QStringLiteral("F_code, F_ID"));
        item = data.db().scalar(first.text + QStringLiteral(" LIMIT 1"), first.params).toLongLong();
    } else {
        // With --item, the trimmed code is looked up and the lowest ID wins on duplicates. A
        // result of 0 or less means no such item.
        item = data.db()
                   .scalar(QStringLiteral("SELECT F_ID FROM SETs WHERE F_code = ? ORDER BY F_ID"),
                           {m_item.trimmed()})
                   .toLongLong();
        if (item <= 0) {
            err << QStringLiteral("没有编号为 %1 的设备").arg(m_item) << Qt::endl;
            return 1;
        }
        // The item named is the whole list, so reports of every listed item (the asset card)
        // print that item alone as well.
        list = {QStringLiteral("SELECT * FROM SETs WHERE F_ID = ?"), {item}};
    }
    // The count runs on whichever list is in use, the whole register or the single named item.
    const qint64 listed =
        data.db()
            .scalar(EquipmentQuery::counting(list).text, EquipmentQuery::counting(list).params)
            .toLongLong();
    if (listed == 0) {
        err << QStringLiteral("设备列表是空的，没有要打印的内容") << Qt::endl;
        return 1;
    }
    // The value formats come from the session, which is why the settings are loaded first.
    ReportJob job(
        data.services(), data.folder(),
        ReportValueFormat(data.session().formatA(), data.session().formatB(), data.session().formatC()));
    if (!job.load(report->name)) {
        err << job.errorText() << Qt::endl;
        return 1;
    }
    // The report is bound to the list and the current item before it is prepared.
    EquipmentReports::bind(job, *report, list, item);
    const std::unique_ptr<PreparedReport> prepared = job.prepare();
    if (!prepared) {
        err << QStringLiteral("报表没有生成：%1").arg(job.errorText()) << Qt::endl;
        return 1;
    }
    ReportPdfWriter writer;
    // --force replaces an existing PDF; otherwise the writer refuses one.
    if (!writer.write(*prepared, path,
                      m_force ? SafeFileTarget::Existing::Replace : SafeFileTarget::Existing::Refuse)) {
        err << QStringLiteral("PDF 没有写成：%1").arg(writer.errorText()) << Qt::endl;
        return 1;
    }
    out << QStringLiteral("已把“%1”的 %2 页输出到：%3")
               .arg(report->caption)
               .arg(prepared->pageCount())
               .arg(QDir::toNativeSeparators(path))
        << Qt::endl;
    return 0;
}

// Measures the equipment list at scale: for demo registers of 100,000 and 1,000,000 items the time
// from a changed filter to the first screen of rows with count and sums, the same statements in the
// engine's own shell (sqlite3 or psql), their ratio, deep scrolling, sorting by a title, locating a
// row, the worst first screen over inputs drawn from the register for each kind of search, and the
// peak memory of this process while the list is loaded.
//
//   bench_equipment_list [--sizes 100000,1000000] [--trsets PATH] [--work DIR] [--runs N]
//                        [--server postgresql://user@host/maintenance-db]
//
// SQLite registers are made with `trsets demo`. --work keeps them in DIR and reuses one that is
// already there; without it they are made in a temporary folder and removed afterwards.
// --server measures registers on a PostgreSQL server instead: the benchmark creates a database
// trsets_bench_<items> from the given (maintenance) database, builds the register in it and fills it
// with the demo data; with --work it keeps the database and reuses it on the next run, without it the
// database is dropped afterwards.

#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseAddress.h"
#include "db/DatabaseCreator.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "equipment/EquipmentFilter.h"
#include "equipment/EquipmentListModel.h"
#include "equipment/EquipmentQuery.h"
#include "lists/KeysetPager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Builds or reuses a demo register for each requested size, either an SQLite file made by the
// trsets program or a database on a PostgreSQL server, and drives an EquipmentListModel through a
// fixed list of filter scenarios, timing each change of filter until the model reports it loaded.
// For every scenario a KeysetPager rebuilds the count, sum and page statements, which are replayed
// in the engine's own shell as a baseline for the ratio. Afterwards it times inputs drawn from the
// register, deep row access, rowOfId and page-by-page scrolling, then reads this process's memory
// from /proc. All results go as Markdown tables to the shared stdout stream `out`, flushed after
// each row so partial results appear during long runs.
QTextStream out(stdout);

// Command-line settings filled by main; an invalid server means SQLite files made by the trsets
// program, and a valid one means every size is measured on that server.
struct Options {
    QList<int> sizes{100000, 1000000};
    QString trsets;
    QString work;
    DatabaseAddress server; // invalid: SQLite files
    // Runs per timing; main clamps --runs to at least 1, and shellMs expects exactly runs times
    // the number of statements in timing lines.
    int runs = 5;
};

// One row of the main table: a label, the filter set on the model, and a first-screen target that
// is judged only for registers of 1,000,000 items or more.
struct Scenario {
    QString label;
    EquipmentFilter filter;
    double targetMs = 0; // at 1,000,000 items; 0 = none set
};

// Sorts the copy and takes the element at size/2, so an even count gives the upper of the two
// middle values (1, 2, 3, 9 gives 3), not their mean; an empty list gives 0.
double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Converts nanoseconds to fractional milliseconds, so 1,234,567 ns gives 1.234567 ms.
double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Peak and current resident memory of this process in MB (Linux); -1 where unknown.
std::pair<double, double> residentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    double peak = -1;
    double now = -1;
    // When /proc/self/status cannot be opened both values stay -1, and callers print them or skip
    // the memory target.
    if (status.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(status.readAll());
        // VmHWM is the resident high-water mark and VmRSS the current resident size, both in kB;
        // dividing by 1024 gives MB, so 307200 kB is 300 MB.
        static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
        static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
        if (const auto m = hwm.match(text); m.hasMatch())
            peak = m.captured(1).toDouble() / 1024;
        if (const auto m = rss.match(text); m.hasMatch())
            now = m.captured(1).toDouble() / 1024;
    }
    return {peak, now};
}

// A value written as an SQL literal for the engine's shell; texts with their quotes doubled.
QString literal(const QVariant& value, bool server) {
    if (value.isNull())
        return QStringLiteral("NULL");
    // Every integer width goes through toLongLong and is printed in decimal.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits in 'g' format are enough to round-trip any double, so the
        // shell compares the same value the bound parameter held.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        // Byte arrays become hex blob literals, PostgreSQL's escaped bytea form or SQLite's X'..';
        // the bytes 0x01 0xFF give X'01ff' in SQLite.
        return (server ? QStringLiteral("'\\x%1'::bytea") : QStringLiteral("X'%1'"))
            .arg(QString::fromLatin1(value.toByteArray().toHex()));
    // Everything else, strings and dates included, is written as text with single quotes doubled,
    // so it's becomes 'it''s'.
    default:
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
}

// The statement with its parameters written in as literals.
QString inlined(const SqlStatement& statement, bool server) {
    QString text;
    int param = 0;
    // Tracks whether the scan is inside a single-quoted literal, so a question mark in literal
    // text is kept; a doubled quote flips the state twice and leaves it unchanged.
    bool quoted = false;
    for (const QChar c : statement.text) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // Each unquoted ? takes the next parameter in order, and QList::value returns a null
        // QVariant past the end, which literal writes as NULL; "a = ? AND b = 'x?'" with the
        // parameter 5 gives "a = 5 AND b = 'x?'".
        if (c == QLatin1Char('?') && !quoted)
            text += literal(statement.params.value(param++), server);
        else
            text += c;
    }
    return text;
}

// The median wall time (ms) the engine's shell takes for the statements, run `runs` times: sqlite3
// with `.timer on` (real, whole milliseconds) or psql with `\\timing on` (client-side, µs).
double shellMs(const DatabaseAddress& database, const QList<SqlStatement>& statements, int runs) {
    const bool server = database.isServer();
    // The script first switches on the shell's timing and then repeats the whole statement list
    // `runs` times, each statement ended by a semicolon, so the output holds one timing line per
    // statement in run order.
    QString script = server ? QStringLiteral("\\timing on\n") : QStringLiteral(".timer on\n");
    for (int r = 0; r < runs; ++r) {
        for (const SqlStatement& s : statements)
            script += inlined(s, server) + QStringLiteral(";\n");
    }
    QProcess shell;
    // The password goes to psql through PGPASSWORD only when the address has one. -X skips the
    // user's startup file so its settings cannot change the output, and -q leaves only results and
    // timings.
    if (server) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!database.password().isEmpty())
            environment.insert(QStringLiteral("PGPASSWORD"), database.password());
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("psql"),
                    {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), database.text()});
    } else {
        // sqlite3 in batch mode reads the script from standard input against the register file.
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database.filePath()});
    }
    // -1 marks a shell that could not start; callers print it as it is, and the ratio falls back
    // to 0 for it.
    if (!shell.waitForStarted())
        return -1;
    shell.write(script.toUtf8());
    // Closing the write channel ends the shell's input so it exits after the last statement;
    // waitForFinished(-1) then waits without a time limit.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    static const QRegularExpression sqliteTiming(QStringLiteral("Run Time: real ([0-9.]+)"));
    static const QRegularExpression psqlTiming(QStringLiteral("^Time: ([0-9.]+) ms"),
                                               QRegularExpression::MultilineOption);
    QList<double> times;
    const QString output = QString::fromUtf8(shell.readAllStandardOutput());
    for (auto it = (server ? psqlTiming : sqliteTiming).globalMatch(output); it.hasNext();)
        times << it.next().captured(1).toDouble() * (server ? 1 : 1000);
    // Any other count of timing lines, for example when a statement failed without timing, would
    // misalign the per-run sums, so the measurement is given up as -1.
    if (times.size() != runs * statements.size())
        return -1;
    QList<double> perRun;
    // Timings are grouped by run: with n statements, run r owns entries r*n to r*n+n-1, so with 2
    // statements entries 2 and 3 form run 1. The median of the per-run sums is returned.
    for (int r = 0; r < runs; ++r) {
        double sum = 0;
        for (qsizetype i = 0; i < statements.size(); ++i)
            sum += times.at(r * statements.size() + i);
        perRun << sum;
    }
    return median(perRun);
}

// Returns the SQLite register under workDir/items-N/data/trSETs.db, reusing the file when it
// exists and otherwise running `trsets demo` with that home and item count. demoSeconds is -1 on
// reuse and the build time otherwise; a failed or non-zero exit gives an invalid address.
DatabaseAddress demoDatabase(const Options& options, const QString& workDir, int items, double* demoSeconds) {
    const QString home = QDir(workDir).filePath(QStringLiteral("items-%1").arg(items));
    const QString file = QDir(home).filePath(QStringLiteral("data/trSETs.db"));
    *demoSeconds = -1;
    if (QFileInfo::exists(file))
        return DatabaseAddress::file(file);
    QElapsedTimer timer;
    timer.start();
    QProcess demo;
    // ForwardedChannels passes the demo program's output straight to this console instead of
    // buffering it.
    demo.setProcessChannelMode(QProcess::ForwardedChannels);
    demo.start(options.trsets, {QStringLiteral("demo"), QStringLiteral("--home"), home,
                                QStringLiteral("--items"), QString::number(items)});
    if (!demo.waitForFinished(-1) || demo.exitCode() != 0)
        return {};
    *demoSeconds = double(timer.elapsed()) / 1000;
    return DatabaseAddress::file(file);
}

// One fixed name per size, shared by serverDatabase and dropServerDatabase, so a kept database is
// found again on the next run; 100000 gives trsets_bench_100000.
QString serverDatabaseName(int items) {
    return QStringLiteral("trsets_bench_%1").arg(items);
}

// The demo register of `items` items on the server: the one a kept run left (a register holding
// items), or a new database built and filled here. Invalid when it cannot be made.
DatabaseAddress serverDatabase(const Options& options, int items, double* demoSeconds) {
    *demoSeconds = -1;
    const QString name = serverDatabaseName(items);
    const DatabaseAddress address = options.server.withDatabase(name);
    Database admin;
    // The admin connection goes to the maintenance database given by --server, because PostgreSQL
    // cannot drop the database a connection is using.
    if (!admin.openServerForCreation(options.server)) {
        out << "cannot reach the server: " << admin.lastError() << "\n";
        return {};
    }
    // When a database of this name exists it is reused only if it opens and its equipment table
    // holds rows. An empty or unopenable one is dropped WITH (FORCE), which ends other sessions on
    // it, and is then rebuilt.
    if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {name}).toInt() >
        0) {
        Database kept;
        if (kept.open(address) &&
            KeysetPager(EquipmentListModel::description(), {}, {}).tableSize(kept).value_or(0) > 0)
            return address;
        // The probing connection is closed first, so it is not among the sessions the drop has to
        // end.
        kept.close();
        admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    }
    // The build time covers creating the database, building the register and filling it, and stops
    // before the VACUUM below.
    QElapsedTimer timer;
    timer.start();
    if (!admin.execute(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        out << "cannot create the database " << name << ": " << admin.lastError() << "\n";
        return {};
    }
    // createOnServer gets a ProgramFolder on a temporary directory that is removed when this
    // function returns.
    QTemporaryDir programDir;
    QString error;
    if (!DatabaseCreator::createOnServer(address, ProgramFolder(programDir.path()), &error)) {
        out << "cannot build the register in " << name << ": " << error << "\n";
        return {};
    }
    Database db;
    DemoData demo(db);
    if (!db.open(address) || !demo.fill(items)) {
        // The error printed is the fill's when the connection opened, and otherwise the
        // connection's own.
        out << "cannot fill " << name << ": " << (db.isOpen() ? demo.lastError() : db.lastError()) << "\n";
        return {};
    }
    *demoSeconds = double(timer.elapsed()) / 1000;
    // The planner's statistics and the register's visibility map as the server's automatic vacuum
    // leaves them a minute after a large insert (the map lets a count be read from an index alone). Only
    // the register's tables: the system catalogues belong to the server's superuser.
    for (const TableDef& table : Schema::tables()) {
        if (!db.execute(QStringLiteral("VACUUM (ANALYZE) %1").arg(table.name))) {
            out << "cannot analyse " << name << ": " << db.lastError() << "\n";
            return {};
        }
    }
    return address;
}

// Force-drops the size's database through the maintenance connection. IF EXISTS makes a missing
// database no error, and a failure to connect is ignored.
void dropServerDatabase(const Options& options, int items) {
    Database admin;
    if (admin.openServerForCreation(options.server))
        admin.execute(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabaseName(items)));
}

// Time from a changed filter to the first screen with count and sums, median of the runs. The list
// shows `other` before each run, so every run is a change.
double timeFilter(EquipmentListModel& model, const EquipmentFilter& filter, const EquipmentFilter& other,
                  int runs) {
    QList<double> times;
    for (int r = 0; r < runs; ++r) {
        model.setFilter(other);
        // Waiting for `other` to load keeps its rebuild out of the timed span, which then holds
        // only the switch to `filter`.
        model.waitUntilLoaded();
        QElapsedTimer timer;
        timer.start();
        model.setFilter(filter);
        model.waitUntilLoaded();
        times << elapsedMs(timer);
    }
    return median(times);
}

// Time until the page holding the row has arrived.
double timeRow(EquipmentListModel& model, int row) {
    QElapsedTimer timer;
    timer.start();
    // Column 0 of the row is read, and the time covers this data() call together with the wait for
    // any loading it starts.
    model.data(model.index(row, 0));
    model.waitUntilLoaded();
    return elapsedMs(timer);
}

// Empty when no target is set (0 or less); otherwise ok at or under the target and OVER above it,
// so 120 against 100 gives OVER.
QString mark(double value, double target) {
    if (target <= 0)
        return QString();
    return value <= target ? QStringLiteral("ok") : QStringLiteral("OVER");
}

// The node of a stored path at the level (1: "\\\\A", 2: "\\\\A\\B"), or the whole path when it is not
// that deep.
QString nodeAt(const QString& path, int level) {
    // Skips the two-character root marker and splits on backslashes, so \\A\B\C at level 1 gives
    // the parts A, B, C and then \\A. QList::mid clamps, so a level deeper than the path keeps
    // every part.
    const QStringList parts = path.mid(2).split(QLatin1Char('\\'));
    return QStringLiteral("\\\\") + parts.mid(0, level).join(QLatin1Char('\\'));
}

// The targets hold for what operators type, not only for the cases above: inputs drawn from the
// register itself (a fixed seed, items drawn at random) for each kind of search, each list ordered by
// number and by name; the worst first screen of each kind against its target.
void runDrawnInputs(Database& db, EquipmentListModel& model, qint64 tableRows, int runs, bool large) {
    // Each kind pairs a label and a target with a draw function that turns one sampled item's row
    // (number, name, maker, type path, department path, in the SELECT's order) into a filter.
    struct Kind {
        QString label;
        double targetMs;
        std::function<EquipmentFilter(const QSqlQuery&, QRandomGenerator&)> draw;
    };
    const auto search = [](const QString& field, const QString& value) {
        EquipmentFilter f;
        f.searchField = field;
        f.searchValue = value;
        return f;
    };
    const auto twoCharacters = [](const QString& text, QRandomGenerator& random) {
        // Picks a random two-character window: bounded(size - 1) gives a start from 0 to size - 2,
        // so the window ends inside the text. Texts of two characters or fewer, the empty text
        // included, are used whole.
        return text.size() <= 2 ? text : text.mid(random.bounded(int(text.size()) - 1), 2);
    };
    const QList<Kind> kinds{
        {QStringLiteral("number begins with (4-10 characters of a number)"), 100,
         [&](const QSqlQuery& item, QRandomGenerator& random) {
             // bounded(4, 11) gives a prefix length from 4 to 10, and left() clamps, so a shorter
             // number is used whole.
             return search(QStringLiteral("设备编号"), item.value(0).toString().left(random.bounded(4, 11)));
         }},
        {QStringLiteral("name contains (2 characters of a name)"), 300,
         [&](const QSqlQuery& item, QRandomGenerator& random) {
             return search(QStringLiteral("设备名称"), twoCharacters(item.value(1).toString(), random));
         }},
        {QStringLiteral("maker contains (2 characters of a maker)"), 300,
         [&](const QSqlQuery& item, QRandomGenerator& random) {
             return search(QStringLiteral("制造厂家"), twoCharacters(item.value(2).toString(), random));
         }},
        {QStringLiteral("type node (level 1 or 2 of an item's type)"), 100,
         [&](const QSqlQuery& item, QRandomGenerator& random) {
             EquipmentFilter f;
             // bounded(1, 3) picks level 1 or 2 of the item's own type path, so the node always
             // holds at least that item.
             f.typePath = nodeAt(item.value(3).toString(), random.bounded(1, 3));
             return f;
         }},
        {QStringLiteral("department node (level 1 or 2 of an item's department)"), 100,
         [&](const QSqlQuery& item, QRandomGenerator& random) {
             EquipmentFilter f;
             f.deptPath = nodeAt(item.value(4).toString(), random.bounded(1, 3));
             return f;
         }},
    };
    constexpr int Drawn = 6;
    out << "\nDrawn inputs: " << Drawn
        << " per kind from items drawn at random (fixed seed), each list ordered by number and by name "
           "(pinyin), 3 sums; first screen in ms, median of the runs for each input.\n\n"
        << "| kind | rows (fewest-most) | by number: median | worst (ms) | worst input | by name: median | "
           "worst (ms) | worst input | target at 1M |\n"
        << "|---|---|---:|---:|---|---:|---:|---|---|\n";
    // The fixed seed makes every run on the same register draw the same items and inputs, so
    // results can be compared between runs and engines.
    QRandomGenerator random(20261212);
    EquipmentFilter other;
    // The drawn filters never set includeRetired, so switching from this filter to any of them is
    // a real change for timeFilter.
    other.includeRetired = true;
    struct Order {
        QList<double> times;
        double worst = -1;
        QString worstInput;
    };
    for (const Kind& kind : kinds) {
        // Index 0 collects the times in the default order by number, and index 1 the times ordered
        // by name.
        Order orders[2];
        // fewest starts at the int maximum so the first row count replaces it; when no draw finds
        // an item, the table prints that maximum and 0.
        int fewest = std::numeric_limits<int>::max();
        int most = 0;
        for (int n = 0; n < Drawn; ++n) {
            QSqlQuery item =
                db.run(QStringLiteral("SELECT F_code, F_name, F_factory, F_type, F_useDept FROM SETs "
                                      "WHERE F_ID >= ? ORDER BY F_ID LIMIT 1"),
                       {random.bounded(qint64(1), std::max<qint64>(2, tableRows + 1))});
            // No item at or above the drawn ID: this draw is skipped, and the kind ends with fewer
            // than Drawn samples.
            if (!item.next())
                continue;
            EquipmentFilter filter = kind.draw(item, random);
            // finish() releases the query's result before the model runs its own statements on the
            // same connection.
            item.finish();
            for (const bool byName : {false, true}) {
                // Both orders reuse the drawn filter: its sort keys are cleared for the order by
                // number and set to name ascending for the second pass.
                filter.sortKeys.clear();
                if (byName)
                    filter.sortKeys = {{QStringLiteral("F_name"), false}};
                const double ms = timeFilter(model, filter, other, runs);
                Order& order = orders[byName ? 1 : 0];
                order.times << ms;
                fewest = std::min(fewest, model.rowCount());
                most = std::max(most, model.rowCount());
                if (ms > order.worst) {
                    order.worst = ms;
                    // Each kind sets only one of the search value, the type path and the
                    // department path, so this text shows that one input with the row count it
                    // gave.
                    order.worstInput = QStringLiteral("%1%2 (%3 rows)")
                                           .arg(filter.searchValue, filter.typePath + filter.deptPath)
                                           .arg(model.rowCount());
                }
            }
        }
        out << "| " << kind.label << " | " << fewest << "-" << most << " |";
        for (const Order& order : orders)
            out << " " << QString::number(median(order.times), 'f', 1) << " | "
                << QString::number(order.worst, 'f', 1) << " | " << order.worstInput << " |";
        // The mark judges the slower order's worst time against the kind's target, and only for
        // registers of 1,000,000 items or more.
        out << " ≤ " << kind.targetMs << " ms "
            << (large ? mark(std::max(orders[0].worst, orders[1].worst), kind.targetMs) : QString())
            << " |\n";
        out.flush();
    }
}

// Measures one register size: obtains the register, prints its build time when it was built in
// this run, then runs the fixed scenarios with two sum sets each, the drawn inputs, and finally
// scrolling, locating and memory on the default list.
void runSize(const Options& options, const QString& workDir, int items) {
    double demoSeconds = 0;
    const bool server = options.server.isValid();
    const DatabaseAddress file = server ? serverDatabase(options, items, &demoSeconds)
                                        : demoDatabase(options, workDir, items, &demoSeconds);
    if (!file.isValid()) {
        out << "could not make the demo database of " << items << " items\n";
        return;
    }
    Database db;
    if (!db.open(file)) {
        out << "cannot open " << file.displayText() << ": " << db.lastError() << "\n";
        return;
    }
    const QString shellName = server ? QStringLiteral("psql") : QStringLiteral("sqlite3");
    const bool large = items >= 1000000;
    out << "\n## " << items << " items\n\n";
    // demoSeconds stays -1 when an existing register was reused, and then the build line is left
    // out.
    if (demoSeconds >= 0)
        out << (server ? QStringLiteral("Register built on the server and filled with DemoData (%1 items)")
                       : QStringLiteral("`trsets demo --items %1`"))
                   .arg(items)
            << ": " << QString::number(demoSeconds, 'f', 1) << " s\n\n";
    out << "Each case twice: with the sums of the three columns a layout usually sums (设备原值, 数量, 金额) "
           "and with the sums of all eight numeric columns.\n\n"
        << "| case | rows | 3 sums: first screen (ms) | " << shellName
        << " (ms) | ratio | 8 sums: first screen (ms) | " << shellName << " (ms) | ratio | target at 1M |\n"
        << "|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
    out.flush();

    EquipmentListModel model(db);
    const EquipmentFilter normal; // in use, ordered by number
    EquipmentFilter retired;
    retired.includeRetired = true;
    const auto search = [](const QString& field, const QString& value) {
        EquipmentFilter f;
        f.searchField = field;
        f.searchValue = value;
        return f;
    };
    EquipmentFilter typeNode;
    typeNode.typePath = QStringLiteral("\\\\金属切削机床");
    EquipmentFilter deptNode;
    deptNode.deptPath = QStringLiteral("\\\\生产部\\机加工车间");
    EquipmentFilter nameSorted;
    nameSorted.sortKeys = {{QStringLiteral("F_name"), false}};
    EquipmentFilter stateSorted;
    stateSorted.sortKeys = {{QStringLiteral("F_useStatus"), true}};
    EquipmentFilter idle;
    idle.listValue = QStringLiteral("闲置");
    // The filter is taken by value, so sortedBy replaces only its sort keys with the single column
    // and keeps its other conditions.
    const auto sortedBy = [](EquipmentFilter f, const QString& column, bool descending = false) {
        f.sortKeys = {{column, descending}};
        return f;
    };

    const QList<Scenario> scenarios{
        {QStringLiteral("default list (in use, by number)"), normal, 0},
        {QStringLiteral("number begins with \"SB2019\""),
         search(QStringLiteral("设备编号"), QStringLiteral("SB2019")), 100},
        {QStringLiteral("number begins with \"SB2019-00012\""),
         search(QStringLiteral("设备编号"), QStringLiteral("SB2019-00012")), 100},
        {QStringLiteral("number begins with \"S\" (first keystroke)"),
         search(QStringLiteral("设备编号"), QStringLiteral("S")), 0},
        {QStringLiteral("name contains \"车床\""), search(QStringLiteral("设备名称"), QStringLiteral("车床")),
         300},
        {QStringLiteral("name contains \"龙门加工中心\""),
         search(QStringLiteral("设备名称"), QStringLiteral("龙门加工中心")), 300},
        {QStringLiteral("name contains \"无此设备\" (no match)"),
         search(QStringLiteral("设备名称"), QStringLiteral("无此设备")), 300},
        {QStringLiteral("maker contains \"精密\""),
         search(QStringLiteral("制造厂家"), QStringLiteral("精密")), 300},
        {QStringLiteral("type node \\\\金属切削机床 (level 1)"), typeNode, 100},
        {QStringLiteral("department node \\\\生产部\\机加工车间 (level 2)"), deptNode, 100},
        {QStringLiteral("包含已停用 (all items)"), retired, 0},
        {QStringLiteral("state 闲置 (value list)"), idle, 0},
        {QStringLiteral("sorted by name (title click)"), nameSorted, 0},
        {QStringLiteral("sorted by state, descending (title click)"), stateSorted, 0},
        {QStringLiteral("sorted by type (title click)"), sortedBy(normal, QStringLiteral("F_type")), 0},
        {QStringLiteral("sorted by maker (no list index)"), sortedBy(normal, QStringLiteral("F_factory")), 0},
        {QStringLiteral("number begins with \"SB2019\", sorted by name"),
         sortedBy(search(QStringLiteral("设备编号"), QStringLiteral("SB2019")), QStringLiteral("F_name")),
         100},
        {QStringLiteral("name contains \"车床\", sorted by name"),
         sortedBy(search(QStringLiteral("设备名称"), QStringLiteral("车床")), QStringLiteral("F_name")), 300},
        {QStringLiteral("type node \\\\金属切削机床, sorted by name"),
         sortedBy(typeNode, QStringLiteral("F_name")), 100},
        {QStringLiteral("department node \\\\生产部\\机加工车间, sorted by name descending"),
         sortedBy(deptNode, QStringLiteral("F_name"), true), 100},
    };

    model.setFilter(normal);
    model.waitUntilLoaded();
    // The register's total item count from a pager without a filter; choosePlan and the range of
    // drawn IDs both use it.
    const qint64 tableRows = KeysetPager(EquipmentListModel::description(), {}, {}).tableSize(db).value_or(0);
    const QStringList usualSums{QStringLiteral("F_OriginValue"), QStringLiteral("F_amount"),
                                QStringLiteral("F_totalprice")};
    for (const Scenario& s : scenarios) {
        // `other` is `retired` only for the scenario equal to the default filter, so the switch
        // before each timed run always changes the filter.
        const EquipmentFilter& other = s.filter == normal ? retired : normal;
        QString cells;
        int rows = 0;
        double worst = 0;
        // Each scenario runs twice, first with the three usual sum columns and then with every
        // summable column of the list description, and `cells` gathers both groups of cells.
        for (const QStringList& sums : {usualSums, EquipmentListModel::description().summableColumns()}) {
            model.setSumColumns(sums);
            // Waiting after setSumColumns keeps any reload it starts out of the timed switch.
            model.waitUntilLoaded();
            const double ms = timeFilter(model, s.filter, other, options.runs);
            rows = model.rowCount();
            // Forty rows are taken as one screen: it counts as loaded when the last of them that
            // exists has a record (row 24 when 25 rows match), and an empty result always counts
            // as loaded.
            const bool screenLoaded = rows == 0 || !model.record(std::min(rows, 40) - 1).isEmpty();
            KeysetPager pager(EquipmentListModel::description(), EquipmentQuery::statement(s.filter),
                              model.sortKeys(), EquipmentQuery::orderBounds(s.filter, model.sortColumn()));
            pager.setSummedColumns(sums);
            // choosePlan gets the row count just observed and the table size, and the page
            // statements are added only when there is a page to fetch.
            pager.choosePlan(rows, tableRows);
            QList<SqlStatement> statements{pager.totalsStatement()};
            if (rows > 0)
                statements << pager.pageStatements({}, EquipmentListModel::PageSize);
            const double shell = shellMs(file, statements, options.runs);
            // The ratio is first screen over shell time, 0 when the shell measurement failed; 120
            // ms against 40 ms gives 3.00.
            cells += QStringLiteral(" %1%2 | %3 | %4 |")
                         .arg(ms, 0, 'f', 1)
                         .arg(screenLoaded ? QString() : QStringLiteral(" (screen not loaded!)"))
                         .arg(shell, 0, 'f', 1)
                         .arg(shell > 0 ? ms / shell : 0, 0, 'f', 2);
            // `worst` keeps the slower of the two sum sets, which is what the mark judges.
            worst = std::max(worst, ms);
        }
        out << "| " << s.label << " | " << rows << " |" << cells << " "
            << (s.targetMs > 0 ? QStringLiteral("≤ %1 ms %2")
                                     .arg(s.targetMs)
                                     .arg(large ? mark(worst, s.targetMs) : QString())
                               : QString())
            << " |\n";
        out.flush();
    }
    // The drawn inputs run with the three usual sums, and all summable columns are restored
    // afterwards for scrolling.
    model.setSumColumns(usualSums);
    model.waitUntilLoaded();
    runDrawnInputs(db, model, tableRows, options.runs, large);
    model.setSumColumns(EquipmentListModel::description().summableColumns());

    // Scrolling and locating in the default list.
    model.setFilter(normal);
    model.waitUntilLoaded();
    const int rows = model.rowCount();
    // The middle row, then one page after it and one page before it, time fetches far from the
    // first page that setFilter loaded.
    const double middle = timeRow(model, rows / 2);
    const double next = timeRow(model, rows / 2 + EquipmentListModel::PageSize);
    const double back = timeRow(model, rows / 2 - EquipmentListModel::PageSize);
    // The middle row's F_ID comes from its loaded record and is looked up again with rowOfId; the
    // table marks WRONG ROW when the row returned differs.
    const qint64 id = model.record(rows / 2).value(QStringLiteral("F_ID")).toLongLong();
    QElapsedTimer locate;
    locate.start();
    const int found = model.rowOfId(id);
    const double locateMs = elapsedMs(locate);
    QElapsedTimer scroll;
    scroll.start();
    // Reads rows 0, PageSize, 2 * PageSize and so on for 250 steps from the top; the total time
    // divided by 250 gives the time per page.
    const int pages = 250;
    for (int p = 0; p < pages; ++p)
        timeRow(model, p * EquipmentListModel::PageSize);
    const double perPage = elapsedMs(scroll) / pages;
    // VmHWM never falls, so this peak covers all loading in this process, including earlier sizes
    // run before this one.
    const auto [peak, resident] = residentMemory();

    out << "\n| default list, " << rows << " rows | ms |\n|---|---:|\n"
        << "| jump to the middle (row " << rows / 2 << ") | " << QString::number(middle, 'f', 1) << " |\n"
        << "| then the page after it | " << QString::number(next, 'f', 1) << " |\n"
        << "| then the page before it | " << QString::number(back, 'f', 1) << " |\n"
        << "| rowOfId of the middle row" << (found == rows / 2 ? "" : " (WRONG ROW!)") << " | "
        << QString::number(locateMs, 'f', 1) << " |\n"
        << "| scrolling page by page from the top, per page of " << EquipmentListModel::PageSize << " rows | "
        << QString::number(perPage, 'f', 2) << " |\n\n"
        << "Memory of the benchmark process: peak " << QString::number(peak, 'f', 0) << " MB, now "
        << QString::number(resident, 'f', 0) << " MB"
        << (large && peak > 0 ? QStringLiteral(" (target ≤ 300 MB: %1)").arg(mark(peak, 300)) : QString())
        << "\n";
    out.flush();
}

} // namespace

// Parses flag and value pairs, then runs each size in order; trsets is looked for at
// ../src/app/trsets next to this binary unless --trsets gives a path.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    options.trsets =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/app/trsets"));
    const QStringList args = app.arguments();
    // Arguments are read in pairs, so a trailing flag without a value is ignored; an unknown flag
    // or a bad --server address ends the run with exit code 2.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args.at(i);
        const QString& value = args.at(i + 1);
        if (key == QStringLiteral("--sizes")) {
            options.sizes.clear();
            for (const QString& n : value.split(QLatin1Char(',')))
                options.sizes << n.toInt();
        } else if (key == QStringLiteral("--trsets")) {
            options.trsets = value;
        } else if (key == QStringLiteral("--work")) {
            options.work = value;
        } else if (key == QStringLiteral("--runs")) {
            options.runs = std::max(1, value.toInt());
        } else if (key == QStringLiteral("--server")) {
            QString error;
            options.server = DatabaseAddress::parseServer(value, &error);
            if (!options.server.isValid()) {
                out << "--server: " << error << "\n";
                return 2;
            }
        } else {
            out << "unknown option " << key << "\n";
            return 2;
        }
    }
    // The temporary directory exists even with --work and is removed when main returns, together
    // with any SQLite registers made in it.
    QTemporaryDir temporary;
    const QString workDir = options.work.isEmpty() ? temporary.path() : options.work;
    QDir().mkpath(workDir);
    const bool server = options.server.isValid();
    out << "# Equipment list benchmark" << (server ? " on a PostgreSQL server" : "") << "\n\nMedian of "
        << options.runs
        << " runs. First screen: wall-clock milliseconds from setFilter() to the landed rebuild (count, sums "
           "and the first page of "
        << EquipmentListModel::PageSize << " rows). "
        << (server ? "psql: the same statements in psql (\\timing)"
                   : "sqlite3: the same statements in the "
                     "sqlite3 shell (.timer, real)")
        << ". Ratio: first screen / shell. \"ok\" and \"OVER\" judge the slower of the two sum sets against "
           "the target.\n";
    for (const int items : options.sizes) {
        runSize(options, workDir, items);
        // Server databases are dropped after each size unless --work asks to keep them.
        if (server && options.work.isEmpty())
            dropServerDatabase(options, items);
    }
    return 0;
}

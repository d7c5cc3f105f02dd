// Export speed, two ways:
//   bench_export                 writes a generated grid of 100,000 rows and 30 columns to an .xlsx
//                                file and prints the seconds it took;
//   bench_export DATABASE        exports the equipment list of a register file (items in use, by
//                                number, the designed "setmain" columns with the display formats of the
//                                register's settings) as `trsets export setmain` does, and then feeds the
//                                same workbook library straight from SQLite with the same statement,
//                                columns and cell formats (the floor), each in a process of its own;
//                                prints rows, wall and processor time, peak memory and the ratio.

#include "app/Session.h"
#include "db/Database.h"
#include "equipment/EquipmentFilter.h"
#include "equipment/EquipmentQuery.h"
#include "grid/DisplayFormats.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridRoles.h"
#include "grid/GridSheetWriter.h"
#include "grid/ListExport.h"
#include "grid/SheetNumberFormat.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>

namespace {

// Runs in one of three modes chosen by the arguments. Without a database it times GridSheetWriter
// on a generated grid of 100,000 rows by 30 columns. With a database path the parent starts itself
// twice, as --program and then as --direct, each child writing its own .xlsx into a temporary
// folder: the first exports through ListExport with the layout and display formats from the
// register's settings, the second writes the same statement's rows with the SQLite library and
// libxlsxwriter in constant-memory mode. Each child prints one line, and the parent parses the
// wall and processor seconds from those lines and prints their ratios; separate processes keep
// each mode's peak memory its own.
constexpr int Rows = 100000;
constexpr int Columns = 30;

// Values made up on the fly, so that only the export is measured: every third column a number,
// every fifth a date, the rest text.
class GeneratedModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }

    // Answers the display and edit roles only. Columns 0, 3, 6 and so on are numbers (row 4,
    // column 3 gives 8.0), and columns 5, 10, 20 and 25 are dates, with 1900-08-14 every seventh
    // row and otherwise an unpadded day such as 2024-05-3 for row 30.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const int row = index.row();
        const int column = index.column();
        if (column % 3 == 0)
            return row * 1.25 + column;
        if (column % 5 == 0)
            return row % 7 == 0 ? QStringLiteral("1900-08-14")
                                : QStringLiteral("2024-05-%1").arg(row % 28 + 1);
        return QStringLiteral("设备%1-%2").arg(row).arg(column);
    }

    // The header's field name F_cN matches the field of each GridColumn that generatedGrid builds,
    // and the same text is used for display.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && (role == GridRoles::FieldNameRole || role == Qt::DisplayRole))
            return QStringLiteral("F_c%1").arg(section);
        return {};
    }
};

// Builds 30 column definitions, giving every third (the number columns) a currency display format,
// and times only writer.write; the file lives in a temporary directory removed on return.
int generatedGrid() {
    GeneratedModel model;
    GridColumns columns;
    for (int i = 0; i < Columns; ++i) {
        GridColumn column;
        column.field = QStringLiteral("F_c%1").arg(i);
        column.caption = QStringLiteral("第%1列").arg(i + 1);
        if (i % 3 == 0)
            column.displayFormat = QStringLiteral("￥,0.00##;-￥,0.00##");
        columns.append(column);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    GridSheetWriter writer(model, columns);
    QElapsedTimer timer;
    timer.start();
    const bool written = writer.write(path, QStringLiteral("设备管理资料"));
    const double seconds = timer.elapsed() / 1000.0;
    if (!written) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(writer.errorText()));
        return 1;
    }
    // The file size is divided by 1048576, so 5242880 bytes prints as 5.0 MB.
    std::printf("export of %d rows x %d columns: %.2f s (%.1f MB)\n", Rows, Columns, seconds,
                QFileInfo(path).size() / 1048576.0);
    return 0;
}

// Peak resident size (VmHWM) in MB, or -1 when the file or the field is missing; read after the
// export, it covers the whole process up to that point.
double peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    const QRegularExpressionMatch m = hwm.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}

// User plus system processor time of this process in seconds, combining seconds and microseconds:
// 1 s 600000 µs user and 0 s 500000 µs system give 2.1 s. Callers subtract an earlier reading.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The columns the command line exports: the designed layout with the settings' display formats.
GridColumns listColumns(Database& db) {
    QStringList settings;
    // Every settings value is read in F_ID order into the session, which then chooses the display
    // formats for the designed setmain layout.
    QSqlQuery rows = db.run(QStringLiteral("select F_Value from KeyValue order by F_ID"));
    while (rows.next())
        settings << rows.value(0).toString();
    Session session;
    session.setSettings(settings);
    return applyDisplayFormats(GridLayoutCatalog::designed(QStringLiteral("setmain")), session);
}

// The default filter ordered by F_code, then F_ID; both modes use it, so they read the same rows
// in the same order.
SqlStatement listStatement() {
    return EquipmentQuery::ordered(EquipmentQuery::statement(EquipmentFilter{}),
                                   QStringLiteral("F_code, F_ID"));
}

// The program's export; prints one line.
int exportThroughProgram(const QString& database, const QString& path) {
    Database db;
    if (!db.open(database)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
        return 1;
    }
    const GridColumns columns = listColumns(db);
    const SqlStatement list = EquipmentQuery::statement(EquipmentFilter{});
    QElapsedTimer timer;
    timer.start();
    // The columns are resolved before the timers start, so both modes time only from the statement
    // to the finished file.
    const double cpu = processorSeconds();
    // The exporter also gets a counting statement built from the unordered list.
    ListExport exporter(db, listStatement(), EquipmentQuery::counting(list), columns);
    if (!exporter.write(path, QStringLiteral("设备管理资料"))) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(exporter.errorText()));
        return 1;
    }
    std::printf("program      %d rows: %.2f s (cpu %.2f s), peak memory %.0f MB, %.1f MB\n",
                exporter.rowsWritten(), timer.elapsed() / 1000.0, processorSeconds() - cpu, peakMemory(),
                QFileInfo(path).size() / 1048576.0);
    return 0;
}

// The same rows, columns and cell formats fed to the workbook library straight from SQLite: numbers as
// numbers, texts as texts, nulls, empty texts and the no-date value left out.
int exportDirectly(const QString& database, const QString& path) {
    GridColumns columns;
    {
        Database db;
        if (!db.open(database))
            return 1;
        columns = listColumns(db);
    }
    QElapsedTimer timer;
    timer.start();
    const double cpu = processorSeconds();
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return 1;
    const SqlStatement statement = listStatement();
    sqlite3_stmt* rows = nullptr;
    const QByteArray text = statement.text.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &rows, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(handle));
        return 1;
    }
    QList<QByteArray> parameters;
    // String parameters are kept as UTF-8 in `parameters` so their bytes outlive the step loop,
    // which SQLITE_STATIC requires; every other parameter is bound as a 64-bit integer.
    for (int i = 0; i < statement.params.size(); ++i) {
        const QVariant& value = statement.params.at(i);
        if (value.typeId() == QMetaType::QString) {
            parameters << value.toString().toUtf8();
            sqlite3_bind_text(rows, i + 1, parameters.last().constData(), int(parameters.last().size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(rows, i + 1, value.toLongLong());
        }
    }
    // `source` maps each layout column to a result column by case-insensitive name, with -1 for
    // hidden columns and for fields the statement lacks; a name that appears twice takes the last
    // match.
    QList<int> source;
    for (const GridColumn& column : columns) {
        int found = -1;
        for (int c = 0; c < sqlite3_column_count(rows); ++c) {
            if (column.visible && column.field.compare(QString::fromUtf8(sqlite3_column_name(rows, c)),
                                                       Qt::CaseInsensitive) == 0)
                found = c;
        }
        source << found;
    }
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row once a later row starts, so cells
    // must come in row order, as the step loop writes them.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "设备管理资料");
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    QList<lxw_format*> formats;
    for (int i = 0; i < columns.size(); ++i) {
        lxw_format* format = workbook_add_format(workbook);
        const QString numberFormat = SheetNumberFormat::fromDisplayFormat(columns.at(i).displayFormat);
        // A text display format takes the built-in number format index 49, and any other format is
        // passed as its format string.
        if (numberFormat == SheetNumberFormat::textFormat())
            format_set_num_format_index(format, 49);
        else
            format_set_num_format(format, numberFormat.toUtf8().constData());
        formats << format;
        if (source.at(i) >= 0) {
            // Only columns found in the result get a width, a default format and a header; a width
            // of 140 becomes 20 after division by 7.
            worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), columns.at(i).width / 7.0, format);
            worksheet_write_string(sheet, 0, lxw_col_t(i), columns.at(i).caption.toUtf8().constData(),
                                   header);
        }
    }
    // Row 0 holds the headers, so data rows start at 1 and the final value of `row` equals the
    // number of data rows written.
    lxw_row_t row = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        ++row;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = source.at(i);
            if (c < 0)
                continue;
            // Integers are written as doubles; nulls and blobs fall to the default case and leave
            // their cells empty.
            switch (sqlite3_column_type(rows, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                worksheet_write_number(sheet, row, lxw_col_t(i), sqlite3_column_double(rows, c),
                                       formats.at(i));
                break;
            case SQLITE_TEXT: {
                const char* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, c));
                if (value[0] != '\0' && std::strcmp(value, "1900-08-14") != 0)
                    worksheet_write_string(sheet, row, lxw_col_t(i), value, formats.at(i));
                break;
            }
            default:
                break;
            }
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(handle);
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return 1;
    std::printf("direct feed  %u rows: %.2f s (cpu %.2f s), peak memory %.0f MB, %.1f MB\n", row,
                timer.elapsed() / 1000.0, processorSeconds() - cpu, peakMemory(),
                QFileInfo(path).size() / 1048576.0);
    return 0;
}

// Runs this program in the mode and returns its line's wall and processor seconds.
bool runMode(const QString& mode, const QString& database, const QString& path, double& wall, double& cpu) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {mode, database, path});
    // A child that fails or exits non-zero has its error output passed on, and the comparison
    // stops there.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s", process.readAllStandardError().constData());
        return false;
    }
    const QString line = QString::fromUtf8(process.readAllStandardOutput());
    std::printf("%s", qPrintable(line));
    // Both modes print ': W s (cpu C s)', and this pattern takes the wall and processor seconds
    // from that part of the line.
    static const QRegularExpression times(QStringLiteral(": ([0-9.]+) s \\(cpu ([0-9.]+) s\\)"));
    const QRegularExpressionMatch m = times.match(line);
    wall = m.captured(1).toDouble();
    cpu = m.captured(2).toDouble();
    // Without a match, captured() returns empty text, so wall and cpu become 0 and false is
    // returned even though the child succeeded.
    return m.hasMatch();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // --program and --direct, each with a database and an output path, run a single mode in this
    // process; runMode starts the children this way.
    if (args.size() == 4 && args.at(1) == QStringLiteral("--program"))
        return exportThroughProgram(args.at(2), args.at(3));
    if (args.size() == 4 && args.at(1) == QStringLiteral("--direct"))
        return exportDirectly(args.at(2), args.at(3));
    // With no arguments the generated grid is timed; any other argument count compares the two
    // modes on args.at(1).
    if (args.size() < 2)
        return generatedGrid();
    QTemporaryDir dir;
    double programWall = 0, programCpu = 0, directWall = 0, directCpu = 0;
    if (!runMode(QStringLiteral("--program"), args.at(1), dir.filePath(QStringLiteral("program.xlsx")),
                 programWall, programCpu) ||
        !runMode(QStringLiteral("--direct"), args.at(1), dir.filePath(QStringLiteral("direct.xlsx")),
                 directWall, directCpu))
        return 1;
    // A ratio above 1 means the program's export took longer than the direct feed.
    std::printf("ratio program / direct feed: wall %.2f, cpu %.2f\n", programWall / directWall,
                programCpu / directCpu);
    return 0;
}

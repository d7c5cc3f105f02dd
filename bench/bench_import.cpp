// Imports 100,000 equipment rows of 34 mapped columns into a new register, from an .xlsx workbook
// (written by the program's own spreadsheet writer) and from a CSV text, each in a process of its own,
// and prints the wall time of each phase (reading the file, building the checked preview, writing in
// one transaction) and the process's peak memory; then the sqlite3 shell's .import of the same CSV
// into a table of its own, as the floor.
//   bench_import [ROWS [FOLDER]]
//   bench_import --file FILE     imports any .xlsx, .xls or CSV file into a new register, timed alike
// With a FOLDER the files and registers are made there and kept (for a profiler: bench_import --import
// FOLDER/import.csv FOLDER/csv ROWS imports once more, into a register that must be new).

#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseCreator.h"
#include "grid/GridRoles.h"
#include "grid/GridSheetWriter.h"
#include "import/EquipmentImport.h"
#include "import/ImportMapping.h"
#include "import/ImportPreviewModel.h"
#include "import/ImportRegisterLookup.h"
#include "import/SpreadsheetReader.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include <sys/resource.h>

namespace {

// The peak resident memory of this process in MB (-1 where the system does not tell).
double peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    const QRegularExpressionMatch m = hwm.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}

// The processor time this process has used, in seconds (user and system): the machine may be shared,
// so the wall time alone can mislead.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The value of a row in a mapping column, as a spreadsheet of a real register holds it: numbers for
// number columns, dates for date columns, texts of a typical length for the others.
QVariant valueOf(const ColumnDef& column, int row) {
    switch (column.type) {
    case ColumnType::Double:
        return (row % 997) * 12.5 + 0.25;
    case ColumnType::Date:
        return QDate(2000, 1, 1).addDays(row % 9000);
    default:
        if (column.name == QStringLiteral("F_code"))
            return QStringLiteral("SB-%1").arg(row, 7, 10, QLatin1Char('0'));
        return QStringLiteral("%1 %2").arg(column.name.mid(2), QString::number(row % 5000));
    }
}

class GeneratedRows : public QAbstractTableModel {
public:
    GeneratedRows(const ImportMapping& mapping, int rows) : m_mapping(mapping), m_rows(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_mapping.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return valueOf(m_mapping.at(index.column()).target, index.row());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && (role == GridRoles::FieldNameRole || role == Qt::DisplayRole))
            return m_mapping.at(section).target.name;
        return {};
    }

private:
    const ImportMapping& m_mapping;
    int m_rows;
};

bool writeFiles(const ImportMapping& mapping, int rows, const QString& xlsx, const QString& csv) {
    GeneratedRows model(mapping, rows);
    GridColumns columns;
    for (const ImportMapping::Column& c : mapping.columns()) {
        GridColumn column;
        column.field = c.target.name;
        column.caption = c.heading;
        if (c.target.type == ColumnType::Date)
            column.displayFormat = QStringLiteral("yyyy-mm-dd");
        columns.append(column);
    }
    GridSheetWriter writer(model, columns);
    if (!writer.write(xlsx, QStringLiteral("设备")))
        return false;
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    QStringList headings;
    for (const ImportMapping::Column& c : mapping.columns())
        headings << c.heading;
    out << headings.join(QLatin1Char(',')) << '\n';
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (const ImportMapping::Column& c : mapping.columns()) {
            const QVariant v = valueOf(c.target, r);
            cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        out << cells.join(QLatin1Char(',')) << '\n';
    }
    return true;
}

// Imports the file into the register in the folder (expecting that many rows, unless -1); prints one
// line.
int importFile(const QString& file, const QString& folder, int expectedRows) {
    Database db;
    if (!db.open(ProgramFolder::databaseFileIn(folder))) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
        return 1;
    }
    QElapsedTimer total;
    total.start();
    QElapsedTimer phase;
    phase.start();
    double cpu = processorSeconds();
    const double cpuStart = cpu;
    // Wall and processor seconds of the phase just ended.
    const auto lap = [&phase, &cpu] {
        const double now = processorSeconds();
        const QString text = QStringLiteral("%1 s (cpu %2 s)")
                                 .arg(phase.restart() / 1000.0, 0, 'f', 2)
                                 .arg(now - cpu, 0, 'f', 2);
        cpu = now;
        return text;
    };
    const std::unique_ptr<SpreadsheetReader> reader = SpreadsheetReader::open(file);
    Sheet sheet;
    if (!reader || !reader->read(reader->sheetNames().value(0), sheet))
        return 1;
    const QString read = lap();
    std::optional<ImportMapping> mapping = ImportMapping::load(db, QStringLiteral("sets"), nullptr);
    mapping->matchTo(sheet.headings);
    ImportRegisterLookup lookup(db);
    ImportPreviewModel preview(lookup);
    if (!preview.build(sheet, *mapping) || preview.hasBlockingProblems()) {
        std::fprintf(stderr, "preview refused\n");
        return 1;
    }
    const QString built = lap();
    EquipmentImport import(db, QDate::currentDate());
    if (!import.write(preview) || (expectedRows >= 0 && import.rowsWritten() != expectedRows)) {
        std::fprintf(stderr, "import failed: %d rows written: %s\n", import.rowsWritten(),
                     qPrintable(import.errorText()));
        return 1;
    }
    const QString written = lap();
    std::printf("%-5s %d rows x %d columns: read %s, preview %s, write %s; total %.2f s (cpu %.2f s), "
                "peak memory %.0f MB\n",
                qPrintable(QFileInfo(file).suffix()), import.rowsWritten(), int(sheet.headings.size()),
                qPrintable(read), qPrintable(built), qPrintable(written), total.elapsed() / 1000.0,
                processorSeconds() - cpuStart, peakMemory());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QStringLiteral("--import"))
        return importFile(args.at(2), args.at(3), args.at(4).toInt());
    if (args.size() == 3 && args.at(1) == QStringLiteral("--file")) {
        QTemporaryDir dir;
        QString error;
        if (!DatabaseCreator::create(ProgramFolder::databaseFileIn(dir.path()), ProgramFolder(dir.path()),
                                     &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return importFile(args.at(2), dir.path(), -1);
    }
    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;

    QTemporaryDir temporary;
    const QDir dir(args.size() > 2 ? args.at(2) : temporary.path());
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return 1;
    const QString xlsx = dir.filePath(QStringLiteral("import.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("import.csv"));
    QString error;
    {
        const QString folder = dir.filePath(QStringLiteral("files"));
        QDir().mkpath(folder);
        const QString database = ProgramFolder::databaseFileIn(folder);
        Database db;
        std::optional<ImportMapping> mapping;
        if (!DatabaseCreator::create(database, ProgramFolder(dir.path()), &error) || !db.open(database) ||
            !(mapping = ImportMapping::load(db, QStringLiteral("sets"), &error)) ||
            !writeFiles(*mapping, rows, xlsx, csv)) {
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("files: .xlsx %.1f MB, .csv %.1f MB, %d mapped columns\n",
                    QFileInfo(xlsx).size() / 1048576.0, QFileInfo(csv).size() / 1048576.0, mapping->size());
    }
    for (const QString& file : {xlsx, csv}) {
        const QString folder = dir.filePath(QFileInfo(file).suffix());
        QDir().mkpath(folder);
        if (!DatabaseCreator::create(ProgramFolder::databaseFileIn(folder), ProgramFolder(dir.path()),
                                     &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::fflush(stdout);
        if (QProcess::execute(app.applicationFilePath(),
                              {QStringLiteral("--import"), file, folder, QString::number(rows)}) != 0)
            return 1;
    }
    // The floor: the sqlite3 shell reading the same CSV into a new table of its own in one transaction.
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-batch"), dir.filePath(QStringLiteral("floor.db")),
                 QStringLiteral(".import --csv %1 floor").arg(csv)});
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
        std::printf("sqlite3 .import: not available (%s)\n",
                    qPrintable(QString::fromLocal8Bit(shell.readAllStandardError())));
        return 0;
    }
    std::printf("sqlite3 .import of the CSV: %.2f s\n", timer.elapsed() / 1000.0);
    return 0;
}

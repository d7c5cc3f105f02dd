// Prepares the equipment list report (frSetList) for 1,000, 10,000 and 100,000 items and the label
// sheet (frSetBq) for 1,000 items from a demonstration register, paints the first page as the preview
// does and writes the whole report to PDF; prints the seconds, the pages, the PDF's size and the peak
// memory of each case (the process's resident peak, reset before each case). Times are wall-clock
// seconds from the start of the case (first page: prepared and painted); CPU is the process's
// processor time for the whole case, which a busy machine does not inflate.
//
//   bench_report [items]      (default 100000: the register's size and the largest list)

#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseCreator.h"
#include "demo/DemoData.h"
#include "report/PreparedReport.h"
#include "report/ReportEngine.h"
#include "report/ReportPagePainter.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportTemplateReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// The resident peak in MB since the last reset (Linux: VmHWM, reset through clear_refs).
double peakMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

bool runCase(Database& db, const QString& name, int rows, const QString& pdfPath) {
    ReportTemplateReader reader;
    const std::optional<ReportTemplate> report = reader.readFile(QStringLiteral(":/Qr/%1.trt").arg(name));
    if (!report) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.errorText()));
        return false;
    }
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    ReportEngine engine(db);
    engine.setTemplate(*report);
    engine.setFormats(
        ReportValueFormat(QStringLiteral("0.##"), QStringLiteral("￥,0.00"), QStringLiteral("0.00")));
    engine.setVariable(QStringLiteral("CompanyName"), QStringLiteral("演示机械制造有限公司"));
    engine.bind({QStringLiteral("frxMain"),
                 {QStringLiteral("SELECT * FROM SETs ORDER BY F_code, F_ID LIMIT ?"), {rows}},
                 {},
                 {}});
    const std::unique_ptr<PreparedReport> prepared = engine.prepare();
    if (!prepared) {
        std::fprintf(stderr, "%s\n", qPrintable(engine.errorText()));
        return false;
    }
    const double prepareSeconds = timer.elapsed() / 1000.0;
    // The first page as the preview paints it at page width on a 1,280-pixel wide window.
    QImage screen(1240, 1754, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        ReportPagePainter::paint(painter, prepared->page(0), prepared->pageCount(),
                                 1240 / prepared->paperSize().width());
    }
    const double firstPageSeconds = timer.elapsed() / 1000.0;
    ReportPdfWriter writer;
    if (!writer.write(*prepared, pdfPath, SafeFileTarget::Existing::Replace)) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorText()));
        return false;
    }
    const double pdfSeconds = timer.elapsed() / 1000.0;
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double kb = QFileInfo(pdfPath).size() / 1024.0;
    std::printf("%-10s %7d rows %5d pages  first page %6.2f s (prepared %6.2f s)  PDF %6.2f s  %8.0f KB "
                "(%5.1f KB/page)  CPU %6.2f s  peak %6.1f MB\n",
                qPrintable(name), rows, prepared->pageCount(), firstPageSeconds, prepareSeconds, pdfSeconds,
                kb, kb / prepared->pageCount(), cpuSeconds, peakMb());
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int items = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trSETs.db"));
    QString error;
    QElapsedTimer timer;
    timer.start();
    if (!DatabaseCreator::create(file, ProgramFolder(dir.path()), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Database db;
    DemoData demo(db);
    if (!db.open(file) || !demo.fill(items)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError() + demo.lastError()));
        return 1;
    }
    std::printf("register of %d demonstration items made in %.1f s\n", items, timer.elapsed() / 1000.0);
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QList<int> sizes{1000, 10000};
    if (items > 10000)
        sizes << items;
    for (int rows : sizes) {
        if (!runCase(db, QStringLiteral("frSetList"), std::min(rows, items), pdf))
            return 1;
    }
    return runCase(db, QStringLiteral("frSetBq"), 1000, pdf) ? 0 : 1;
}

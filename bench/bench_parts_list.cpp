// Measures the parts catalogue's list at scale: for a demo store of 100,000 parts and 1,000,000
// receipts and returns (by default), the time from a changed filter or sort to the first screen of rows
// with the count and the stock sum, for the filters the catalogue window and the parts picker offer.
//
//   bench_parts_list [--parts N] [--movements N] [--runs N]
//
// The store is built in a temporary folder and removed afterwards.

#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseCreator.h"
#include "db/Transaction.h"
#include "demo/DemoParts.h"
#include "parts/PartListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <random>

namespace {

QTextStream out(stdout);

struct Scenario {
    QString label;
    PartListQuery::Filter filter;
    QString sortField; // empty: code order
    Qt::SortOrder order = Qt::AscendingOrder;
};

// The median time in milliseconds from setting the scenario to the first page, count and sum landed.
double firstScreen(Database& db, const Scenario& scenario, int runs, int* rows) {
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        PartListModel model(db);
        model.setSumColumns({QStringLiteral("F_amount")});
        QElapsedTimer timer;
        timer.start();
        model.setFilter(scenario.filter);
        if (!scenario.sortField.isEmpty())
            model.setSort(scenario.sortField, scenario.order);
        if (!model.waitUntilLoaded())
            return -1;
        times << double(timer.nsecsElapsed()) / 1e6;
        *rows = model.rowCount();
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int parts = 100000;
    int movements = 1000000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QStringLiteral("--parts"))
            parts = args.at(i + 1).toInt();
        else if (args.at(i) == QStringLiteral("--movements"))
            movements = args.at(i + 1).toInt();
        else if (args.at(i) == QStringLiteral("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
    }

    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    const QString path = dir.filePath(ProgramFolder::databaseFileName());
    QString error;
    if (!DatabaseCreator::create(path, folder, &error)) {
        out << "cannot create the register: " << error << Qt::endl;
        return 1;
    }
    Database db;
    if (!db.open(path)) {
        out << "cannot open the register" << Qt::endl;
        return 1;
    }
    out << "filling " << parts << " parts and " << movements << " movements..." << Qt::endl;
    {
        Transaction transaction(db);
        std::mt19937_64 random(20261213);
        DemoParts demo(db, random);
        if (!demo.fill(parts, movements) || !transaction.commit()) {
            out << "cannot fill the store: " << demo.lastError() << Qt::endl;
            return 1;
        }
    }

    const QString category =
        db.scalar(QStringLiteral("select F_type from t_goods order by F_ID limit 1")).toString();
    const QString name =
        db.scalar(QStringLiteral("select F_name from t_goods order by F_ID limit 1")).toString();
    QStringList picked;
    QSqlQuery codes = db.run(QStringLiteral("select F_code from t_goods order by F_ID limit 20"));
    while (codes.next())
        picked << codes.value(0).toString();

    const QList<Scenario> scenarios{
        {QStringLiteral("whole catalogue, code order"), {}, {}, Qt::AscendingOrder},
        {QStringLiteral("category ") + category, {category, {}, {}}, {}, Qt::AscendingOrder},
        {QStringLiteral("search ") + name, {{}, name, {}}, {}, Qt::AscendingOrder},
        {QStringLiteral("search matching nothing"),
         {{}, QStringLiteral("无此配件"), {}},
         {},
         Qt::AscendingOrder},
        {QStringLiteral("stock, descending"), {}, QStringLiteral("F_amount"), Qt::DescendingOrder},
        {QStringLiteral("name, ascending"), {}, QStringLiteral("F_name"), Qt::AscendingOrder},
        {QStringLiteral("picker, 20 parts added"), {{}, {}, picked}, {}, Qt::AscendingOrder},
    };
    out << Qt::left << qSetFieldWidth(40) << "scenario" << qSetFieldWidth(10) << "rows"
        << "ms" << qSetFieldWidth(0) << Qt::endl;
    for (const Scenario& scenario : scenarios) {
        int rows = 0;
        const double ms = firstScreen(db, scenario, runs, &rows);
        out << qSetFieldWidth(40) << scenario.label << qSetFieldWidth(10) << rows
            << QString::number(ms, 'f', 1) << qSetFieldWidth(0) << Qt::endl;
    }
    return 0;
}

// Measures the schema upgrade of a register made before the equipment texts had sort keys (version 1)
// at 100,000 and 1,000,000 items: the time Schema::upgrade takes to add the sort-key columns, fill
// them for every item and build their indexes.
//
//   bench_schema_upgrade [--sizes 100000,1000000] [--trsets PATH] [--work DIR]
//
// The registers are made with `trsets demo --items N` (in DIR/items-N, reused when there, as
// bench_equipment_list keeps them); each is copied and turned back into version 1 (the equipment
// table without the sort keys, its version-1 indexes) before the upgrade is timed.

#include "db/Database.h"
#include "db/EquipmentTotalsTable.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

QString demoDatabase(const QString& trsets, const QString& workDir, int items) {
    const QString home = QDir(workDir).filePath(QStringLiteral("items-%1").arg(items));
    const QString file = QDir(home).filePath(QStringLiteral("data/trSETs.db"));
    if (QFileInfo::exists(file))
        return file;
    QProcess demo;
    demo.setProcessChannelMode(QProcess::ForwardedChannels);
    demo.start(trsets, {QStringLiteral("demo"), QStringLiteral("--home"), home, QStringLiteral("--items"),
                        QString::number(items)});
    if (!demo.waitForFinished(-1) || demo.exitCode() != 0)
        return {};
    return file;
}

// Rebuilds the equipment table as version 1 had it: the same rows without the sort-key columns, with
// the indexes that do not hold a sort key.
bool toVersionOne(Database& db) {
    const TableDef& table = *Schema::table(QStringLiteral("SETs"));
    QStringList definitions;
    QStringList names;
    for (const ColumnDef& c : table.columns) {
        definitions << c.name + QLatin1Char(' ') + db.dialect().columnDefinition(c.type, c.length);
        names << c.name;
    }
    Transaction transaction(db);
    bool done =
        EquipmentTotalsTable::drop(db) &&
        db.execute(QStringLiteral("ALTER TABLE SETs RENAME TO SETs_sorted")) &&
        db.execute(QStringLiteral("CREATE TABLE SETs (%1)").arg(definitions.join(QStringLiteral(", ")))) &&
        db.execute(QStringLiteral("INSERT INTO SETs (%1) SELECT %1 FROM SETs_sorted")
                       .arg(names.join(QStringLiteral(", ")))) &&
        db.execute(QStringLiteral("DROP TABLE SETs_sorted"));
    for (const IndexDef& index : Schema::indexes()) {
        if (done && index.table == table.name && !index.columns.contains(QStringLiteral("SortKey")))
            done = db.execute(
                QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, index.table, index.columns));
    }
    return done &&
           db.execute(QStringLiteral("UPDATE %1 SET F_value = '1' WHERE F_key = 'schema_version'")
                          .arg(Schema::metaTable())) &&
           db.execute(
               QStringLiteral("DELETE FROM %1 WHERE F_key = 'sort_key_version'").arg(Schema::metaTable())) &&
           transaction.commit();
}

void runSize(const QString& trsets, const QString& workDir, int items) {
    const QString demo = demoDatabase(trsets, workDir, items);
    if (demo.isEmpty()) {
        out << "could not make the demo database of " << items << " items\n";
        return;
    }
    const QString file = QDir(workDir).filePath(QStringLiteral("upgrade-%1.db").arg(items));
    QFile::remove(file);
    Database db;
    if (!QFile::copy(demo, file) || !db.open(file) || !toVersionOne(db) ||
        !db.execute(QStringLiteral("VACUUM"))) {
        out << "could not prepare a version 1 register of " << items << " items: " << db.lastError() << "\n";
        return;
    }
    const double before = double(QFileInfo(file).size()) / (1024 * 1024);
    QElapsedTimer timer;
    timer.start();
    const bool upgraded = Schema::upgrade(db);
    const double seconds = double(timer.elapsed()) / 1000;
    db.close();
    out << "| " << items << " | " << (upgraded ? QString::number(seconds, 'f', 1) : QStringLiteral("FAILED"))
        << " | " << QString::number(before, 'f', 0) << " | "
        << QString::number(double(QFileInfo(file).size()) / (1024 * 1024), 'f', 0) << " |\n";
    out.flush();
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes{100000, 1000000};
    QString trsets =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/app/trsets"));
    QString work;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args.at(i);
        const QString& value = args.at(i + 1);
        if (key == QStringLiteral("--sizes")) {
            sizes.clear();
            for (const QString& n : value.split(QLatin1Char(',')))
                sizes << n.toInt();
        } else if (key == QStringLiteral("--trsets")) {
            trsets = value;
        } else if (key == QStringLiteral("--work")) {
            work = value;
        } else {
            out << "unknown option " << key << "\n";
            return 2;
        }
    }
    QTemporaryDir temporary;
    const QString workDir = work.isEmpty() ? temporary.path() : work;
    QDir().mkpath(workDir);
    out << "# Schema upgrade to sort keys\n\n| items | upgrade (s) | version 1 file (MB) | upgraded file "
           "(MB) |\n"
        << "|---:|---:|---:|---:|\n";
    for (const int items : sizes)
        runSize(trsets, workDir, items);
    return 0;
}

// Writes a grid of 100,000 rows and 30 columns to an .xlsx file and prints the seconds it took.

#include "grid/GridRoles.h"
#include "grid/GridSheetWriter.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 30;

// Values made up on the fly, so that only the export is measured: every third column a number,
// every fifth a date, the rest text.
class GeneratedModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }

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

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && (role == GridRoles::FieldNameRole || role == Qt::DisplayRole))
            return QStringLiteral("F_c%1").arg(section);
        return {};
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    std::printf("export of %d rows x %d columns: %.2f s (%.1f MB)\n", Rows, Columns, seconds,
                QFileInfo(path).size() / 1048576.0);
    return 0;
}

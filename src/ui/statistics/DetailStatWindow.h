#pragma once

#include "db/RecordSet.h"
#include "db/SqlStatement.h"
#include "report/ReportDataBinding.h"
#include "statistics/DetailStatKind.h"
#include "statistics/DetailStatQuery.h"

#include <QDialog>
#include <QList>

#include <functional>

class CheckedDateEdit;
class DataGrid;
class GridExporter;
class DataModule;
class QAbstractItemModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class RecordSetModel;
class ReportPreview;
class WindowedListModel;

// One detail statistics window of the "统计" menu (changes, maintenance, repairs, accidents, parts
// movements, parts stock), built from its kind's description: filters above a grid with totals,
// the records' parts used below it where the kind has them, a toolbar (查询, navigation, 打印, 设置,
// 导出, 退出) and the row count in the status bar. Nothing is queried until "查询".
//
// The event kinds read their rows through the windowed list (count and sums from SQL, pages off the
// user-interface thread); the parts kinds hold their computed rows.
class DetailStatWindow : public QDialog {
    Q_OBJECT

public:
    DetailStatWindow(DataModule& dataModule, DetailStatKind::Id kind, QWidget* parent = nullptr);
    ~DetailStatWindow() override;

    const DetailStatKind& kind() const { return m_kind; }

    // Called with each exporter before it writes (tests choose its folder and opener).
    std::function<void(GridExporter&)> configureExport;
    // Shows a report's preview and opens the designer; tests look at them instead.
    std::function<void(ReportPreview&)> showPreview;
    std::function<void(const QString& templateName, const QList<ReportDataBinding>& bindings)> showDesigner;

    // "查询": the rows under the filters as set.
    void query();
    void first();
    void prior();
    void next();
    void last();
    // "打印": the preview of the kind's report (its index among the kind's prints) of every row of the
    // result, when there are rows.
    void print(int report = 0);
    // "设置": the designer on the kind's report with the datasets its printing binds (the rows of the
    // filters as set), also before a query.
    void design(int report = 0);
    // "导出": every row of the result to a workbook named after the kind's export title.
    void exportRows();
    // The grid pop-up's "显示字段列表" and "保存当前设置".
    void chooseFields();
    void saveLayout();

    // The filter values as set, in the kind's filter order.
    QList<DetailStatQuery::Value> values() const;
    // The date pickers of a date filter (from, to) and the box of another, by filter index.
    CheckedDateEdit* fromDate(int filter) const;
    CheckedDateEdit* toDate(int filter) const;
    QWidget* textBox(int filter) const;
    void setText(int filter, const QString& text);

    DataGrid* grid() const { return m_grid; }
    DataGrid* detailGrid() const { return m_detailGrid; }
    QAbstractItemModel* model() const;
    int rowCount() const;
    QString statusText() const;
    QAction* action(const QString& text) const;
    // True while a query is being read (the event kinds read off the user-interface thread).
    bool isLoading() const;
    bool waitUntilLoaded(int timeoutMs = 60000);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct FilterControls {
        CheckedDateEdit* from = nullptr;
        CheckedDateEdit* to = nullptr;
        QWidget* box = nullptr;
    };

    QWidget* buildFilters();
    void buildToolbar(QLayout* layout);
    void loadLayouts();
    void applyFormats(DataGrid* grid, const QList<DetailStatKind::Column>& columns);
    void showCount(int count);
    void onFailed();
    void onCurrentRowChanged(int row);
    void updateNavigation();
    void sortByTitle(int column);
    void showGridMenu(DataGrid* grid, const QPoint& at);

    DataModule& m_data;
    const DetailStatKind& m_kind;
    QList<FilterControls> m_filters;
    DataGrid* m_grid;
    DataGrid* m_detailGrid = nullptr;
    WindowedListModel* m_list = nullptr; // event kinds
    RecordSet m_rows;                    // parts kinds
    RecordSetModel* m_rowsModel = nullptr;
    RecordSet m_detail;
    RecordSetModel* m_detailModel = nullptr;
    SqlStatement m_base;      // of the last query
    SqlStatement m_statement; // the same, ordered
    QLabel* m_count;
    QList<QAction*> m_actions;
};

#pragma once

#include "db/RecordSet.h"
#include "db/SqlStatement.h"

#include <QDialog>
#include <QString>

#include <functional>

class CheckedDateEdit;
class DataGrid;
class DataModule;
class PieChartView;
class QCheckBox;
class QListWidget;
class QTabWidget;
class RecordSetModel;
class ReportPreview;

// "设备查询统计分析": the equipment register counted and totalled by type, department, state or user
// over a range of start-of-use dates, as a list with totals and as a pie chart (drawn by the report
// engine's chart painter, as the printed report "设备汇总统计" draws it). Nothing is counted until a
// grouping is clicked, "查询" is pressed or a date changes.
class TfrmCltStatCx : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCltStatCx(DataModule& dataModule, QWidget* parent = nullptr);
    ~TfrmCltStatCx() override;

    // The pie shows at most this many slices, the largest; the rest are one slice "其他".
    static constexpr int MaxSlices = 15;
    static QString chartTitleText() { return QStringLiteral("设备数据分析图"); }

    // Counts by the grouping (0-3, as the list "统计方式" orders them) with the current dates.
    void chooseGrouping(int grouping);
    // "查询": counts with the current grouping (the first when none is chosen).
    void query();
    // "打印" of the filter panel: the preview of the page shown (the chart page prints the report).
    void printShownPage();
    // "打印" beside the pages: the report "设备汇总统计" (the chart and the groups), when there is a
    // result.
    void printChart();

    // Shows the report's preview; tests look at it instead.
    std::function<void(ReportPreview&)> showPreview;

    CheckedDateEdit* fromDate() const { return m_from; }
    CheckedDateEdit* toDate() const { return m_to; }
    QCheckBox* includeRetired() const { return m_retired; }
    QTabWidget* pages() const { return m_pages; }
    DataGrid* grid() const { return m_grid; }
    PieChartView* chart() const { return m_chart; }
    const RecordSet& result() const { return m_result; }

private:
    void buildChart();

    DataModule& m_data;
    RecordSet m_result;
    SqlStatement m_statement; // of the result
    RecordSetModel* m_model;
    QListWidget* m_groupings;
    CheckedDateEdit* m_from;
    CheckedDateEdit* m_to;
    QCheckBox* m_retired;
    QTabWidget* m_pages;
    DataGrid* m_grid;
    PieChartView* m_chart;
};

#pragma once

#include "operators/WorkLogFilter.h"

#include <QDialog>

#include <functional>

class CheckedDateEdit;
class DataGrid;
class DataModule;
class FilledComboBox;
class GridExporter;
class QAction;
class QLabel;
class WorkLogListModel;

// "工作日志管理": the work log by date range, operator (any part of the name) and event type (its
// beginning), ordered by date and time, read through a windowed list; "清除" deletes exactly the rows
// listed, "打印" previews them as "工作日志列表" and "导出" writes them to a spreadsheet.
class TfrmRZlistGL : public QDialog {
    Q_OBJECT

public:
    static constexpr auto layoutName = "rzlistgl";

    explicit TfrmRZlistGL(DataModule& dataModule, QWidget* parent = nullptr);
    ~TfrmRZlistGL() override;

    CheckedDateEdit* fromDate() const { return m_from; }
    CheckedDateEdit* toDate() const { return m_to; }
    FilledComboBox* operatorBox() const { return m_operator; }
    FilledComboBox* typeBox() const { return m_type; }
    DataGrid* grid() const { return m_grid; }
    WorkLogListModel* model() const { return m_model; }
    QString countText() const;
    QAction* action(const QString& caption) const;

    // The window's commands, as its buttons run them.
    void query();
    bool clear();
    void printPreview();
    void exportList();
    void saveLayout();

    // For tests: prepares the exporter before it runs (its folder, its opener).
    std::function<void(GridExporter&)> configureExport;

private:
    WorkLogFilter currentFilter() const;
    void updateCount();

    DataModule& m_data;
    CheckedDateEdit* m_from;
    CheckedDateEdit* m_to;
    FilledComboBox* m_operator;
    FilledComboBox* m_type;
    DataGrid* m_grid;
    WorkLogListModel* m_model;
    QLabel* m_count;
    QList<QAction*> m_actions;
    // The filter and the largest key of the rows listed, for "清除".
    WorkLogFilter m_listed;
    qint64 m_lastKey = 0;
};

#pragma once

#include <QObject>

#include <functional>

class CommandRegistry;
class DataModule;
class EquipmentBrowser;
class ReportPreview;
class QWidget;

// The equipment list's report commands: the report manager (报表设计) and the nine reports from
// 设备档案列表 to 设备入库单, each governed by its right. A report prints the list as it is filtered
// (forms the current item); an empty list prints nothing; a template that cannot be read or a failed
// reading is shown and the main window stays as it was. The report manager designs the nine reports
// with the datasets they print bound, also while the list is empty.
class EquipmentReportCommands : public QObject {
    Q_OBJECT

public:
    EquipmentReportCommands(DataModule& dataModule, CommandRegistry& commands, EquipmentBrowser& browser,
                            QWidget* window);

    // The report of the nine (0 = 设备档案列表, ... 8 = 设备入库单).
    void preview(int report);
    void design(int report);
    void openReportManager();

    // Shows the preview; tests look at it instead of showing it.
    std::function<void(ReportPreview&)> showPreview;

private:
    DataModule& m_data;
    EquipmentBrowser& m_browser;
    QWidget* m_window;
};

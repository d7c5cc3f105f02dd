#pragma once

#include "common/EditMode.h"
#include "equipment/EquipmentStore.h"

#include <QObject>
#include <QString>

#include <functional>

class CommandRegistry;
class DataModule;
class EquipmentBrowser;
class GridExporter;
class QWidget;

// The commands of the equipment list, registered with the rights that govern them: add, copy,
// modify and delete an item, sort, choose the fields, save the grid layout, export, the pop-up menu's
// batch change of type or department, the spreadsheet import and the removal of empty imported rows. The
// commands ask the operator; the equipment store only writes.
class EquipmentCommands : public QObject {
    Q_OBJECT

public:
    EquipmentCommands(DataModule& dataModule, CommandRegistry& commands, EquipmentBrowser& browser,
                      QWidget* window);

    void deleteCurrentItem();
    void clearImportedEmptyRows();
    // Runs the import wizard for the equipment register and shows the new rows.
    void importEquipment();
    void changeSelectedPaths(EquipmentStore::PathColumn column);
    void openEditForm(EditMode mode);
    void sortList();
    void chooseFields();
    void saveGridLayout();
    void exportList();

    // The path chooser of the batch change; tests answer instead of the dialog.
    std::function<QString(const QString& title)> askPath;
    // Adjusts the exporter of "导出" (folder, opener) before it runs; tests use it.
    std::function<void(GridExporter&)> configureExport;

private:
    QString choosePath(const QString& title);

    DataModule& m_data;
    EquipmentBrowser& m_browser;
    QWidget* m_window;
};

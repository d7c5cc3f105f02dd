#pragma once

#include "db/RecordCursor.h"
#include "db/RecordSet.h"
#include "db/SqlStatement.h"
#include "events/EventFilter.h"
#include "report/ReportDataBinding.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include <functional>
#include <memory>

class CheckedDateEdit;
class DataGrid;
class DataModule;
class EventListModel;
class EventValueListModel;
class GridExporter;
class PartsUsedList;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RecordSetModel;
class ReportPreview;

// The manager window of one event kind ("设备维修记录管理", ...): the events of every item in use, chosen
// by a date range, a text filter and a value list, in a windowed list (EventListModel) with the count
// and the footer sums from SQL; for maintenance and repairs the parts of the current record below. From
// it the operator adds, modifies and deletes events (the kind's edit dialog in its manager variant),
// approves changes, prints the list through the kind's report templates and exports it. The kind's
// description (EventKind) decides its captions, filters, value lists, grid layout, columns and delete rule.
//
// Adding, modifying and deleting follow the rights 201, 202 and 203 (as on the item tabs), approving
// the right of the changes (208), exporting 301, designing the report templates 302; a command the operator
// may not use is not shown, and its key does nothing. Delete acts on the list only while the focus is not in
// a text box or a date picker.
//
// The window is the list the edit dialog moves over and repositions after a save; after adding it goes
// to the new record when the list holds it.
//
// Object name: the kind's manager name ("TfrmSetWXman").
class EventManagerWindow : public QDialog, public RecordCursor {
    Q_OBJECT

public:
    EventManagerWindow(DataModule& dataModule, EventKind::Id kind, QWidget* parent = nullptr);
    ~EventManagerWindow() override;

    // Creates the window, places it on the screen, shows it modally and destroys it afterwards.
    static void open(DataModule& dataModule, EventKind::Id kind, QWidget* parent);

    const EventKind& kind() const { return m_kind; }

    // Lists the events the filter bar and the value list choose.
    void refreshList();
    // Refills the value list for the list type (its index among the kind's list types), which resets it
    // to "全部" and lists again.
    void loadValueList(int type);
    // The commands.
    void add();
    void modify();
    void remove();
    void toggleApproval();
    void first();
    void prior();
    void next();
    void last();
    // "打印": the kind's report (its index among the kind's reports) of every listed record.
    void print(int report = 0);
    // "设置": the designer on the kind's report with the datasets its printing binds, also while the
    // list is empty.
    void design(int report = 0);
    void exportList();
    void removePart();
    void chooseFields();
    void saveLayout();

    // The filter the window lists by now.
    EventFilter filter() const;
    // The current record's values; empty when the list is empty.
    QVariantMap currentRecord() const;
    QString countText() const;
    // Waits until the list and the value list have landed (tests and scripted use).
    bool waitUntilLoaded(int timeoutMs = 60000);

    EventListModel* model() const { return m_model; }
    DataGrid* grid() const { return m_grid; }
    DataGrid* partsGrid() const { return m_partsGrid; }
    EventValueListModel* valueList() const { return m_values; }
    QTableView* valueView() const { return m_valueView; }
    QComboBox* searchFieldBox() const { return m_searchField; }
    QLineEdit* searchTextBox() const { return m_searchText; }
    CheckedDateEdit* fromBox() const { return m_from; }
    CheckedDateEdit* toBox() const { return m_to; }
    QComboBox* listTypeBox() const { return m_listType; }
    // The action of a command by its caption ("新增", "修改", "批准", "导出", ...; "申请" for the
    // change manager's "新增"); null when the window has none.
    QAction* action(const QString& name) const;

    // Prepares the export (folder, opener) and opens the edit dialog's equipment picker; tests answer
    // instead of the dialogs.
    std::function<void(GridExporter&)> configureExport;
    std::function<QString(const QString& code)> pickEquipment;
    // Shows a report's preview and opens the designer; tests look at them instead.
    std::function<void(ReportPreview&)> showPreview;
    std::function<void(const QString& templateName, const QList<ReportDataBinding>& bindings)> showDesigner;

    int count() const override;
    int currentRow() const override;
    qint64 idAt(int row) const override;
    void moveTo(int row) override;
    void reloadAndLocate(qint64 id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(QLayout* layout);
    QWidget* buildFilterBar();
    QWidget* buildValuePanel();
    QWidget* buildPartsPanel();
    void loadLayout();
    void sumFooterColumns();
    void openDialog(bool adding);
    void onRebuilt(int rows);
    void onCurrentRowChanged(int row);
    void updateCommands();
    void updateNavigation(int row);
    bool handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    bool allowed(int right) const;
    QVariantMap recordAt(int row) const;
    SqlStatement orderedStatement() const;
    QString dateRangeText() const;

    DataModule& m_data;
    const EventKind& m_kind;
    EventListModel* m_model;
    EventValueListModel* m_values;
    RecordSet m_current; // the current record, which the parts list follows
    std::unique_ptr<PartsUsedList> m_parts;
    qint64 m_locateId = 0;
    bool m_valueClicks = true;

    DataGrid* m_grid = nullptr;
    DataGrid* m_partsGrid = nullptr;
    RecordSetModel* m_partsModel = nullptr;
    QWidget* m_valuePanel = nullptr;
    QTableView* m_valueView = nullptr;
    QComboBox* m_listType = nullptr;
    QComboBox* m_searchField = nullptr;
    QLineEdit* m_searchText = nullptr;
    CheckedDateEdit* m_from = nullptr;
    CheckedDateEdit* m_to = nullptr;
    QLabel* m_countLabel = nullptr;
    QHash<QString, QAction*> m_actions;
};

#pragma once

#include "app/CommandRegistry.h"
#include "db/SqlStatement.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class DatabaseConnectionDialog;
class DatabaseQuickCheck;
class DatabaseUseLock;
class DataModule;
class DetailArea;
class EquipmentBrowser;
class EquipmentCommands;
class EventCommands;
class EquipmentSearchBar;
class NavigationPane;
class QAction;
class TFrmDataBack;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

// The main window: menu bar, toolbar, search bar, navigation pane, the equipment list with its count
// line, the detail area and the five-panel status bar. Each part registers its own commands (the
// navigation pane the code windows, EquipmentCommands the list's, the detail area the tabs'); the
// window adds its own (password, change of operator, exit, database, tools, help) and lays the commands
// out in menus, toolbar, pop-up menu and keys. Every menu item, button and key runs a command of the
// registry, and only while it is visible; a key whose command is hidden goes on to the control.
class TFrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmMain(DataModule& dataModule, QWidget* parent = nullptr);
    ~TFrmMain() override;

    CommandRegistry& commands() { return m_commands; }
    DataModule& data() { return m_data; }

    QMenu* menu(const QString& group) const { return m_menus.value(group); }
    QMenu* gridMenu() const { return m_gridMenu; }
    QToolBar* toolBar() const { return m_toolBar; }
    NavigationPane* navigationPane() const { return m_navigation; }
    EquipmentSearchBar* searchBar() const { return m_searchBar; }
    EquipmentBrowser* browser() const { return m_browser; }
    EquipmentCommands& equipmentCommands() const { return *m_equipmentCommands; }
    EventCommands& eventCommands() const { return *m_eventCommands; }
    // The area below the list that shows the current item's details.
    DetailArea* detailArea() const { return m_detailArea; }

    // Shows the operator's name in the status bar.
    void showOperator(const QString& name);
    // Refreshes the date and time panel (the one-second timer calls it).
    void updateClock();
    QString statusPanelText(int panel) const;

    // Shows each top-level menu while it holds a visible item.
    void updateMenuVisibility();

    // Rebuilds the equipment list from the search bar, the trees, the switch and the value list.
    void refreshList();
    // The advanced query: down asks the query dialog for a statement; up returns to the filters.
    void setAdvancedQuery(bool down);

    // View toggles.
    void setToolBarShown(bool shown);
    void setNavigationShown(bool shown);
    void setStatusBarShown(bool shown);

    // The window's own commands.
    void compactDatabase();
    void chooseNetworkDatabase();
    void changeOperator(bool refreshAfter);
    void startProgram(const QString& program, const QString& missingText);
    void openBackupWindow();
    // Reads trees, list and details anew after the data was replaced (a restore, a clearing).
    void reloadData();

    // Help items: open a file of the program's help folder with the platform's viewer.
    void openHelpFile(const QString& fileName);
    void showAbout();

    // The steps of the first showing (caption, status bar, automatic backup, trees, list, layouts, the
    // read-only notice and the background check of the database); run once.
    void runFirstShowing();
    // The background check of the database the first showing starts; it reports a fault it finds.
    DatabaseQuickCheck* databaseCheck() const { return m_databaseCheck; }
    static QString databaseFaultText(const QString& fault, const QString& backupFolder);
    static QString databaseFaultOffer(const QString& fault, const QString& backupFolder);

    // The advanced query dialog, replaceable for tests; and, for tests, what happens in the connection
    // dialog of "连接网络数据" instead of showing it.
    std::function<SqlStatement()> askAdvancedQuery;
    std::function<void(DatabaseConnectionDialog&)> prepareDatabaseDialog;
    // For tests: what happens in the backup window instead of showing it.
    std::function<void(TFrmDataBack&)> prepareBackupWindow;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void registerCommands();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildCentralArea();
    void buildGridMenu();
    void buildDetailArea();
    QAction* commandAction(CommandId id, QObject* owner);
    void addCommandActions(QMenu* menu, std::initializer_list<CommandId> ids);
    QAction* addToggle(QMenu* menu, const QString& caption, void (TFrmMain::*slot)(bool));
    // Runs the visible command bound to the key; false when the key goes on to the control.
    bool handleCommandKey(QObject* target, int key, Qt::KeyboardModifiers modifiers);
    void reportDatabaseFault(const QString& fault);

    DataModule& m_data;
    CommandRegistry m_commands;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_toggles;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_gridMenu = nullptr;
    EquipmentSearchBar* m_searchBar = nullptr;
    QSplitter* m_splitter = nullptr;
    NavigationPane* m_navigation = nullptr;
    EquipmentBrowser* m_browser = nullptr;
    EquipmentCommands* m_equipmentCommands = nullptr;
    EventCommands* m_eventCommands = nullptr;
    DetailArea* m_detailArea = nullptr;
    QList<QLabel*> m_panels;
    QTimer* m_clock = nullptr;
    DatabaseQuickCheck* m_databaseCheck = nullptr;
    // Tells a restore from the command line that this program has the database open.
    std::unique_ptr<DatabaseUseLock> m_useLock;
    bool m_firstShowingDone = false;
};

#pragma once

#include "app/CommandRegistry.h"

#include <QHash>
#include <QMainWindow>

class DataModule;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

// The main window: menu bar, toolbar, navigation pane, work area and the five-panel status bar.
// Every menu item, button and key runs a command of the registry, and only while it is visible.
class TFrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmMain(DataModule& data, QWidget* parent = nullptr);

    CommandRegistry& commands() { return m_commands; }
    DataModule& data() { return m_data; }

    QMenu* menu(const QString& group) const { return m_menus.value(group); }
    QToolBar* toolBar() const { return m_toolBar; }
    QWidget* navigationPane() const { return m_navigation; }
    QWidget* workArea() const { return m_workArea; }

    // Shows the operator's name in the status bar.
    void showOperator(const QString& name);
    // Refreshes the date and time panel (the one-second timer calls it).
    void updateClock();
    QString statusPanelText(int panel) const;

    // Shows each top-level menu while it holds a visible item.
    void updateMenuVisibility();

    // View toggles.
    void setToolBarShown(bool shown);
    void setNavigationShown(bool shown);
    void setStatusBarShown(bool shown);

    // Help items: open a file of the program's help folder with the platform's viewer.
    void openHelpFile(const QString& fileName);
    void showAbout();

    // The steps of the first showing (caption, status bar, automatic backup); run once.
    void runFirstShowing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildCentralArea();
    QAction* addCommandAction(QMenu* menu, const QString& id);
    QAction* addToggle(QMenu* menu, const QString& caption, void (TFrmMain::*slot)(bool));

    DataModule& m_data;
    CommandRegistry m_commands;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_toggles;
    QToolBar* m_toolBar = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_navigation = nullptr;
    QWidget* m_workArea = nullptr;
    QList<QLabel*> m_panels;
    QTimer* m_clock = nullptr;
    bool m_firstShowingDone = false;
};

#pragma once

#include "main/DetailPage.h"

#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CommandRegistry;
class DataModule;
class GridExporter;
class PartsUsedList;
class PictureCommands;
class QAction;
class QListWidget;
class QMenu;
class QTabWidget;
class QToolBar;

// What the main window shows about the current equipment item, below the equipment list: a
// navigation list of eight entries choosing one of eight tabs (accessories, pictures, documents,
// remarks, changes, maintenance, repairs, accidents), a toolbar with the commands of the shown tab and
// the same commands in the tabs' pop-up menu. Each tab is a DetailPage, which says what it offers and
// runs the commands on its list.
//
// The area registers its commands in the main window's command registry, each with its right: add,
// modify, delete, sort, fields and save grid (201-206), rename of a picture (202), export (301) and the
// approval button of the changes (208). A command shows while the rights allow it (the registry's
// visibility) and the shown page offers it; keys and double clicks run it only then. The rights of
// sort, fields, save grid and export are read again each time a tab is chosen.
//
// The lists follow the current item: the shown tab's list is read at once, the others when their tab
// is shown.
//
// Object names, for finding the parts: "detailNavigation", "detailTabs", "detailToolBar",
// "detailPopupMenu", the grids "detailGrid<tab index>", "detailPictures", "detailRemarks", and the
// command actions "detailAdd", "detailModify", "detailDelete", "detailRename", "detailSort",
// "detailChooseFields", "detailSaveGrid", "detailExport", "detailApprove".
class DetailArea : public QWidget {
    Q_OBJECT

public:
    DetailArea(DataModule& dataModule, CommandRegistry& commands, QWidget* parent = nullptr);
    ~DetailArea() override;

    // The item whose details are shown (its link key F_mainID and its columns); an empty item when the
    // equipment list is empty.
    void setCurrentItem(qint64 mainId, const QVariantMap& item);
    bool hasItem() const { return !m_item.isEmpty(); }
    const QVariantMap& item() const { return m_item; }
    // The text block describing the current item, as the edit forms show it.
    QString itemSummary() const;

    // Shows the tab and sets which commands show.
    void chooseTab(int index);
    int currentTab() const { return m_tab; }

    // The commands on the shown tab.
    void add();
    void modify();
    void remove();
    void rename();
    void sort();
    void chooseFields();
    void saveLayout();
    void exportGrid();
    void toggleApproval();

    // Loads the six grid layouts with the session's display formats; the first showing does it.
    void loadLayouts();

    // The equipment list's pop-up menu, which the four event grids carry.
    void setEventGridMenu(QMenu* menu);

    // The parts list of the maintenance or repair tab, for the event dialogs (null for other tabs):
    // before a dialog opens it holds the parts of the current record (editing) or none (adding);
    // afterwards it follows the record list again.
    PartsUsedList* partsUsed(int tab);
    bool holdParts(int tab, bool adding);
    bool followParts(int tab);

    // Prepare the spreadsheet export (folder, opener) and the picture commands (file, name and viewer
    // dialogs); tests answer instead of the dialogs.
    std::function<void(GridExporter&)> configureExport;
    std::function<void(PictureCommands&)> configurePictureCommands;

Q_SIGNALS:
    // A command needs an item first: the equipment list should take the focus.
    void equipmentFocusRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Command = DetailPage::Command;
    static constexpr int CommandCount = static_cast<int>(Command::Approve) + 1;

    void registerCommands();
    void buildNavigation();
    void buildTabs();
    void addPage(std::unique_ptr<DetailPage> page);
    void buildToolBar();
    void buildPopupMenu();
    void showPopup(QWidget* widget, const QPoint& pos);
    // Reads the list of the tab when the current item changed since it was read.
    void ensureLoaded(int tab);
    void readList(int tab);
    DetailPage& shownPage() const { return *m_pages[m_tab]; }
    void updateActions();
    void updateApprovalButton();
    void runWhenOffered(Command command);
    QAction* action(Command command) const { return m_actions[static_cast<int>(command)]; }

    DataModule& m_data;
    CommandRegistry& m_commands;
    QVariantMap m_item;
    QVariant m_linkKey;
    int m_tab = -1;
    std::array<bool, DetailTab::Count> m_stale{};
    bool m_layoutsLoaded = false;

    QListWidget* m_navigation = nullptr;
    QTabWidget* m_tabs = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_eventMenu = nullptr;
    std::array<std::unique_ptr<DetailPage>, DetailTab::Count> m_pages;
    std::array<QAction*, CommandCount> m_actions{};
};

#pragma once

#include "app/CommandId.h"
#include "common/EditMode.h"
#include "details/DetailTab.h"

#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ChangeApproval;
class CommandRegistry;
class DataModule;
class DetailGridPage;
class GridExporter;
class PartsUsedList;
class PictureCommands;
class PictureView;
class QAction;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class RecordSet;

// What the main window shows about the current equipment item, below the equipment list: a
// navigation list of eight entries choosing one of eight tabs (accessories, pictures, documents,
// remarks, changes, maintenance, repairs, accidents), a toolbar with the commands of the shown tab and
// the same commands in the tabs' pop-up menu.
//
// The area registers its commands in the main window's command registry, each with its right: add,
// modify, delete, sort, fields and save grid (201-206), rename of a picture (202), export (301) and the
// approval button of the changes (208). A command shows while the rights allow it (the registry's
// visibility) and the shown tab offers it; keys and double clicks run it only then. The rights of
// sort, fields, save grid and export are read again each time a tab is chosen.
//
// The lists follow the current item: the shown tab's list is read at once, the others when their tab
// is shown.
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

    // The parts list of the maintenance or repair tab, for the event dialogs: before a dialog opens it
    // holds the parts of the current record (editing) or none (adding); afterwards it follows the
    // record list again.
    PartsUsedList& partsUsed(int tab);
    bool holdParts(int tab, bool adding);
    bool followParts(int tab);

    // The pieces, for the dialogs that work on the shown lists and for tests.
    DetailGridPage* gridPage(int tab) const;
    RecordSet& pictures();
    PictureView* pictureView() const { return m_pictureView; }
    QListWidget* navigation() const { return m_navigation; }
    QTabWidget* tabs() const { return m_tabs; }
    QToolBar* toolBar() const { return m_toolBar; }
    QMenu* popupMenu() const { return m_popup; }
    QPlainTextEdit* remarksBox() const { return m_remarks; }
    QAction* action(CommandId command) const;

    // Rebuilds the picture view from the pictures list.
    void buildThumbnails();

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
    enum Command { Add, Modify, Remove, Rename, Sort, Fields, SaveGrid, Export, Approve, CommandCount };

    void registerCommands();
    void buildNavigation();
    void buildTabs();
    void buildToolBar();
    void buildPopupMenu();
    void showPopup(QWidget* widget, const QPoint& pos);
    // Reads the list of the tab when the current item changed since it was read.
    void ensureLoaded(int tab);
    void readList(int tab);
    bool tabOffers(Command command) const;
    void updateActions();
    void updateApprovalButton();
    void runWhenOffered(Command command);
    DetailGridPage* shownGrid() const;
    // Opens the accessory or document form over the shown list, for one use.
    template <typename Form> void openForm(EditMode mode);
    // Runs a picture command; when the pictures changed, reads them again and selects that picture.
    void runPictureCommand(bool (PictureCommands::*command)(qint64), qint64 argument, qint64 selectAfter);
    // Asks the question and reads the list again after a successful delete.
    void removeRow(DetailGridPage* page, const QString& question);
    void removeEventGroup(DetailGridPage* page, const QString& question);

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
    std::array<DetailGridPage*, DetailTab::Count> m_grids{};
    std::unique_ptr<RecordSet> m_pictures;
    PictureView* m_pictureView = nullptr;
    QPlainTextEdit* m_remarks = nullptr;
    std::unique_ptr<PartsUsedList> m_maintenanceParts;
    std::unique_ptr<PartsUsedList> m_repairParts;
    std::array<QAction*, CommandCount> m_actions{};
};

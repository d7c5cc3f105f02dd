#pragma once

#include "codes/CodeListStore.h"
#include "grid/GridColumn.h"

#include <QDialog>

#include <array>
#include <functional>

class DataGrid;
class DataModule;
class QAbstractItemModel;
class QAction;
class QIcon;
class QKeySequence;
class QLabel;
class QTabBar;
class RecordSetModel;

// The code list window "选项设置...": one tab per flat code list, the values of the current list in a
// grid titled with the tab's caption. In browse mode values are added ("新增"), edited ("修改"),
// deleted at once ("删除"), printed and re-read; "新增" and "修改" switch to edit mode, where the grid
// takes typing (Down on the last row adds another row), "保存" writes every pending change in one
// batch and "取消" discards them. Changes typed are never dropped unasked: leaving the list (another
// tab, closing the window) with changes pending asks whether to save them. Created for one use.
class TFrmCodeMan : public QDialog {
    Q_OBJECT

public:
    enum Command { Add, Edit, Remove, Save, Cancel, Print, Refresh, Exit };

    // Shows the print preview of the grid's rows through its columns, titled and with that footer.
    using Previewer = std::function<void(const QAbstractItemModel& model, const GridColumns& columns,
                                         const QString& title, const QString& footer)>;

    explicit TFrmCodeMan(DataModule& dataModule, QWidget* parent = nullptr);
    ~TFrmCodeMan() override;

    // Opens the window modally and returns when it is closed.
    static void open(DataModule& dataModule, QWidget* parent);

    // The commands of the toolbar, keys and pop-up menu.
    void add();
    void edit();
    void remove();
    bool save();
    void cancel();
    void print();
    void refresh();
    void exit();
    void chooseFields();

    // Shows the list of the tab at that position (the order of CodeListKinds). Pending changes are
    // first saved or discarded as the operator answers; false, on the same tab, when they could not be
    // saved.
    bool selectKind(int index);
    int kindIndex() const { return m_kindIndex; }
    const QString& kind() const { return m_store.kind(); }
    bool isEditing() const { return m_editing; }

    CodeListStore& store() { return m_store; }
    DataGrid* grid() const { return m_grid; }
    QTabBar* tabs() const { return m_tabs; }
    QAction* command(Command which) const { return m_commands.at(which); }
    QAction* chooseFieldsAction() const { return m_chooseFields; }
    QString statusText(int panel) const;

    void setPreviewer(Previewer previewer) { m_previewer = std::move(previewer); }

    // Leaving the window: pending changes are saved or discarded as the operator answers first.
    void reject() override;

    static QString emptyEditText();
    static QString emptyDeleteText();
    static QString pendingChangesQuestion();
    QString deleteQuestion(int row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* makeCommand(Command which, const QString& caption, const QIcon& icon, const QKeySequence& key,
                         std::function<void()> run);
    void setEditing(bool editing);
    // Saves or discards pending changes as the operator answers; false when saving failed.
    bool settlePending();
    void commitEditor();
    void discardEditor();
    void editCurrentValue();
    QString caption() const;
    void updateCount();

    DataModule& m_data;
    CodeListStore m_store;
    RecordSetModel* m_model;
    QTabBar* m_tabs;
    DataGrid* m_grid;
    std::array<QAction*, 8> m_commands{};
    QAction* m_chooseFields;
    std::array<QLabel*, 4> m_panels{};
    Previewer m_previewer;
    int m_kindIndex = -1;
    bool m_editing = false;
};

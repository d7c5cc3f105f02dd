#pragma once

#include "codes/TreeCodeStore.h"
#include "codes/TreeCodeWindow.h"

#include <QDialog>
#include <QString>

#include <functional>

class DataGrid;
class DataModule;
class QLineEdit;
class QPushButton;
class RecordSet;
class TfrmSETedit;
class TreeCodeView;

// The equipment picker "设备选择": an event record chooses the item it belongs to. The equipment
// types on the left narrow the list of items in use on the right, as do the search boxes; "新增单位"
// adds an item on the spot. Created for one use.
class TDLGsetXZ : public QDialog {
    Q_OBJECT

public:
    // Shows the edit form, prepared for adding from outside the main window.
    using EditOpener = std::function<void(TfrmSETedit& form)>;
    // Opens the code window in a choose mode (2 types, 4 departments) for the edit form's pick buttons.

    explicit TDLGsetXZ(DataModule& dataModule, QWidget* parent = nullptr);

    // Prepares the picker, shows it modally and returns the chosen item's code.
    QString chooseEquipment(const QString& code);
    // Remembers the code passed in, loads the type tree with its root expanded and runs the list query.
    void prepare(const QString& code);
    // After the picker closed: the code of the list's current item when it closed with "确定" over a
    // list that is not empty; otherwise the code passed in.
    QString chosenCode() const;

    // "查询" and a double click on a type node: lists the items in use that match the search boxes and
    // lie at or below the selected type. False when the statement failed (the error is shown).
    bool query();
    // "新增单位": the equipment edit form adds an item from outside; the list is not re-run.
    void addEquipment();

    void setEditOpener(EditOpener opener) { m_openEditor = std::move(opener); }
    void setTreeChooser(TreeCodeWindow::Chooser chooser) { m_chooseTreePath = std::move(chooser); }

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* jsCodeBox() const { return m_jsCode; }
    TreeCodeView* tree() const { return m_tree; }
    DataGrid* grid() const { return m_grid; }
    RecordSet& records() const { return *m_records; }
    QPushButton* queryButton() const { return m_query; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    // Enter in a search box runs the query instead of choosing the row the list shows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString selectedTypePath() const;

    DataModule& m_data;
    TreeCodeStore m_store;
    RecordSet* m_records;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_jsCode;
    QPushButton* m_query;
    TreeCodeView* m_tree;
    DataGrid* m_grid;
    QPushButton* m_add;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_passedCode;
    EditOpener m_openEditor;
    TreeCodeWindow::Chooser m_chooseTreePath;
};

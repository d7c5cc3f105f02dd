#pragma once

#include "common/RecordEditForm.h"
#include "events/EventRecordStore.h"
#include "grid/GridColumn.h"

#include <QHash>

#include <functional>

class DataGrid;
class PartsUsedList;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RecordSetModel;
class Session;

// The edit dialog of the events of one kind (change, maintenance, repair, accident), in either
// variant: the manager's, which edits the current row of the manager's list and chooses the item by
// its number, and the item tab's, which adds and edits the events of the item the main window shows
// (its summary at the left; only the maintenance tab chooses the item as the manager does). The kind's
// description (EventKind) decides the boxes, the required field, "连续新增" at start and whether there
// is a parts list; the change adds the value an item holds for the chosen change item.
//
// The parts list (maintenance and repair) belongs to the caller: the dialog holds in it the parts of
// the record it shows, so moving to another record shows that record's parts and drops the edits of
// the parts not saved, as it drops the edits of the boxes. Saving writes the record and its parts in
// one transaction (EventRecordStore). The caller lets the list follow its record list again afterwards.
//
// Object name: the kind's dialog name ("TfrmSetWXedit", "TfrmSetWXedit1" for the tab variant).
class EventEditDialog : public RecordEditForm {
    Q_OBJECT

public:
    using Variant = EventRecordStore::Variant;
    // Opens the equipment picker with the code typed; returns the code chosen, or the one passed in.
    using EquipmentPicker = std::function<QString(const QString& code)>;

    // list: the manager's record list or the tab's list; parts: the caller's parts list of a
    // maintenance or repair record (null for the other kinds).
    EventEditDialog(DataModule& dataModule, EventKind::Id kind, Variant variant, RecordCursor* list,
                    PartsUsedList* parts, QWidget* parent = nullptr);
    ~EventEditDialog() override;

    const EventKind& kind() const { return m_store.kind(); }

    // The item of the tab variant, whose new events it adds, and the summary shown at the left.
    void setItem(const EventRecordStore::Item& item, const QString& summary);
    // Replaces the equipment selection dialog (tests answer instead of it).
    void setEquipmentPicker(EquipmentPicker picker);

    // The button beside the code box: the item chosen in the picker fills the code and name boxes; a
    // code no item has (that the operator may see) empties both.
    void pickEquipment();
    // The parts list's "新增" and "删除" (after asking); nothing reaches the database before the save.
    void addPart();
    void removePart();
    // The "配件名称" column's button: the parts picker adds one row for every part chosen in it.
    void pickParts();

    // Quantities, unit prices and amounts of a parts grid in the display formats A, B and C.
    static GridColumns withPartFormats(GridColumns columns, const Session& session);

    // The box of the column; null when the dialog has none.
    QWidget* box(const QString& column) const { return m_boxes.value(column.toLower()); }
    QToolButton* equipmentButton() const { return m_equipmentButton; }
    QPlainTextEdit* summaryBox() const { return m_summary; }
    DataGrid* partsGrid() const { return m_partsGrid; }
    QPushButton* addPartButton() const { return m_addPart; }
    QPushButton* removePartButton() const { return m_removePart; }

protected:
    std::optional<TableRecord> loadRecord(qint64 id) override;
    TableRecord blankRecord(bool next) const override;
    bool checkRecord(const TableRecord& record) override;
    bool saveRecord(TableRecord& record) override;
    QWidget* firstBox() const override;
    void applySettings() override;
    void recordShown(const TableRecord& record) override;

private:
    bool picksItem() const;
    void buildBoxes(QGridLayout* grid);
    QWidget* buildPartsList();
    // The change item chosen: the value the item holds goes into both "变 更 前" and "变 更 后".
    void changeItemChosen(const QString& text);
    // A part code typed into a parts row: the row takes the catalogue part's values.
    void partCodeEntered(int row);
    QList<TableRecord> partsHeld() const;

    EventRecordStore m_store;
    Variant m_variant;
    PartsUsedList* m_parts;
    EquipmentPicker m_pickEquipment;
    EventRecordStore::Item m_item; // the tab variant's item
    TableRecord m_checked;         // the record as the check completed it
    bool m_fillingPart = false;

    QHash<QString, QWidget*> m_boxes; // by lower-case column
    QWidget* m_firstBox = nullptr;
    QToolButton* m_equipmentButton = nullptr;
    QPlainTextEdit* m_summary = nullptr;
    DataGrid* m_partsGrid = nullptr;
    RecordSetModel* m_partsModel = nullptr;
    QPushButton* m_addPart = nullptr;
    QPushButton* m_removePart = nullptr;
};

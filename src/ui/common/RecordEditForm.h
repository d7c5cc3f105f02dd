#pragma once

#include "common/EditMode.h"
#include "common/FieldBindings.h"
#include "db/TableRecord.h"

#include <QDialog>

#include <optional>

class DataModule;
class QCheckBox;
class QLayout;
class QPushButton;
class RecordCursor;
class RecordNavigator;

// What every form that adds and edits the rows of a list shares: adding with "连续新增" (the boxes
// empty again for the next row after each save), editing with a navigator over the list, copying, one
// check and one transaction per save, the list made to show the saved row, and the keys Enter / Ctrl+S /
// Esc. A form binds its boxes to the columns of its record and says how its records are loaded, started,
// checked and saved.
class RecordEditForm : public QDialog {
    Q_OBJECT

public:
    // Opened from outside the list's window: no continuous adding, no navigator, the list is left
    // alone.
    void setOutside(bool outside);
    // Prepares the form for the mode, places it over its parent and shows it modally.
    void showForm(EditMode mode);
    // Caption, continuous adding or navigator, and the boxes' values: the list's current row when
    // editing or copying, the start values when adding.
    void prepare(EditMode mode);

    // OK: checks and saves; then closes, or empties the boxes for the next row. False when nothing was
    // saved.
    bool save();
    void cancel();

    void first();
    void prior();
    void next();
    void last();

    EditMode mode() const { return m_mode; }
    // The F_ID of the row being edited or last saved; 0 while a new row is not saved.
    qint64 targetKey() const { return m_record.id; }

    QCheckBox* continuousBox() const { return m_continuous; }
    RecordNavigator* navigator() const { return m_navigator; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    struct Captions {
        QString design;
        QString adding;
        QString editing;
    };
    // The list may be null: then editing shows nothing to edit and saves go nowhere but the table.
    RecordEditForm(DataModule& dataModule, RecordCursor* list, Captions captions, QWidget* parent);

    // Shows and reads the column's value in the box.
    void bind(const QString& column, QWidget* box) { m_fields.bind(column, box); }
    // Puts the form's boxes above a rule and the buttons, and starts watching the keys; call after
    // building the boxes.
    void finishForm(QLayout* content);

    DataModule& data() const { return m_data; }
    // True while a record is being shown: values derived from others wait.
    bool isShowing() const { return m_showing; }

    // The record with that key; nothing when it cannot be read (the error is shown).
    virtual std::optional<TableRecord> loadRecord(qint64 id) = 0;
    // The start values of a new record; `next` after a continuous add.
    virtual TableRecord blankRecord(bool next) const = 0;
    // Shows the refusal and focuses the box to correct; true when the record may be saved.
    virtual bool checkRecord(const TableRecord& record) = 0;
    // Writes the record in one transaction and gives it its key; false (the error shown) on failure.
    virtual bool saveRecord(TableRecord& record) = 0;
    // The box that gets the focus when the form opens and after a continuous add.
    virtual QWidget* firstBox() const = 0;
    // Settings from the session (formats, captions, input method), each time the form is prepared.
    virtual void applySettings();
    // Esc: cancels; a form may ask first.
    virtual void escape();
    // A record was put in the boxes (opened, moved to, or started after a continuous add): what the form
    // shows beside its boxes follows it.
    virtual void recordShown(const TableRecord& record);

private:
    void display(const TableRecord& record);
    void loadCurrentRow();
    void moveTo(int row);
    void updateNavigator();

    DataModule& m_data;
    RecordCursor* m_list;
    Captions m_captions;
    FieldBindings m_fields;

    EditMode m_mode = EditMode::Add;
    bool m_outside = false;
    bool m_showing = false;
    TableRecord m_record;

    QCheckBox* m_continuous = nullptr;
    RecordNavigator* m_navigator = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

#pragma once

#include "details/DetailRecord.h"
#include "details/DetailRecordStore.h"

#include <QDialog>

class DataModule;
class RecordCursor;
class QCheckBox;
class QGridLayout;
class QPlainTextEdit;
class QPushButton;
class RecordNavigator;

// What the accessory and document edit forms share: the read-only summary of the item, adding with
// "连续新增" or editing with a navigator over the main window's detail list, one transaction per save,
// the list made to show the saved row, and the keys Enter / Ctrl+S / Esc. A form of one kind builds
// its boxes into the field grid and shows and reads a record of that kind.
class DetailEditForm : public QDialog {
    Q_OBJECT

public:
    enum Mode { Add = 0, Edit = 1 };

    // Prepares the form for the mode, places it over its parent and shows it modally.
    void showDetail(int mode);
    // Caption, continuous adding or navigator, and the boxes' values: the list's current row when
    // editing, the start values when adding.
    void prepare(int mode);

    // OK: checks and saves; then closes, or empties the boxes for the next row. False when nothing was
    // saved.
    bool save();
    void cancel();

    void first();
    void prior();
    void next();
    void last();

    int mode() const { return m_mode; }
    // The F_ID of the row being edited or last saved; 0 while a new row is not saved.
    qint64 targetKey() const { return m_record.id; }

    QPlainTextEdit* summaryBox() const { return m_summary; }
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

    // The cursor may be null; then editing shows nothing to edit and saves go nowhere but the table.
    DetailEditForm(DataModule& dataModule, RecordCursor* list, qint64 mainId, const QString& summary,
                   const DetailKind& kind, Captions captions, QWidget* parent);

    // Label / box pairs in two columns, filled by the form of each kind in the order Enter follows.
    QGridLayout* fieldGrid() const { return m_fieldGrid; }
    QWidget* fieldArea() const { return m_fieldArea; }
    // Adds a right-aligned label for the box at the cell left of the given grid position.
    void addField(int row, int column, const QString& label, QWidget* field, QWidget* buddy = nullptr,
                  int columnSpan = 1);
    // Puts the buttons below the boxes and starts watching the keys; call after building the boxes.
    void finishForm();

    DataModule& data() const { return m_data; }
    DetailRecordStore& store() { return m_store; }
    // True while a record is being shown: values derived from others wait.
    bool isShowing() const { return m_showing; }

    virtual void showRecord(const DetailRecord& record) = 0;
    virtual void readBoxes(DetailRecord& record) const = 0;
    // The box that gets the focus when the form opens and after a continuous add.
    virtual QWidget* firstBox() const = 0;
    // The box of the required column, focused when it is refused.
    virtual QWidget* requiredBox() const { return nullptr; }
    // Formats and input method from the session, each time the form is prepared.
    virtual void applySettings();

private:
    void display(const DetailRecord& record);
    void loadCurrentRow();
    void moveTo(int row);
    void updateNavigator();

    DataModule& m_data;
    DetailRecordStore m_store;
    RecordCursor* m_list;
    qint64 m_mainId;
    Captions m_captions;

    int m_mode = Add;
    bool m_showing = false;
    DetailRecord m_record;

    QPlainTextEdit* m_summary = nullptr;
    QWidget* m_fieldArea = nullptr;
    QGridLayout* m_fieldGrid = nullptr;
    QCheckBox* m_continuous = nullptr;
    RecordNavigator* m_navigator = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

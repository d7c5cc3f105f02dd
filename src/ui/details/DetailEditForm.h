#pragma once

#include "common/RecordEditForm.h"
#include "details/DetailRecordStore.h"

class QGridLayout;
class QPlainTextEdit;

// What the accessory and document edit forms add to the record edit form: the read-only summary of
// the item beside the boxes, rows of that item in the store of their kind, and a field grid of label /
// box pairs in two columns. A form of one kind builds and binds its boxes.
class DetailEditForm : public RecordEditForm {
    Q_OBJECT

public:
    QPlainTextEdit* summaryBox() const { return m_summary; }

protected:
    DetailEditForm(DataModule& dataModule, RecordCursor* list, qint64 mainId, const QString& summary,
                   const DetailKind& kind, Captions captions, QWidget* parent);

    // Label / box pairs in two columns, filled by the form of each kind in the order Enter follows.
    QGridLayout* fieldGrid() const { return m_fieldGrid; }
    QWidget* fieldArea() const { return m_fieldArea; }
    // Adds the box at the grid position with a right-aligned label in the cell left of it.
    void addField(int row, int column, const QString& label, QWidget* field, QWidget* buddy = nullptr,
                  int columnSpan = 1);
    // Puts the summary and the boxes above the buttons; call after building the boxes.
    void finishDetailForm();

    DetailRecordStore& store() { return m_store; }

    // The box of the required column, focused when it is refused.
    virtual QWidget* requiredBox() const { return nullptr; }

    std::optional<TableRecord> loadRecord(qint64 id) override;
    TableRecord blankRecord(bool next) const override;
    bool checkRecord(const TableRecord& record) override;
    bool saveRecord(TableRecord& record) override;

private:
    DetailRecordStore m_store;
    qint64 m_mainId;

    QPlainTextEdit* m_summary = nullptr;
    QWidget* m_fieldArea = nullptr;
    QGridLayout* m_fieldGrid = nullptr;
};

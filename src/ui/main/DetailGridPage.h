#pragma once

#include "db/RecordCursor.h"
#include "db/RecordSet.h"
#include "details/DetailTab.h"

#include <QWidget>

class DataGrid;
class DataServices;
class Database;
class RecordSetModel;
class Session;

// A detail tab that shows its list in a grid: the rows of the current item, the grid's layout, and
// the current row kept in step between the list and the grid. A title click sorts the loaded rows.
// It is also the cursor the accessory and document forms move over.
class DetailGridPage : public QWidget, public RecordCursor {
    Q_OBJECT

public:
    DetailGridPage(Database& db, const DetailTab& tab, QWidget* parent = nullptr);
    ~DetailGridPage() override;

    const DetailTab& tab() const { return m_tab; }
    RecordSet& records() { return m_records; }
    const RecordSet& records() const { return m_records; }
    RecordSetModel* model() const { return m_model; }
    DataGrid* grid() const { return m_grid; }

    // Reads the rows of the item with that link key.
    bool open(const QVariant& linkKey);
    // Reads the rows again with the same link key.
    bool reopen();

    // The stored layout (the designed columns when none is stored) with the session's display
    // formats; saving stores the columns as the operator left them.
    void loadLayout(DataServices& services, const Session& session);
    void saveLayout(DataServices& services);

    // Orders the loaded rows by a sort text ("f_code ASC,f_name DESC,"); an empty text restores the
    // order of the statement.
    void applySort(const QString& sortText);

    int count() const override;
    int currentRow() const override;
    qint64 idAt(int row) const override;
    void moveTo(int row) override;
    void reloadAndLocate(qint64 id) override;

Q_SIGNALS:
    void rowDoubleClicked();

private:
    void onTitleClicked(int column);

    const DetailTab& m_tab;
    RecordSet m_records;
    RecordSetModel* m_model;
    DataGrid* m_grid;
};

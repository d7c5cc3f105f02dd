#pragma once

#include "db/RecordCursor.h"
#include "parts/PartListQuery.h"

#include <QVariantMap>
#include <QWidget>

class DataGrid;
class DataModule;
class PartListModel;

// The parts catalogue as the catalogue window and the parts picker show it: the grid over the windowed
// parts list, with the grid layout of the window, the footer sums computed by SQL and a title click
// sorting the list in SQL. It is the list the part edit form moves over and repositions after a save.
// A failed read says "打开操作失败，请检查数据连接... " once until the list reads again.
class PartListBrowser : public QWidget, public RecordCursor {
    Q_OBJECT

public:
    // The layout is the key of the grid's stored column layout.
    PartListBrowser(DataModule& dataModule, const QString& layout, QWidget* parent = nullptr);
    ~PartListBrowser() override;

    DataGrid* grid() const { return m_grid; }
    PartListModel* model() const { return m_model; }

    // Lists what the filter selects in code order; the rows land a moment later (rebuilt()).
    void setFilter(const PartListQuery::Filter& filter);
    const PartListQuery::Filter& filter() const;

    // Loads the stored layout (the designed columns when none is stored) and the display formats.
    void loadLayout();
    void saveLayout();

    qint64 currentId() const;
    QVariantMap currentRecord() const;

    // Waits for the list to land (tests and scripted use).
    bool waitUntilLoaded(int timeoutMs = 60000);

    int count() const override;
    int currentRow() const override;
    qint64 idAt(int row) const override;
    void moveTo(int row) override;
    void reloadAndLocate(qint64 id) override;
    // Reads the list again with its statement, the cursor staying on the row it was on (or the last).
    void refresh();

Q_SIGNALS:
    // A read landed or failed: the list holds `count` rows.
    void listed(int count);
    void rowDoubleClicked();

private:
    QVariantMap recordAt(int row) const;
    void onRebuilt(int count);
    void onFailed();
    void onTitleClicked(int column);
    // Has the list sum exactly the columns whose footer shows a sum.
    void sumFooterColumns();

    DataModule& m_data;
    QString m_layout;
    PartListModel* m_model;
    DataGrid* m_grid;
    qint64 m_locateId = 0;
    int m_keepRow = -1;
    bool m_failureShown = false;
};

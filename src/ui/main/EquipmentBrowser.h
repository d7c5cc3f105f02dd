#pragma once

#include "db/RecordCursor.h"
#include "db/SqlStatement.h"
#include "equipment/EquipmentFilter.h"

#include <QVariantMap>
#include <QWidget>

class DataGrid;
class DataModule;
class EquipmentListModel;
class QLabel;

// The equipment list of the main window: the grid over the windowed list model, and the count line
// under it. It is the list the edit form moves over and repositions after a save. A failed read says
// "打开操作失败，请检查数据连接... " once until the list reads again. When another workstation changes
// items, the list reads them again and keeps the current item (and a selection of up to a page of
// rows).
class EquipmentBrowser : public QWidget, public RecordCursor {
    Q_OBJECT

public:
    explicit EquipmentBrowser(DataModule& dataModule, QWidget* parent = nullptr);
    ~EquipmentBrowser() override;

    DataGrid* grid() const { return m_grid; }
    EquipmentListModel* model() const { return m_model; }

    // Lists what the filter selects; the rows land a moment later (rebuilt()).
    void setFilter(const EquipmentFilter& filter);
    // Lists the rows of a complete statement (the advanced query).
    void setStatement(const SqlStatement& statement);
    const SqlStatement& lastStatement() const;
    // The statement of the rows as listed, ordering included, and the statement that counts them:
    // an export reads the whole list through them.
    SqlStatement orderedStatement() const;
    SqlStatement countStatement() const;

    // Loads the "setmain" layout (the designed columns when none is stored) and the display formats.
    void loadLayout();
    void saveLayout();

    // Applies a sort text ("field ASC,..."): every sortable pair in order, ties by the next one.
    void applySortText(const QString& sortText);

    // Reads the list again with the same statement, then puts the cursor on the item `current` and
    // selects the items `selected`, those of them still listed.
    void reloadKeeping(qint64 current, const QList<qint64>& selected);

    qint64 currentId() const;
    QVariantMap currentRecord() const;
    QList<qint64> selectedIds() const;
    QString countText() const;

    // Waits for the list to land (tests and scripted use).
    bool waitUntilLoaded(int timeoutMs = 60000);

    int count() const override;
    int currentRow() const override;
    qint64 idAt(int row) const override;
    void moveTo(int row) override;
    void reloadAndLocate(qint64 id) override;

Q_SIGNALS:
    // The current item changed (its F_mainID; 0 when the list is empty).
    void currentItemChanged(qint64 mainId);
    void rowDoubleClicked();

private:
    QVariantMap recordAt(int row) const;
    void onRebuilt(int count);
    // Another workstation changed items and the list reads them again: the current item stays current.
    void keepPlaceAcrossRefresh();
    // Has the list sum exactly the columns whose footer shows a sum.
    void sumFooterColumns();
    // A read of the list failed: says so and shows the count of what is listed.
    void onFailed();
    void showCount(int rows);
    void onTitleClicked(int column);

    DataModule& m_data;
    EquipmentListModel* m_model;
    DataGrid* m_grid;
    QLabel* m_count;
    qint64 m_locateId = 0;
    bool m_failureShown = false;
    QList<qint64> m_reselectIds;
};

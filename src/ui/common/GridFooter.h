#pragma once

#include <QWidget>

class GridColumnModel;
class QTableView;

// The footer row under a grid's rows: one cell per visible column, aligned with the column titles and
// scrolling sideways with them, showing each column's fixed text or sum.
class GridFooter : public QWidget {
    Q_OBJECT

public:
    GridFooter(QTableView& view, GridColumnModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView& m_view;
    GridColumnModel& m_model;
};

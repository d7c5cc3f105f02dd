#pragma once

#include "report/PieSlices.h"

#include <QList>
#include <QString>
#include <QWidget>

// A pie chart on screen, drawn by the report engine's chart painter, so it is the picture the chart
// object of a report prints.
class PieChartView : public QWidget {
    Q_OBJECT

public:
    explicit PieChartView(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    void setSlices(const QList<PieSlices::Slice>& slices);
    const QList<PieSlices::Slice>& slices() const { return m_slices; }

    QSize sizeHint() const override { return {600, 400}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QList<PieSlices::Slice> m_slices;
};

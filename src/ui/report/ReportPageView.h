#pragma once

#include <QAbstractScrollArea>

class PreparedReport;

// One page of a prepared report on screen, at a zoom: the whole page, the page's width, or a percent
// of its printed size. It paints through the same painter as the printer and PDF.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Fit { WholePage, PageWidth, Percent };

    explicit ReportPageView(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    void setPage(int index);
    int page() const { return m_page; }
    void setZoom(Fit fit, int percent = 100);
    Fit fit() const { return m_fit; }
    // Screen pixels to a millimetre of paper at the current zoom.
    double dotsPerMm() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize pageSize() const; // in screen pixels
    void updateScrollBars();

    const PreparedReport* m_report = nullptr;
    int m_page = 0;
    Fit m_fit = Fit::PageWidth;
    int m_percent = 100;
};

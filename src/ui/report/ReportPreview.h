#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class Messages;
class PreparedReport;
class QComboBox;
class QLabel;
class QSpinBox;
class ReportPageView;

// The preview of a prepared report: page navigation (first, previous, go to, next, last), zoom
// (whole page, page width, percent), printing with the printer, page range and copies chosen in the
// print dialog, and export to PDF or to one PNG picture a page. What prints and what is exported is
// what the preview shows.
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    ReportPreview(std::unique_ptr<PreparedReport> report, const QString& title, Messages& messages,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& report() const { return *m_report; }
    int currentPage() const; // 1-based
    void goToPage(int page);
    void firstPage() { goToPage(1); }
    void previousPage() { goToPage(currentPage() - 1); }
    void nextPage() { goToPage(currentPage() + 1); }
    void lastPage();
    ReportPageView* pageView() const { return m_view; }
    // The zoom combo's entries: 0 whole page, 1 page width, then percents.
    void setZoomChoice(int index);

    void print();
    void exportPdf();
    void exportPictures();
    // The writers behind the export buttons (the save dialog has asked before replacing a file).
    bool writePdf(const QString& path);
    // Pages as <name>-1.png, <name>-2.png, ... beside the path chosen, at 150 dots an inch.
    bool writePictures(const QString& path);

    // Asks where to save; tests answer instead of the file dialog.
    std::function<QString(const QString& caption, const QString& filter)> askSaveFile;

private:
    void updatePageControls();

    std::unique_ptr<PreparedReport> m_report;
    Messages& m_messages;
    ReportPageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoom = nullptr;
    QString m_title;
};

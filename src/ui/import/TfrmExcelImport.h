#pragma once

#include "import/ImportMappingModel.h"
#include "import/ImportPreviewModel.h"
#include "import/ImportRegisterLookup.h"
#include "import/SheetTableModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class DataModule;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class SpreadsheetReader;

// The import wizard "Excel 数据导入": four pages, one at a time, walked with "上一步" / "下一步" (which
// reads "完成" on the last page) and a step counter. 数据准备 names the sample workbook and the file to
// import (.xlsx, .xls or .csv); 源文件 lists the file's sheets and shows the chosen one; 对应字段 maps
// the importable columns (from cfg_import, edited for this import only) to the sheet's headings;
// 结果预览 shows the rows to write, checked and marked, for the operator to correct, change a column of
// many rows at once or delete rows. "完成" writes every row in one transaction or none. Reading the
// file, building the preview and writing run off the window's thread with progress and 取消.
class TfrmExcelImport : public QDialog {
    Q_OBJECT

public:
    TfrmExcelImport(DataModule& dataModule, const QString& table, QWidget* parent = nullptr);
    ~TfrmExcelImport() override;

    // Opens the wizard for the target table ("sets": the equipment register), shows it modally and
    // destroys it afterwards; the number of rows imported (0 when none were).
    static int ImportInto(DataModule& dataModule, const QString& table, QWidget* parent);

    // The commands of the buttons and the preview's pop-up menu, as they run them.
    void next();
    void back();
    void openSample();
    void chooseFile();
    void chooseSheet(const QString& name);
    void changeSelectedColumn();
    void deleteSelectedRows();
    void reject() override;

    int step() const { return m_step; }
    int rowsImported() const { return m_imported; }
    QString samplePath() const;
    QLineEdit* fileEdit() const { return m_fileEdit; }
    QListWidget* sheetList() const { return m_sheetList; }
    QTableView* sourceView() const { return m_sourceView; }
    QTableView* mappingView() const { return m_mappingView; }
    QTableView* previewView() const { return m_previewView; }
    QPushButton* nextButton() const { return m_nextButton; }
    QPushButton* backButton() const { return m_backButton; }
    ImportMappingModel& mapping() { return m_mappingModel; }
    ImportPreviewModel& preview() { return m_preview; }

    // What the dialogs and the platform answer; tests answer instead.
    std::function<QString()> askFile;
    std::function<QString()> askValue;
    std::function<bool(const QString& path)> openFile;

private:
    using Work = std::function<bool(const std::function<bool(qint64, qint64)>& progress)>;

    QWidget* buildPreparationPage();
    QWidget* buildSourcePage();
    QWidget* buildMappingPage();
    QWidget* buildPreviewPage();
    void runStep();
    bool openSource();
    void loadMapping();
    bool buildPreview();
    void finish();
    void showPreviewSummary();
    QList<int> selectedPreviewRows() const;
    // Runs the work off the window's thread, showing its progress with 取消; false when it failed or
    // was cancelled.
    bool runInBackground(const QString& label, const Work& work);

    DataModule& m_data;
    QString m_table;
    int m_step = 0;
    int m_imported = 0;
    bool m_busy = false;
    bool m_filling = false; // the preview takes its rows: the summary waits for the last

    std::unique_ptr<SpreadsheetReader> m_reader;
    ImportRegisterLookup m_lookup;
    SheetTableModel m_sheet;
    ImportMappingModel m_mappingModel;
    ImportPreviewModel m_preview;

    QStackedWidget* m_pages;
    QLineEdit* m_sampleEdit;
    QLineEdit* m_fileEdit;
    QListWidget* m_sheetList;
    QTableView* m_sourceView;
    QTableView* m_mappingView;
    QTableView* m_previewView;
    QLabel* m_previewSummary;
    QWidget* m_progressArea;
    QLabel* m_progressLabel;
    QProgressBar* m_progressBar;
    QPushButton* m_cancelWorkButton;
    QPushButton* m_backButton;
    QPushButton* m_nextButton;
    QPushButton* m_closeButton;
};

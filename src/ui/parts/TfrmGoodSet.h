#pragma once

#include <QDialog>

#include <array>
#include <functional>

class DataModule;
class FilledComboBox;
class GridExporter;
class PartListBrowser;
class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class ReportPreview;
struct ReportDataBinding;

// The parts catalogue window "配件资料管理": the catalogue filtered by a category and a search text
// (either re-lists at once), parts added, edited and deleted, receipts and returns of the current part,
// printing on its report template and export of the list as filtered and sorted, the template's design,
// and the grid layout "goodsetlist". The
// commands that change the store are shown only to an operator holding the parts right. Created for one
// use.
class TfrmGoodSet : public QDialog {
    Q_OBJECT

public:
    enum Command {
        Movement,
        Add,
        Edit,
        Delete,
        Query,
        Print,
        Design,
        Export,
        Close,
        ChooseFields,
        SaveLayout
    };

    explicit TfrmGoodSet(DataModule& dataModule, QWidget* parent = nullptr);

    // Creates the window, places it, shows it modally and frees it.
    static void open(DataModule& dataModule, QWidget* parent);

    // The commands of the toolbar, keys and pop-up menu.
    void receiveOrReturn();
    void addPart();
    void editPart();
    void deletePart();
    // Lists the catalogue with the filter boxes' values.
    void query();
    // "打印": the list as filtered and sorted on the template 配件列表 (frGoodList); nothing for an
    // empty list. "设置": the designer on that template with the same data, for an operator holding
    // the report design right.
    void print();
    void design();
    void exportList();
    void chooseFields();
    void saveGridLayout();

    PartListBrowser* browser() const { return m_browser; }
    FilledComboBox* categoryBox() const { return m_category; }
    QLineEdit* searchBox() const { return m_search; }
    QAction* command(Command which) const { return m_commands.at(which); }
    QString statusText(int panel) const;

    // Adjusts the exporter of "导出" (folder, opener) before it runs; tests use it.
    std::function<void(GridExporter&)> configureExport;
    // Shows the print preview; tests look at it instead.
    std::function<void(ReportPreview&)> showPreview;

    static QString emptyEditText() { return QStringLiteral("此表为空，没有记录需要修改！"); }
    static QString emptyMovementText() { return QStringLiteral("配件列表为空，请选择进货的配件！"); }
    static QString deleteQuestion(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* makeCommand(Command which, const QString& caption, const QIcon& icon, const QKeySequence& key,
                         std::function<void()> run);
    void showCount(int rows);
    ReportDataBinding listBinding() const;

    DataModule& m_data;
    PartListBrowser* m_browser;
    FilledComboBox* m_category;
    QLineEdit* m_search;
    QTimer* m_requery;
    std::array<QAction*, 11> m_commands{};
    std::array<QLabel*, 3> m_panels{};
    bool m_mayChange = false; // the operator holds the parts right
    bool m_shown = false;
};

#pragma once

#include "report/ReportDataBinding.h"
#include "report/ReportDesignDocument.h"
#include "report/ReportExpressionCheck.h"

#include <QDialog>

#include <functional>
#include <memory>

class DataModule;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QScrollArea;
class ReportDesignCanvas;
class ReportFieldList;
class ReportPageSetupDialog;
class ReportPreview;
class ReportPropertyPanel;

// 报表设计: a report template designed on screen. The bands are stacked strips on the page; objects are
// placed from the 插入 menu or by dragging a field from the field list, then moved, resized, aligned
// and given the same size, copied and pasted, with every change undoable; the property panel edits
// the object or band chosen. The datasets the printing command binds are bound here too, so fields
// are listed and checked, and 预览 prints the template as designed with the real data. 保存 writes the
// template back (the file replaced is kept as .bak) and the next printing uses it; 另存为 writes a
// copy under another name. Closing with unsaved changes asks whether to save them.
class ReportDesigner : public QDialog {
    Q_OBJECT

public:
    // Opens the designer modally on the catalogue template `name` ("frSetCard") with the datasets the
    // printing command binds; no rows are read until 预览 and no named text object is filled. A
    // missing template is put back from the program first; one that cannot be read is left as it is
    // and the operator may start a new template under another name.
    static void open(QWidget* parent, DataModule& data, const QString& name,
                     const QList<ReportDataBinding>& bindings);

    ReportDesigner(DataModule& dataModule, const QList<ReportDataBinding>& bindings,
                   QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // Opens the template file; `caption` names the report. False when it cannot be read and the
    // operator did not start a new one instead (the designer is then not shown).
    bool openTemplate(const QString& path, const QString& caption);

    ReportDesignDocument& document() { return m_doc; }
    ReportDesignCanvas* canvas() const { return m_canvas; }
    ReportPropertyPanel* properties() const { return m_properties; }
    ReportFieldList* fieldList() const { return m_fields; }
    // The bands and objects whose expression or dataset is marked as faulty.
    int faultCount() const { return m_faultCount; }
    // The action with that text ("保存", "撤销", "左对齐", ...); nullptr when none.
    QAction* action(const QString& text) const;

    bool save();
    bool saveAs();
    void preview();
    void pageSetup();
    void copy();
    void cut();
    void paste();
    void addBand(ReportBand::Type type);

    // Asks for a template file to write; tests answer instead of the file dialog.
    std::function<QString(const QString& caption, const QString& suggested)> askSaveFile;
    // Shows the preview; tests look at it instead.
    std::function<void(ReportPreview&)> showPreview;
    // Runs the page setup; tests fill it in instead. True when accepted.
    std::function<bool(ReportPageSetupDialog&)> runPageSetup;

public Q_SLOTS:
    // Closes the designer, asking first whether to save unsaved changes.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The zoom chosen; 页宽 fits the page's width to the view.
    void applyZoom();
    void buildActions();
    void buildLayout();
    void documentChanged();
    void selectionChanged();
    void updateTitle();
    // True when the designer may close: nothing unsaved, or saved, or the operator chose not to.
    bool confirmClose();
    QAction* makeAction(const QString& text, const QKeySequence& key, const std::function<void()>& slot);
    int pasteBand() const;

    DataModule& m_data;
    QList<ReportDataBinding> m_bindings;
    QStringList m_dataSets;
    QHash<QString, QStringList> m_dataSetFields;
    QHash<QString, QString> m_fieldFaults;
    std::unique_ptr<ReportExpressionCheck> m_check;
    ReportDesignDocument m_doc;
    QString m_caption;
    int m_faultCount = 0;

    ReportDesignCanvas* m_canvas = nullptr;
    ReportPropertyPanel* m_properties = nullptr;
    ReportFieldList* m_fields = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_faultStatus = nullptr;
    QComboBox* m_zoom = nullptr;
    QScrollArea* m_page = nullptr;
    QActionGroup* m_placing = nullptr;
    QList<QAction*> m_actions;
    QList<QAction*> m_needSelection;
    QList<QAction*> m_needTwo;
    QList<QAction*> m_needBand;
};

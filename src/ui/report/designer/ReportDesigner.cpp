/*
 * A modal dialog that edits one report template. The constructor reads each binding's field names
 * and builds the expression check from them. buildActions creates the canvas and every action, and
 * buildLayout then places those actions in menus and the toolbar by looking them up by text or
 * object name, so it must run second. Every document change comes back through documentChanged,
 * which refits the zoom, recounts expression faults and refreshes the property panel and title,
 * while canvas selection changes enable or disable the action lists. Saving, preview and page
 * setup go through the document, and the file, preview and setup dialogs are reached through
 * replaceable function members.
 */
#include "report/designer/ReportDesigner.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "report/ReportCatalogue.h"
#include "report/ReportDataCursor.h"
#include "report/ReportJob.h"
#include "report/ReportPreview.h"
#include "report/ReportProgress.h"
#include "report/designer/ReportBandCaption.h"
#include "report/designer/ReportDesignCanvas.h"
#include "report/designer/ReportFieldList.h"
#include "report/designer/ReportPageSetupDialog.h"
#include "report/designer/ReportPropertyPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// An empty path is returned as it is, so a cancelled file dialog still reads as empty to the
// callers. Otherwise the catalogue extension is appended unless the name already ends with it in
// any letter case, so "card" becomes "card" plus the extension.
QString withExtension(QString path) {
    if (!path.isEmpty() && !path.endsWith(ReportCatalogue::extension(), Qt::CaseInsensitive))
        path += ReportCatalogue::extension();
    return path;
}

// Both names are made absolute before comparing, so a relative and an absolute name of one file
// match; letter case is ignored.
bool samePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

} // namespace

void ReportDesigner::open(QWidget* parent, DataModule& data, const QString& name,
                          const QList<ReportDataBinding>& bindings) {
    const ReportCatalogue catalogue(data.folder());
    // A missing template is put back from the program when it has one; otherwise the designer starts
    // an empty one under that name.
    catalogue.ensure(name);
    // entry is null for a name the catalogue does not list, and the caption then falls back to the
    // name itself.
    const ReportCatalogue::Entry* entry = ReportCatalogue::find(name);
    ReportDesigner designer(data, bindings, parent);
    // The designer is shown only when openTemplate succeeds; it lives on the stack, so everything
    // is torn down when exec returns.
    if (designer.openTemplate(catalogue.path(name), entry ? entry->caption : name))
        designer.exec();
}

ReportDesigner::ReportDesigner(DataModule& dataModule, const QList<ReportDataBinding>& bindings,
                               QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_bindings(bindings) {
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Dataset names keep the order of the bindings, with duplicates dropped. Field lookups run for
    // every binding, so for a repeated name a later success replaces the fields and clears an
    // earlier fault, while a later failure records its fault beside fields already read.
    for (const ReportDataBinding& binding : bindings) {
        if (!m_dataSets.contains(binding.name))
            m_dataSets.append(binding.name);
        QStringList fields;
        QString error;
        if (ReportDataCursor::fields(m_data.db(), binding, &fields, &error)) {
            m_dataSetFields.insert(binding.name, fields);
            m_fieldFaults.remove(binding.name);
        } else {
            m_fieldFaults.insert(binding.name, error);
        }
    }
    // The check is built only after the loop has filled the field lists it is given.
    m_check = std::make_unique<ReportExpressionCheck>(m_dataSetFields);

    // The default hooks open the real dialogs; the filter offers only files with the catalogue
    // extension.
    askSaveFile = [this](const QString& caption, const QString& suggested) {
        return QFileDialog::getSaveFileName(
            this, caption, suggested, QStringLiteral("报表模板 (*%1)").arg(ReportCatalogue::extension()));
    };
    runPageSetup = [](ReportPageSetupDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    // buildActions creates the canvas that buildLayout puts into the page view. Both run before
    // the document signals are connected, so documentChanged never meets a null panel or label.
    buildActions();
    buildLayout();
    connect(&m_doc, &ReportDesignDocument::changed, this, &ReportDesigner::documentChanged);
    // cleanChanged fires when undoing or redoing reaches or leaves the saved state, so the title's
    // asterisk follows it.
    connect(m_doc.undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::updateTitle);
    resize(1280, 820);
}

ReportDesigner::~ReportDesigner() = default;

bool ReportDesigner::openTemplate(const QString& path, const QString& caption) {
    m_caption = caption;
    // An empty dataset name is used when no binding was given.
    const QString firstDataSet = m_dataSets.isEmpty() ? QString() : m_dataSets.first();
    // A missing file starts a new document at that path; nothing is written until it is saved.
    if (!QFileInfo::exists(path)) {
        m_doc.startNew(path, caption, firstDataSet);
        return true;
    }
    if (m_doc.load(path))
        return true;
    // A file that fails to load is never overwritten. The operator is offered a new template under
    // another name, suggested in the same folder as the damaged file's base name with _新 and the
    // extension added.
    if (!m_data.messages().ask(m_doc.errorText() +
                               QStringLiteral("\n\n这个文件不会被改动。要以另一个名称新建一个报表模板吗？")))
        return false;
    const QFileInfo damaged(path);
    const QString chosen =
        withExtension(askSaveFile(QStringLiteral("新建报表模板"),
                                  damaged.dir().filePath(damaged.completeBaseName() + QStringLiteral("_新") +
                                                         ReportCatalogue::extension())));
    if (chosen.isEmpty())
        return false;
    // The chosen name is checked against the damaged file, since the operator may have typed its
    // name back.
    if (samePath(chosen, path)) {
        m_data.messages().warn(
            QStringLiteral("无法读取的报表模板“%1”不会被覆盖，请换一个名称。").arg(damaged.fileName()));
        return false;
    }
    m_doc.startNew(chosen, caption, firstDataSet);
    return true;
}

QAction* ReportDesigner::makeAction(const QString& text, const QKeySequence& key,
                                    const std::function<void()>& slot) {
    // An empty key sets no shortcut and an empty slot connects nothing; checkable actions are
    // wired through toggled instead. Adding the action to the dialog keeps its shortcut live even
    // when it sits in no menu or toolbar, and m_actions is the list that action() searches.
    auto* action = new QAction(text, this);
    if (!key.isEmpty())
        action->setShortcut(key);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    QDialog::addAction(action);
    m_actions.append(action);
    return action;
}

QAction* ReportDesigner::action(const QString& text) const {
    // The first match wins, so action texts must differ for a lookup by text to find the intended
    // action. Undo and redo are not in this list.
    for (QAction* a : m_actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

void ReportDesigner::buildActions() {
    // The canvas is created here because the action lambdas and connections below all reach it.
    m_canvas = new ReportDesignCanvas(m_doc, this);
    QStyle* s = style();
    makeAction(QStringLiteral("保存"), QKeySequence::Save, [this] {
        save();
    })->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    makeAction(QStringLiteral("另存为…"), QKeySequence::SaveAs, [this] { saveAs(); });
    makeAction(QStringLiteral("页面设置…"), {}, [this] { pageSetup(); });
    makeAction(QStringLiteral("预览"), QKeySequence(Qt::Key_F9), [this] {
        preview();
    })->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    makeAction(QStringLiteral("关闭"), {}, [this] { reject(); });

    // The undo stack makes these two actions and rewrites their text with the command's name, so
    // they are found later by object name through findChild, not by text.
    QAction* undo = m_doc.undoStack()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    undo->setIconText(QStringLiteral("撤销"));
    QAction* redo = m_doc.undoStack()->createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    redo->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    redo->setIconText(QStringLiteral("重做"));
    QDialog::addAction(undo);
    QDialog::addAction(redo);
    undo->setObjectName(QStringLiteral("撤销"));
    redo->setObjectName(QStringLiteral("重做"));

    // Actions in m_needSelection are enabled only while objects are chosen. Paste is left out
    // because it depends on the clipboard and a band.
    m_needSelection << makeAction(QStringLiteral("剪切"), QKeySequence::Cut, [this] { cut(); })
                    << makeAction(QStringLiteral("复制"), QKeySequence::Copy, [this] { copy(); });
    makeAction(QStringLiteral("粘贴"), QKeySequence::Paste, [this] { paste(); });
    m_needSelection << makeAction(QStringLiteral("删除"), {}, [this] {
        // The selection is cleared after removing, because its references would name objects that
        // are no longer there.
        m_doc.removeObjects(m_canvas->selection());
        m_canvas->select({});
    });
    makeAction(QStringLiteral("全选"), QKeySequence::SelectAll, [this] { m_canvas->selectAll(); });

    m_placing = new QActionGroup(this);
    // ExclusiveOptional lets the group have no checked action, which is the state of placing
    // nothing.
    m_placing->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QList<QPair<QString, ReportObject::Kind>> kinds{
        {QStringLiteral("文本"), ReportObject::Kind::Text},
        {QStringLiteral("线条"), ReportObject::Kind::Line},
        {QStringLiteral("矩形"), ReportObject::Kind::Rectangle},
        {QStringLiteral("图片"), ReportObject::Kind::Picture},
        {QStringLiteral("条码"), ReportObject::Kind::Barcode}};
    for (const auto& [text, kind] : kinds) {
        QAction* place = makeAction(text, {}, {});
        place->setCheckable(true);
        place->setToolTip(QStringLiteral("单击报表带放置%1").arg(text));
        m_placing->addAction(place);
        connect(place, &QAction::toggled, this, [this, kind](bool on) {
            // Placing ends only when no action of the group is left checked, so unchecking one
            // kind because another was chosen does not cancel the new kind.
            if (on)
                m_canvas->setPlacing(kind);
            else if (!m_placing->checkedAction())
                m_canvas->setPlacing(std::nullopt);
        });
    }
    // Each placed object unchecks its action, whose toggled handler then ends placing, so one
    // click places one object.
    connect(m_canvas, &ReportDesignCanvas::objectPlaced, this, [this] {
        if (QAction* checked = m_placing->checkedAction())
            checked->setChecked(false);
    });

    using E = ReportDesignDocument::Edge;
    const QList<QPair<QString, E>> edges{{QStringLiteral("左对齐"), E::Left},
                                         {QStringLiteral("水平居中"), E::HorizontalCentre},
                                         {QStringLiteral("右对齐"), E::Right},
                                         {QStringLiteral("顶端对齐"), E::Top},
                                         {QStringLiteral("垂直居中"), E::VerticalCentre},
                                         {QStringLiteral("底端对齐"), E::Bottom}};
    // The six alignments are m_needTwo entries 0 to 5 and the three size actions are entries 6 to
    // 8. buildLayout depends on these positions for its separator and for putting only 同样大小 (entry
    // 8) on the toolbar.
    for (const auto& [text, edge] : edges)
        m_needTwo << makeAction(text, {}, [this, edge] { m_doc.align(m_canvas->selection(), edge); });
    const QList<QPair<QString, Qt::Orientations>> sizes{
        {QStringLiteral("同宽"), Qt::Horizontal},
        {QStringLiteral("同高"), Qt::Vertical},
        {QStringLiteral("同样大小"), Qt::Horizontal | Qt::Vertical}};
    for (const auto& [text, orientations] : sizes)
        m_needTwo << makeAction(
            text, {}, [this, orientations] { m_doc.sameSize(m_canvas->selection(), orientations); });

    m_needBand << makeAction(QStringLiteral("上移报表带"), {}, [this] {
        // The band choice follows the moved band, clamped at the first one: moving band 0 up keeps
        // band 0 chosen.
        const int band = m_canvas->currentBand();
        m_doc.moveBand(band, -1);
        m_canvas->selectBand(std::max(0, band - 1));
    });
    m_needBand << makeAction(QStringLiteral("下移报表带"), {}, [this] {
        const int band = m_canvas->currentBand();
        m_doc.moveBand(band, 1);
        // Clamped to the last band, so moving the last band down leaves it chosen.
        m_canvas->selectBand(std::min(static_cast<int>(m_doc.report().bands.size()) - 1, band + 1));
    });
    m_needBand << makeAction(QStringLiteral("删除报表带"), {}, [this] {
        m_doc.removeBand(m_canvas->currentBand());
        // No band is chosen afterwards, since the old index now points at the band that followed.
        m_canvas->selectBand(-1);
    });
    // One action per band type, named by its caption, which is how buildLayout finds them for the
    // 报表带 submenu.
    for (ReportBand::Type type : ReportBandCaption::types())
        makeAction(ReportBandCaption::of(type), {}, [this, type] {
            addBand(type);
        })->setObjectName(QStringLiteral("band"));

    QAction* snapping = makeAction(QStringLiteral("对齐网格"), {}, {});
    snapping->setCheckable(true);
    // Starts checked to match the canvas, which snaps by default; toggling calls setSnapping
    // directly.
    snapping->setChecked(true);
    connect(snapping, &QAction::toggled, m_canvas, &ReportDesignCanvas::setSnapping);
}

void ReportDesigner::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("文件"));
    // Menus and the toolbar look actions up by the texts given in buildActions, so a text changed
    // in one place must be changed in the other.
    for (const QString& text : {QStringLiteral("保存"), QStringLiteral("另存为…")})
        file->addAction(action(text));
    file->addSeparator();
    file->addAction(action(QStringLiteral("页面设置…")));
    file->addAction(action(QStringLiteral("预览")));
    file->addSeparator();
    file->addAction(action(QStringLiteral("关闭")));
    QMenu* edit = menus->addMenu(QStringLiteral("编辑"));
    edit->addAction(findChild<QAction*>(QStringLiteral("撤销")));
    edit->addAction(findChild<QAction*>(QStringLiteral("重做")));
    edit->addSeparator();
    for (const QString& text : {QStringLiteral("剪切"), QStringLiteral("复制"), QStringLiteral("粘贴"),
                                QStringLiteral("删除"), QStringLiteral("全选")})
        edit->addAction(action(text));
    QMenu* insert = menus->addMenu(QStringLiteral("插入"));
    for (QAction* place : m_placing->actions())
        insert->addAction(place);
    insert->addSeparator();
    QMenu* bands = insert->addMenu(QStringLiteral("报表带"));
    for (ReportBand::Type type : ReportBandCaption::types())
        bands->addAction(action(ReportBandCaption::of(type)));
    QMenu* arrange = menus->addMenu(QStringLiteral("排列"));
    // A separator goes between the six alignments and the three same-size actions.
    for (int i = 0; i < m_needTwo.size(); ++i) {
        if (i == 6)
            arrange->addSeparator();
        arrange->addAction(m_needTwo[i]);
    }
    QMenu* bandMenu = menus->addMenu(QStringLiteral("报表带"));
    for (QAction* a : std::as_const(m_needBand))
        bandMenu->addAction(a);
    QMenu* view = menus->addMenu(QStringLiteral("查看"));
    view->addAction(action(QStringLiteral("对齐网格")));
    layout->setMenuBar(menus);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    tools->addAction(action(QStringLiteral("保存")));
    tools->addAction(action(QStringLiteral("预览")));
    tools->addSeparator();
    tools->addAction(findChild<QAction*>(QStringLiteral("撤销")));
    tools->addAction(findChild<QAction*>(QStringLiteral("重做")));
    tools->addSeparator();
    for (QAction* place : m_placing->actions())
        tools->addAction(place);
    tools->addSeparator();
    for (int i = 0; i < 6; ++i)
        tools->addAction(m_needTwo[i]);
    tools->addAction(m_needTwo[8]);
    tools->addSeparator();
    tools->addAction(action(QStringLiteral("对齐网格")));
    m_zoom = new QComboBox(tools);
    // The first item carries 0, which applyZoom reads as fitting the page's width. It is current
    // from the start, and the signal is connected only after the items are added, so filling the
    // box calls nothing.
    m_zoom->addItem(QStringLiteral("页宽"), 0);
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyZoom);
    tools->addWidget(m_zoom);
    layout->addWidget(tools);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_fields = new ReportFieldList(m_dataSets, m_dataSetFields, m_fieldFaults, splitter);
    splitter->addWidget(m_fields);
    auto* page = new QScrollArea(splitter);
    m_page = page;
    // The viewport is watched so that page-width zoom refits whenever the view is resized.
    page->viewport()->installEventFilter(this);
    page->setWidget(m_canvas);
    page->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    page->setBackgroundRole(QPalette::Dark);
    splitter->addWidget(page);
    auto* panelScroll = new QScrollArea(splitter);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_properties = new ReportPropertyPanel(m_doc, *m_check, m_dataSets, panelScroll);
    panelScroll->setWidget(m_properties);
    splitter->addWidget(panelScroll);
    // Only the page view stretches when the dialog grows; the field list and the property panel
    // keep their widths.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({250, 680, 350});
    layout->addWidget(splitter, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_status = new QLabel(status);
    // The Ignored horizontal size policy keeps a long status text from widening the window.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_faultStatus = new QLabel(status);
    m_faultStatus->setStyleSheet(QStringLiteral("color: #c00000;"));
    status->addWidget(m_status, 1);
    status->addPermanentWidget(m_faultStatus);
    layout->addWidget(status);

    connect(m_canvas, &ReportDesignCanvas::status, m_status, &QLabel::setText);
    connect(m_canvas, &ReportDesignCanvas::selectionChanged, this, &ReportDesigner::selectionChanged);
    // Called once so the actions start disabled and the property panel shows the empty selection.
    selectionChanged();
}

void ReportDesigner::applyZoom() {
    int percent = m_zoom->currentData().toInt();
    // Zero is the 页宽 item. The paper width in pixels at 100 % is its millimetres times the logical
    // DPI over 25.4, and the room is the viewport less both page borders and 4 pixels. For 210 mm
    // at 96 DPI, about 793.7 pixels, a 900-pixel viewport gives a room of 864 and a zoom of 108,
    // kept between 25 and 400.
    if (percent == 0) {
        // The page's width fills the view.
        const double paper = m_doc.report().paperWidth * logicalDpiX() / 25.4;
        const int room = m_page->viewport()->width() - 2 * ReportDesignCanvas::PageBorder - 4;
        percent = std::clamp(static_cast<int>(room * 100 / paper), 25, 400);
    }
    // The zoom is set only when it differs, which spares the canvas a relayout on every resize or
    // edit.
    if (percent != m_canvas->zoom())
        m_canvas->setZoom(percent);
}

bool ReportDesigner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_page->viewport() && event->type() == QEvent::Resize)
        applyZoom();
    // Events are passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

void ReportDesigner::documentChanged() {
    // The zoom is refitted on every change because page setup may change the paper width.
    applyZoom();
    // The whole report is checked again after every change. The count feeds faultCount and the red
    // status text, which is cleared once no faults are left.
    const QList<ReportExpressionCheck::Fault> faults = m_check->check(m_doc.report());
    m_canvas->setFaults(faults);
    m_faultCount = static_cast<int>(faults.size());
    m_faultStatus->setText(faults.isEmpty()
                               ? QString()
                               : QStringLiteral("%1 处表达式或数据集有误（红框标出）").arg(faults.size()));
    m_properties->refresh();
    updateTitle();
}

void ReportDesigner::selectionChanged() {
    const ReportObjectRefs& chosen = m_canvas->selection();
    // Cut, copy and delete need an object; alignment and sizing need at least two; band actions
    // need a chosen band and no chosen objects.
    for (QAction* a : std::as_const(m_needSelection))
        a->setEnabled(!chosen.isEmpty());
    for (QAction* a : std::as_const(m_needTwo))
        a->setEnabled(chosen.size() > 1);
    for (QAction* a : std::as_const(m_needBand))
        a->setEnabled(chosen.isEmpty() && m_canvas->currentBand() >= 0);
    m_properties->showSelection(chosen, m_canvas->currentBand());
}

void ReportDesigner::updateTitle() {
    // The title shows the caption, the file name and an asterisk while there are unsaved changes.
    setWindowTitle(QStringLiteral("报表设计 - %1（%2）%3")
                       .arg(m_caption, QFileInfo(m_doc.path()).fileName(),
                            m_doc.isModified() ? QStringLiteral(" *") : QString()));
}

bool ReportDesigner::save() {
    // The property panel's applyText runs before writing, so whatever it applies is in the saved
    // file. saveAs, preview and confirmClose call it first for the same reason.
    m_properties->applyText();
    if (!m_doc.save()) {
        m_data.messages().error(m_doc.errorText());
        return false;
    }
    m_status->setText(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(m_doc.path())));
    updateTitle();
    return true;
}

bool ReportDesigner::saveAs() {
    m_properties->applyText();
    // The current path is suggested; a cancelled dialog gives an empty path, and nothing is
    // written.
    const QString path = withExtension(askSaveFile(QStringLiteral("另存为"), m_doc.path()));
    if (path.isEmpty())
        return false;
    if (!m_doc.saveAs(path)) {
        m_data.messages().error(m_doc.errorText());
        return false;
    }
    m_status->setText(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(path)));
    updateTitle();
    return true;
}

void ReportDesigner::preview() {
    m_properties->applyText();
    const Session& session = m_data.session();
    ReportJob job(m_data.services(), m_data.folder(),
                  ReportValueFormat(session.formatA(), session.formatB(), session.formatC()));
    // The preview prints a copy of the template, so filling an empty title with the caption leaves
    // the document untouched.
    ReportTemplate report = m_doc.report();
    if (report.title.isEmpty())
        report.title = m_caption;
    job.setTemplate(report);
    for (const ReportDataBinding& binding : std::as_const(m_bindings))
        job.bind(binding);
    // Null when preparing failed or was cancelled; only a failure is reported.
    std::unique_ptr<PreparedReport> prepared = ReportProgress::prepare(job, this);
    if (!prepared) {
        if (!job.wasCancelled())
            m_data.messages().error(QStringLiteral("报表没有生成：%1").arg(job.errorText()));
        return;
    }
    ReportPreview window(std::move(prepared), report.title, m_data.messages(), this);
    // showPreview lets tests take the window; otherwise the window runs modally and is destroyed
    // on return.
    if (showPreview)
        showPreview(window);
    else
        window.exec();
}

void ReportDesigner::pageSetup() {
    ReportPageSetupDialog dialog(m_doc.report(), this);
    // Settings are applied only when the dialog is accepted.
    if (runPageSetup(dialog))
        m_doc.setPageSetup(dialog.settings());
}

void ReportDesigner::copy() {
    const QByteArray objects = m_doc.copy(m_canvas->selection());
    // An empty result leaves the clipboard as it was; the clipboard takes ownership of the mime
    // data.
    if (objects.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(ReportDesignDocument::mimeType(), objects);
    QApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::cut() {
    copy();
    m_doc.removeObjects(m_canvas->selection());
    m_canvas->select({});
}

// Pastes into the chosen band, otherwise into the first data band, otherwise into band 0. It gives
// -1 only when the report has no bands. With a page header and then a data band, and nothing
// chosen, it gives 1.
int ReportDesigner::pasteBand() const {
    if (m_canvas->currentBand() >= 0)
        return m_canvas->currentBand();
    const QList<ReportBand>& bands = m_doc.report().bands;
    for (int i = 0; i < bands.size(); ++i) {
        if (bands[i].isDataBand())
            return i;
    }
    return bands.isEmpty() ? -1 : 0;
}

void ReportDesigner::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Only the designer's own format is accepted; without it, or without a band, pasting does
    // nothing.
    if (!mime || !mime->hasFormat(ReportDesignDocument::mimeType()) || pasteBand() < 0)
        return;
    const ReportObjectRefs placed = m_doc.paste(pasteBand(), mime->data(ReportDesignDocument::mimeType()));
    // When nothing is placed, the document's error shows in the status bar; otherwise the pasted
    // objects become the selection.
    if (placed.isEmpty())
        m_status->setText(m_doc.errorText());
    else
        m_canvas->select(placed);
}

void ReportDesigner::addBand(ReportBand::Type type) {
    // The new band is given the first dataset, or an empty name when there is none, and becomes
    // the chosen band.
    const int band = m_doc.addBand(type, m_dataSets.isEmpty() ? QString() : m_dataSets.first());
    m_canvas->selectBand(band);
}

bool ReportDesigner::confirmClose() {
    m_properties->applyText();
    if (!m_doc.isModified())
        return true;
    // Declining to save lets the dialog close with the changes dropped. Agreeing closes only when
    // saving succeeds, so a failed save keeps the designer open.
    if (!m_data.messages().ask(QStringLiteral("报表模板“%1”已修改，是否保存？").arg(m_caption)))
        return true;
    return save();
}

void ReportDesigner::reject() {
    // QDialog routes Escape and the window's close button through reject as well, so every way of
    // closing asks first.
    if (confirmClose())
        QDialog::reject();
}

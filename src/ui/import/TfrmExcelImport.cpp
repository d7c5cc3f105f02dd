/*
 * Walks the operator through an import in four steps over one QStackedWidget, with m_step as the
 * only position: next and back move it, and runStep does that step's work and shows its page. Data
 * flows from the chosen file through SpreadsheetReader into m_sheet, from the stored mapping into
 * m_mappingModel, and from both into m_preview, which finish writes to the database. Every slow
 * step goes through runInBackground, which runs the work on a pool thread while a nested event
 * loop keeps the window live. It sets m_busy, so navigation, closing and choosing a sheet wait
 * until the work ends. The hooks askFile, askValue and openFile replace the dialogs when they are
 * set.
 */
#include "import/TfrmExcelImport.h"

#include "app/DataModule.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "common/TDLGeditCurList.h"
#include "db/Database.h"
#include "import/EquipmentImport.h"
#include "import/HeadingChoiceDelegate.h"
#include "import/ImportSample.h"
#include "import/SpreadsheetReader.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <atomic>

namespace {

// Default width of every grid column; buildPreview applies it again to the preview after filling
// it.
constexpr int columnWidth = 75;

// Page heading: the label's default font, bold and 1.3 times its point size.
QLabel* pageTitle(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

QLabel* explanation(const QStringList& lines) {
    auto* label = new QLabel(lines.join(QLatin1Char('\n')));
    label->setWordWrap(true);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMargin(6);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The grids share a fixed column width and a row height of the font's line height plus 6 pixels.
QTableView* gridView(QAbstractItemModel* model) {
    auto* view = new QTableView;
    view->setModel(model);
    view->horizontalHeader()->setDefaultSectionSize(columnWidth);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setAlternatingRowColors(true);
    return view;
}

} // namespace

// m_preview takes m_lookup, which is built on the window's database just before it; the order of
// the members in the class keeps that order.
TfrmExcelImport::TfrmExcelImport(DataModule& dataModule, const QString& table, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_table(table), m_lookup(dataModule.db()), m_preview(m_lookup) {
    setWindowTitle(QStringLiteral("Excel 数据导入"));
    resize(820, 560);

    // The page order must match the step numbers, because runStep shows page m_step directly.
    m_pages = new QStackedWidget;
    m_pages->addWidget(buildPreparationPage());
    m_pages->addWidget(buildSourcePage());
    m_pages->addWidget(buildMappingPage());
    m_pages->addWidget(buildPreviewPage());

    // Hidden until runInBackground shows it; its 取消 button is connected only while work runs.
    m_progressArea = new QWidget;
    m_progressLabel = new QLabel;
    m_progressBar = new QProgressBar;
    m_cancelWorkButton = new QPushButton(QStringLiteral("取消"));
    auto* progressLayout = new QHBoxLayout(m_progressArea);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(m_progressLabel);
    progressLayout->addWidget(m_progressBar, 1);
    progressLayout->addWidget(m_cancelWorkButton);
    m_progressArea->hide();

    m_backButton = new QPushButton(QStringLiteral("上一步"));
    m_nextButton = new QPushButton(QStringLiteral("下一步"));
    m_closeButton = new QPushButton(QStringLiteral("取  消"));
    m_nextButton->setDefault(true);
    connect(m_backButton, &QPushButton::clicked, this, &TfrmExcelImport::back);
    connect(m_nextButton, &QPushButton::clicked, this, &TfrmExcelImport::next);
    connect(m_closeButton, &QPushButton::clicked, this, &TfrmExcelImport::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_nextButton);
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_progressArea);
    layout->addLayout(buttons);

    // The sample workbook shows the mapping's default headings; made in the program folder when missing.
    m_sampleEdit->setText(QDir::toNativeSeparators(samplePath()));
    // This runs after the pages are built, because m_sampleEdit exists only from then on; if
    // loading the mapping or writing the sample fails, nothing is shown here, and openSample
    // reports the missing file later.
    if (!QFileInfo::exists(samplePath())) {
        QString error;
        if (const std::optional<ImportMapping> mapping = ImportMapping::load(m_data.db(), m_table, &error))
            ImportSample::write(samplePath(), *mapping, &error);
    }
    // Step 0 falls to runStep's default branch, which shows the first page and disables 上一步.
    runStep();
}

TfrmExcelImport::~TfrmExcelImport() = default;

// Blocks until the wizard closes; m_imported stays 0 unless finish succeeded and accepted the
// dialog.
int TfrmExcelImport::ImportInto(DataModule& dataModule, const QString& table, QWidget* parent) {
    TfrmExcelImport wizard(dataModule, table, parent);
    wizard.exec();
    return wizard.rowsImported();
}

QString TfrmExcelImport::samplePath() const {
    return ImportSample::pathIn(m_data.folder().root());
}

QWidget* TfrmExcelImport::buildPreparationPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("数据准备")));
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("欢迎使用Tarnel数据导入向导")));
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("您可以参考以下模版来制做导入源文件")));
    m_sampleEdit = new QLineEdit;
    m_sampleEdit->setReadOnly(true);
    auto* openSampleButton = new QPushButton(QStringLiteral("打开"));
    connect(openSampleButton, &QPushButton::clicked, this, &TfrmExcelImport::openSample);
    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(m_sampleEdit, 1);
    sampleRow->addWidget(openSampleButton);
    layout->addLayout(sampleRow);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("请选择要导入的Excel源文件")));
    m_fileEdit = new QLineEdit;
    auto* chooseButton = new QPushButton(QStringLiteral("打开"));
    connect(chooseButton, &QPushButton::clicked, this, &TfrmExcelImport::chooseFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(chooseButton);
    layout->addLayout(fileRow);
    layout->addStretch();
    return page;
}

QWidget* TfrmExcelImport::buildSourcePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("源文件")));
    m_sheetList = new QListWidget;
    m_sheetList->setMaximumWidth(180);
    connect(m_sheetList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseSheet(item->text()); });
    auto* sheets = new QVBoxLayout;
    sheets->addWidget(new QLabel(QStringLiteral("请选择一个表名：")));
    sheets->addWidget(m_sheetList, 1);
    // The source grid shows m_sheet, which chooseSheet refills, and cannot be edited.
    m_sourceView = gridView(&m_sheet);
    m_sourceView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* grid = new QVBoxLayout;
    grid->addWidget(m_sourceView, 1);
    grid->addWidget(new QLabel(QStringLiteral("以上是要导入的数据，请检查是否有误！")));
    auto* row = new QHBoxLayout;
    row->addLayout(sheets);
    row->addLayout(grid, 1);
    layout->addLayout(row, 1);
    return page;
}

QWidget* TfrmExcelImport::buildMappingPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("对应字段")));
    m_mappingView = gridView(&m_mappingModel);
    // loadMapping relies on this delegate sitting on column 1 when it casts it to hand over the
    // headings.
    m_mappingView->setItemDelegateForColumn(1, new HeadingChoiceDelegate(m_mappingView));
    // AllEditTriggers opens the heading list with a single click.
    m_mappingView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_mappingView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_mappingView->setAlternatingRowColors(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_mappingView, 3);
    row->addWidget(
        explanation({QStringLiteral("源字段名"), QStringLiteral("是指在本系统资料中显示的字段名称（中文）"),
                     QString(), QStringLiteral("对应的Excel字段"),
                     QStringLiteral("是指在Excel表格中显示的第一行名称（中文）"), QString(),
                     QStringLiteral("请从对应的Excel字段列表中选择相对应的项目来，"),
                     QStringLiteral("匹配源字段；若没有对应的源字段，请把该源字段"),
                     QStringLiteral("清为空白即可。")}),
        2);
    layout->addLayout(row, 1);
    return page;
}

QWidget* TfrmExcelImport::buildPreviewPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("结果预览")));
    m_previewView = gridView(&m_preview);
    m_previewView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_previewView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    m_previewView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_previewView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("批量修改当前所选列"), this, &TfrmExcelImport::changeSelectedColumn);
        menu.addAction(QStringLiteral("删除当前指定所选行"), this, &TfrmExcelImport::deleteSelectedRows);
        menu.exec(m_previewView->viewport()->mapToGlobal(pos));
    });
    // Each edit or deletion in the preview refreshes the summary; while buildPreview fills the
    // model, m_filling holds these calls off.
    connect(&m_preview, &ImportPreviewModel::dataChanged, this, &TfrmExcelImport::showPreviewSummary);
    connect(&m_preview, &ImportPreviewModel::rowsRemoved, this, &TfrmExcelImport::showPreviewSummary);
    connect(&m_preview, &ImportPreviewModel::lookupFailed, this,
            [this] { m_data.messages().error(DataServices::openFailedText()); });
    m_previewSummary = new QLabel;
    layout->addWidget(m_previewView, 1);
    layout->addWidget(m_previewSummary);
    layout->addWidget(explanation(
        {QStringLiteral("以上表格处于预览状态，未正式导入数据库中"),
         QStringLiteral("你可以在些表格中将各项补充完整"),
         QStringLiteral(
             "要批量修改时，请先把鼠标移动在左边的固定列上，当鼠标变为黑箭头时，再配合CTRL或SHIFT键"),
         QStringLiteral("来选择要修改的行，然后右键点击要修改的某列，在弹出的对话框中输入要修改的值即可。"),
         QStringLiteral(
             "对于不需要导入的行（系统中不允许导入空行，如果出现空行，可以选中空行），然后删除。")}));
    return page;
}

// Ignored while background work runs, so the step cannot change under it.
void TfrmExcelImport::next() {
    if (m_busy)
        return;
    ++m_step;
    runStep();
}

void TfrmExcelImport::back() {
    if (m_busy)
        return;
    // Going back reruns the earlier step. Back to 1 reopens the file and shows its first sheet
    // again. Back to 2 reloads the stored mapping and replaces the edits made on that page.
    m_step = std::max(0, m_step - 1);
    runStep();
}

// Also reached through the Esc key, which the disabled close button does not stop; the m_busy
// guard keeps the wizard open while work runs.
void TfrmExcelImport::reject() {
    if (!m_busy)
        QDialog::reject();
}

// A failing step decides where the wizard stays. Step 1 falls back to 0 when the file cannot be
// opened, and step 4 resets itself to 3 inside finish. For example, pressing 完成 on page 3 makes
// m_step 4 and runs finish; a fault found there resets it to 3, and page 3 stays current.
void TfrmExcelImport::runStep() {
    switch (m_step) {
    case 1:
        if (!openSource()) {
            m_data.messages().inform(QStringLiteral("请选择要导入的excel源文件！"));
            m_step = 0;
        }
        break;
    case 2:
        loadMapping();
        break;
    case 3:
        buildPreview();
        break;
    case 4:
        finish();
        break;
    default:
        m_step = 0;
        break;
    }
    // Step 4 has no page of its own, and by this point finish has already reset the step to 3.
    if (m_step <= 3)
        m_pages->setCurrentIndex(m_step);
    m_backButton->setEnabled(m_step > 0);
    // On page 3 the next button reads 完成, and pressing it runs step 4.
    m_nextButton->setText(m_step == 3 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

void TfrmExcelImport::openSample() {
    const QString path = samplePath();
    if (!QFileInfo::exists(path)) {
        m_data.messages().inform(QStringLiteral("例子Excel文件不存在，请检查！"));
        return;
    }
    // When openFile is set it replaces the platform's file opener, and its result is ignored.
    if (openFile)
        openFile(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TfrmExcelImport::chooseFile() {
    // The dialog opens in the folder of the path already typed; an empty answer leaves the field
    // unchanged.
    const QString path =
        askFile ? askFile()
                : QFileDialog::getOpenFileName(this, QStringLiteral("请选择excel源文件"),
                                               QFileInfo(m_fileEdit->text().trimmed()).absolutePath(),
                                               QStringLiteral("Excel 和 CSV 文件 (*.xlsx *.xls *.csv);;"
                                                              "Excel文件 (*.xlsx *.xls);;CSV 文件 (*.csv);;"
                                                              "所有文件 (*)"));
    if (!path.isEmpty())
        m_fileEdit->setText(QDir::toNativeSeparators(path));
}

bool TfrmExcelImport::openSource() {
    // The field may hold native separators, which are turned back before the file check.
    const QString path = QDir::fromNativeSeparators(m_fileEdit->text().trimmed());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The file is opened into a local reader first, so a failure or a cancel leaves the previous
    // m_reader and its sheet list in place.
    std::unique_ptr<SpreadsheetReader> reader;
    // The opener ignores the progress callback, so the bar keeps its busy look, and 取消 only turns
    // the result false once opening returns.
    const bool opened = runInBackground(QStringLiteral("正在打开文件..."), [&](const auto&) {
        reader = SpreadsheetReader::open(path);
        return reader != nullptr;
    });
    // A workbook without sheets also counts as not opened.
    if (!opened || reader->sheetNames().isEmpty())
        return false;
    m_reader = std::move(reader);
    m_sheetList->clear();
    m_sheetList->addItems(m_reader->sheetNames());
    m_sheetList->setCurrentRow(0);
    // The first sheet is read at once, so the source page never shows the grid of an earlier file.
    chooseSheet(m_reader->sheetNames().constFirst());
    return true;
}

void TfrmExcelImport::chooseSheet(const QString& name) {
    if (!m_reader || m_busy)
        return;
    // Keeps the list's highlight on the sheet being read, also when the call comes from openSource
    // or a test rather than from a click.
    const QList<QListWidgetItem*> items = m_sheetList->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty())
        m_sheetList->setCurrentItem(items.constFirst());
    Sheet sheet;
    QString error;
    const bool read =
        runInBackground(QStringLiteral("正在读取表“%1”...").arg(name), [&](const auto& progress) {
            const bool ok = m_reader->read(name, sheet, progress);
            error = m_reader->errorText();
            return ok;
        });
    // A failed read without error text shows no message; either way a failed read empties the
    // grid.
    if (!read && !error.isEmpty())
        m_data.messages().error(error);
    m_sheet.setSheet(read ? std::move(sheet) : Sheet{});
}

// Built again from the stored mapping every time step 2 runs; matchTo then pairs its columns with
// the current sheet's headings.
void TfrmExcelImport::loadMapping() {
    QString error;
    std::optional<ImportMapping> mapping = ImportMapping::load(m_data.db(), m_table, &error);
    // When loading fails, the operator is told and the wizard goes on with an empty mapping.
    if (!mapping) {
        m_data.messages().error(DataServices::openFailedText());
        mapping = ImportMapping();
    }
    mapping->matchTo(m_sheet.sheet().headings);
    auto* delegate = static_cast<HeadingChoiceDelegate*>(m_mappingView->itemDelegateForColumn(1));
    delegate->setHeadings(m_sheet.sheet().headings);
    m_mappingModel.setMapping(*mapping);
}

bool TfrmExcelImport::buildPreview() {
    // Taken as a local copy, so the background conversion reads a value that the mapping page
    // cannot change meanwhile.
    const ImportMapping mapping = m_mappingModel.mapping();
    // reset clears the preview for the new mapping; a false result is reported as a failed
    // database open.
    if (!m_preview.reset(mapping)) {
        m_data.messages().error(DataServices::openFailedText());
        return false;
    }
    // The rows are converted off the window's thread; the numbers are looked up in the register here,
    // a chunk at a time.
    const Sheet& sheet = m_sheet.sheet();
    QList<ImportPreviewModel::Chunk> chunks;
    const bool converted = runInBackground(QStringLiteral("正在生成预览..."), [&](const auto& progress) {
        // Rows are converted in chunks of chunkRows, and progress is asked after each chunk, so a
        // cancel is noticed between chunks.
        for (int from = 0; from < sheet.rows.size(); from += ImportPreviewModel::chunkRows) {
            chunks.append(
                ImportPreviewModel::convert(sheet, mapping, from, from + ImportPreviewModel::chunkRows));
            // The reported done count can pass the total: 250 rows with a chunk size of 100 report
            // 100, 200 and 300 of 250. The timer in runInBackground caps that at 1000 per mille.
            if (!progress(from + ImportPreviewModel::chunkRows, sheet.rows.size()))
                return false;
        }
        return true;
    });
    // looked stays true only while every chunk's lookup succeeds; the chunks are appended here, on
    // the window's thread, where m_lookup's connection lives.
    bool looked = converted;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_filling = true;
    for (ImportPreviewModel::Chunk& chunk : chunks) {
        // append comes first in the expression, so every chunk is still appended after an earlier
        // lookup failed; a cancelled or failed conversion appends no chunk.
        if (converted)
            looked = m_preview.append(std::move(chunk)) && looked;
    }
    m_filling = false;
    QApplication::restoreOverrideCursor();
    // All failed lookups share one message, and a cancel shows none.
    if (converted && !looked)
        m_data.messages().error(DataServices::openFailedText());
    for (int c = 0; c < m_preview.columnCount(); ++c)
        m_previewView->setColumnWidth(c, columnWidth);
    showPreviewSummary();
    // Asking for at most one fault is enough to find the first one to show.
    const QList<ImportPreviewModel::Problem> problems = m_preview.problems(1, true);
    if (!problems.isEmpty()) {
        // The first fault is brought into view, left unselected so its mark shows.
        for (int r = 0; r < m_preview.rows(); ++r) {
            if (m_preview.row(r).line() == problems.constFirst().line) {
                const QModelIndex fault = m_preview.index(r, problems.constFirst().column);
                m_previewView->selectionModel()->setCurrentIndex(fault, QItemSelectionModel::NoUpdate);
                m_previewView->scrollTo(fault);
                break;
            }
        }
        m_data.messages().error(ImportPreviewModel::problemText(problems.constFirst()));
    }
    // runStep ignores this result, and the preview page is shown either way.
    return converted;
}

void TfrmExcelImport::showPreviewSummary() {
    if (m_filling)
        return;
    // Both counts stop at 1000, and 1000 faults are shown as "at least 1000". The count that takes
    // every kind of problem includes the faults, so the notices are the difference: 3 faults among
    // 5 problems leave 2 notices.
    const int faults = int(m_preview.problems(1000, true).size());
    const int notices = int(m_preview.problems(1000, false).size()) - faults;
    QString text = QStringLiteral("共 %1 行").arg(m_preview.rows());
    if (faults > 0)
        text += QStringLiteral("；%1%2 处错误（红色），改正或删除后才能导入")
                    .arg(faults >= 1000 ? QStringLiteral("至少 ") : QString())
                    .arg(faults);
    if (notices > 0)
        text += QStringLiteral("；%1 处设备类型或使用部门不是已有的（黄色），将照原样导入").arg(notices);
    m_previewSummary->setText(text);
}

// Only fully selected rows count, as clicking the row headers makes them; cells selected down a
// column do not.
QList<int> TfrmExcelImport::selectedPreviewRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_previewView->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

void TfrmExcelImport::changeSelectedColumn() {
    const QList<int> rows = selectedPreviewRows();
    if (rows.isEmpty()) {
        m_data.messages().inform(QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，") +
                                 QLatin1Char('\r') + QStringLiteral("表示选中行！"));
        return;
    }
    // The value goes into the current cell's column for every selected row.
    const int column = m_previewView->currentIndex().column();
    if (column < 0)
        return;
    const QString value =
        askValue ? askValue() : TDLGeditCurList(m_data.messages(), this).AskValue(QString());
    // An empty answer changes nothing, so a column cannot be cleared this way.
    if (!value.isEmpty())
        m_preview.setColumnText(rows, column, value);
}

void TfrmExcelImport::deleteSelectedRows() {
    const QList<int> rows = selectedPreviewRows();
    if (rows.isEmpty()) {
        // Without a row selection, the current row is offered instead and needs its own
        // confirmation.
        const int current = m_previewView->currentIndex().row();
        if (current >= 0 && m_data.messages().ask(QStringLiteral("真的要删除当前行吗？")))
            m_preview.removeRowList({current});
        return;
    }
    if (m_data.messages().ask(QStringLiteral("真的要删除当前选中的多行数据吗？")))
        m_preview.removeRowList(rows);
}

void TfrmExcelImport::finish() {
    // The step goes back to 3 at once, so every early return leaves the preview page showing with
    // 完成.
    m_step = 3;
    // A single remaining fault blocks the whole import, and the operator sees its text.
    const QList<ImportPreviewModel::Problem> problems = m_preview.problems(1, true);
    if (!problems.isEmpty()) {
        m_data.messages().error(ImportPreviewModel::problemText(problems.constFirst()));
        return;
    }
    if (m_preview.rows() == 0) {
        m_data.messages().inform(QStringLiteral("没有要导入的数据！"));
        return;
    }
    // Written on a connection of its own, off the window's thread, while the preview stays unchanged.
    const DatabaseAddress address = m_data.db().address();
    const QDate today = m_data.clock().today();
    int written = 0;
    const bool ok = runInBackground(QStringLiteral("正在导入..."), [&](const auto& progress) {
        Database db;
        if (!db.open(address))
            return false;
        // write takes the whole preview and reports through progress, so 取消 can stop it; written
        // holds the count even on failure, but only a success stores it.
        EquipmentImport import(db, today);
        import.setProgress([&progress](int done, int total) { return progress(done, total);
    });
    const bool imported = import.write(m_preview);
    written = import.rowsWritten();
    return imported;
});
// A failure, an unopened connection and a cancel all end here with the same message, and the
// wizard stays on the preview.
if (!ok) {
    m_data.messages().error(QStringLiteral("导入失败，请联系管理人员....."));
    return;
}
m_imported = written;
// The count of rows written is logged before the dialog is accepted and closes.
m_data.services().writeLog(QStringLiteral("导入设备资料：%1 台").arg(written));
m_data.messages().inform(QStringLiteral("导入非常成功，请检查资料表核对！"));
accept();
}

// The lambdas capture this call's locals by reference, and the call returns only after the work
// has ended. Meanwhile the nested event loop keeps the window repainting and keeps 取消 clickable.
bool TfrmExcelImport::runInBackground(const QString& label, const Work& work) {
    // The worker writes these and the timer reads them on the window's thread, so they are atomic.
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false};
    m_busy = true;
    m_pages->setEnabled(false);
    m_backButton->setEnabled(false);
    m_nextButton->setEnabled(false);
    m_closeButton->setEnabled(false);
    m_progressLabel->setText(label);
    // A range of 0 to 0 shows the busy animation until the work reports a total.
    m_progressBar->setRange(0, 0);
    m_progressArea->show();
    const QMetaObject::Connection cancel =
        connect(m_cancelWorkButton, &QPushButton::clicked, this, [&cancelled] { cancelled = true; });
    QTimer timer;
    timer.setInterval(100);
    // Every 100 ms the bar shows done per mille of total: 300 done of 1200 gives 250, and values
    // past the total are capped at 1000.
    connect(&timer, &QTimer::timeout, this, [&] {
        if (total.load() > 0) {
            m_progressBar->setRange(0, 1000);
            m_progressBar->setValue(int(std::min<qint64>(1000, done.load() * 1000 / total.load())));
        }
    });
    timer.start();
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([&] {
        return work([&](qint64 d, qint64 t) {
            done = d;
            total = t;
            // The work learns of 取消 only through this false answer and decides itself whether to
            // stop.
            return !cancelled.load();
        });
    }));
    if (!watcher.isFinished())
        loop.exec();
    timer.stop();
    disconnect(cancel);
    m_progressArea->hide();
    m_pages->setEnabled(true);
    // 上一步 is enabled again when the step allows it, and runStep sets it once more afterwards.
    m_backButton->setEnabled(m_step > 0);
    m_nextButton->setEnabled(true);
    m_closeButton->setEnabled(true);
    m_busy = false;
    // A cancel counts as a failure even when the work itself completed.
    return watcher.result() && !cancelled.load();
}

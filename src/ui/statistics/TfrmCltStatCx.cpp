/*
 * Builds the equipment summary dialog: a grouping list on the left, and date filters with buttons
 * above two tabs, a pie chart and a list grid. Clicking a grouping, pressing "查询", changing a date
 * or ticking a date box all end in query(). query() renames the grid's first column after the
 * grouping, builds the statement from the conditions, opens it into m_result and rebuilds the
 * chart from the same rows. The grid reads m_result through m_model, so both tabs show one result.
 * m_statement is kept so the chart report can bind the same query again.
 */
#include "statistics/TfrmCltStatCx.h"

#include "app/DataModule.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/FormPlacement.h"
#include "common/GridPrinter.h"
#include "grid/RecordSetModel.h"
#include "report/PieChartView.h"
#include "report/ReportJob.h"
#include "report/WindowReportCommands.h"
#include "statistics/SummaryStatistics.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One name column with the fixed footer "合  计", then four summed columns; query() replaces the
// name column's caption with the chosen grouping's, so the caption passed here shows only before
// the first query.
GridColumns listColumns(const QString& groupCaption) {
    GridColumn name;
    name.field = QStringLiteral("F_name");
    name.caption = groupCaption;
    name.width = 160;
    name.footerType = GridColumn::FixedText;
    name.footerValue = QStringLiteral("合  计");
    GridColumns columns{name};
    // Fields are looked up by name in the record set; F_name and F_num are also the two fields
    // buildChart reads for slice labels and sizes.
    for (const auto& [field, caption] : {std::pair{u"F_num", u"数量"},
                                         {u"F_OriginValue", u"设备原值"},
                                         {u"F_SZ1", u"其他费用"},
                                         {u"F_totalPrice", u"金额合计"}}) {
        GridColumn c;
        c.field = QString::fromUtf16(field);
        c.caption = QString::fromUtf16(caption);
        c.width = 110;
        c.footerType = GridColumn::Sum;
        columns << c;
    }
    return columns;
}

} // namespace

TfrmCltStatCx::TfrmCltStatCx(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_result(dataModule.db()),
      m_model(new RecordSetModel(m_result, this)), m_groupings(new QListWidget(this)),
      m_from(new CheckedDateEdit(this)), m_to(new CheckedDateEdit(this)),
      m_retired(new QCheckBox(QStringLiteral("包含已停用"), this)), m_pages(new QTabWidget(this)),
      m_grid(new DataGrid(this)), m_chart(new PieChartView(this)) {
    setWindowTitle(QStringLiteral("设备查询统计分析"));

    for (const SummaryStatistics::Grouping& g : SummaryStatistics::groupings())
        m_groupings->addItem(g.caption);
    auto* groupingBox = new QGroupBox(QStringLiteral("统计方式"), this);
    auto* groupingLayout = new QVBoxLayout(groupingBox);
    groupingLayout->addWidget(m_groupings);
    groupingBox->setMaximumWidth(160);

    // The default range runs from the 1st of today's month to today, both ends ticked. These calls
    // come before the signal connections below, so setting them runs no query while the dialog is
    // built.
    const QDate today = m_data.clock().today();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_from->setChecked(true);
    m_to->setDate(today);
    m_to->setChecked(true);

    auto* filter = new QGroupBox(QStringLiteral("设备查询分析表"), this);
    auto* filterLayout = new QHBoxLayout(filter);
    filterLayout->addWidget(new QLabel(QStringLiteral("启用日期：自"), filter));
    filterLayout->addWidget(m_from);
    filterLayout->addWidget(new QLabel(QStringLiteral("至"), filter));
    filterLayout->addWidget(m_to);
    filterLayout->addWidget(m_retired);
    filterLayout->addStretch();
    auto* queryButton = new QPushButton(QStringLiteral("查询"), filter);
    auto* printButton = new QPushButton(QStringLiteral("打印"), filter);
    filterLayout->addWidget(queryButton);
    filterLayout->addWidget(printButton);

    m_grid->setColumns(listColumns(QStringLiteral("行业类别")));
    m_grid->applyDisplayFormats(m_data.session());
    m_grid->setSourceModel(m_model);

    m_chart->setTitle(chartTitleText());
    m_pages->addTab(m_chart, QStringLiteral("图表显示"));
    m_pages->addTab(m_grid, QStringLiteral("列表显示"));
    // Index 1 is the list tab, so the grid is shown first and the chart only when its tab is
    // picked.
    m_pages->setCurrentIndex(1);
    auto* chartPrint = new QPushButton(QStringLiteral("打印"), m_pages);
    m_pages->setCornerWidget(chartPrint);

    auto* right = new QVBoxLayout;
    right->addWidget(filter);
    right->addWidget(m_pages, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(groupingBox);
    layout->addLayout(right, 1);
    resize(900, 600);

    connect(m_groupings, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseGrouping(m_groupings->row(item)); });
    connect(queryButton, &QPushButton::clicked, this, &TfrmCltStatCx::query);
    connect(printButton, &QPushButton::clicked, this, &TfrmCltStatCx::printShownPage);
    connect(chartPrint, &QPushButton::clicked, this, &TfrmCltStatCx::printChart);
    // Each picker requeries on a date change and on ticking or unticking its box, so clearing a
    // bound recounts at once.
    for (CheckedDateEdit* picker : {m_from, m_to}) {
        connect(picker->dateEdit(), &QDateEdit::dateChanged, this, &TfrmCltStatCx::query);
        connect(picker->checkBox(), &QCheckBox::toggled, this, &TfrmCltStatCx::query);
    }
    FormPlacement::place(this, FormPlacement::Screen);
}

TfrmCltStatCx::~TfrmCltStatCx() {
    // The grid and its model read the record set, which goes before the children: they go first.
    delete m_grid;
    delete m_model;
}

void TfrmCltStatCx::chooseGrouping(int grouping) {
    m_groupings->setCurrentRow(grouping);
    query();
}

void TfrmCltStatCx::query() {
    // On a "查询" or date change with nothing chosen, grouping 0 is selected rather than only used,
    // because buildChart and printChart index groupings() by currentRow and need a valid row.
    if (m_groupings->currentRow() < 0)
        m_groupings->setCurrentRow(0);
    const int grouping = m_groupings->currentRow();
    const QString caption = SummaryStatistics::groupings().at(grouping).caption;
    // Only the first column's caption changes; the edited copy is set back whole because columns()
    // returns a copy.
    GridColumns columns = m_grid->columns();
    if (!columns.isEmpty()) {
        columns.first().caption = caption;
        m_grid->setColumns(columns);
    }

    SummaryStatistics::Conditions conditions;
    conditions.grouping = grouping;
    conditions.fromSet = m_from->isChecked();
    conditions.from = m_from->date();
    conditions.toSet = m_to->isChecked();
    conditions.to = m_to->date();
    conditions.includeRetired = m_retired->isChecked();
    m_statement = SummaryStatistics::statement(conditions);
    // The wait cursor is restored before any error message, so the message box is not shown under
    // a busy cursor; on failure the chart is not rebuilt.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = m_result.open(m_statement.text, m_statement.params);
    QApplication::restoreOverrideCursor();
    if (!opened) {
        m_data.messages().error(DataServices::openFailedText());
        return;
    }
    buildChart();
}

void TfrmCltStatCx::buildChart() {
    // An empty result clears the slices and drops the grouping prefix from the title.
    if (m_result.isEmpty()) {
        m_chart->setSlices({});
        m_chart->setTitle(chartTitleText());
        return;
    }
    // Each row adds one slice, its group name weighted by its count F_num, with MaxSlices as the
    // limit; the title becomes the grouping caption, "/", then the chart title.
    PieSlices slices(MaxSlices);
    for (int row = 0; row < m_result.rowCount(); ++row)
        slices.add(m_result.value(row, QStringLiteral("F_name")).toString(),
                   m_result.value(row, QStringLiteral("F_num")).toDouble());
    m_chart->setSlices(slices.slices());
    m_chart->setTitle(SummaryStatistics::groupings().at(m_groupings->currentRow()).caption +
                      QStringLiteral("/") + chartTitleText());
}

void TfrmCltStatCx::printShownPage() {
    // The chart tab prints the report; the list tab previews the grid's rows with its current
    // columns, captions included.
    if (m_pages->currentWidget() == m_chart) {
        printChart();
        return;
    }
    GridPrinter::preview(*m_model, m_grid->columns(), QStringLiteral("设备查询分析图表"),
                         QStringLiteral("date"), QString(), m_data.clock().today(), m_data.messages(), this);
}

void TfrmCltStatCx::printChart() {
    // With no rows nothing is printed and no message is shown.
    if (m_result.isEmpty())
        return;
    const QString grouping = SummaryStatistics::groupings().at(m_groupings->currentRow()).caption;
    WindowReportCommands printer(m_data, this);
    printer.showPreview = showPreview;
    // The report binds the same statement that filled m_result, so the printed groups match the
    // list; Memo1 gets the chart's current title and Memo2 the grouping caption.
    printer.preview(QStringLiteral("frStatFx"), QStringLiteral("设备汇总统计"), [&](ReportJob& job) {
        job.bind({QStringLiteral("frxDM"), m_statement, {}, {}});
        job.setText(QStringLiteral("Memo1"), m_chart->title());
        job.setText(QStringLiteral("Memo2"), grouping);
    });
}

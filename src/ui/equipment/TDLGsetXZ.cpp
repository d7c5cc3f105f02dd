/*
 * Lets the user pick one equipment item from a filtered list. chooseEquipment calls prepare, which
 * remembers the passed code, loads the equipment type tree and runs query(), then shows the dialog
 * modally and returns chosenCode(). query builds an EquipmentPickerQuery filter from the three
 * search boxes, the selected tree node's path and the operator's department, and reopens the
 * dialog's RecordSet; the grid shows that record set through a RecordSetModel, and moving the
 * grid's current row moves the record set with it. "新增单位" opens TfrmSETedit through the
 * replaceable m_openEditor.
 */
#include "equipment/TDLGsetXZ.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "codes/TreeCodeKind.h"
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeView.h"
#include "codes/TreeCodeWindow.h"
#include "common/DataGrid.h"
#include "common/FormPlacement.h"
#include "db/RecordSet.h"
#include "equipment/EquipmentPickerQuery.h"
#include "equipment/TfrmSETedit.h"
#include "grid/RecordSetModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TDLGsetXZ::TDLGsetXZ(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_store(dataModule.services()),
      m_records(new RecordSet(dataModule.db(), this)), m_code(new QLineEdit(this)),
      m_name(new QLineEdit(this)), m_jsCode(new QLineEdit(this)),
      m_query(new QPushButton(QStringLiteral("查询"), this)), m_tree(new TreeCodeView(this)),
      m_grid(new DataGrid(this)), m_add(new QPushButton(QStringLiteral("新增单位"), this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(QStringLiteral("设备选择"));

    auto* search = new QHBoxLayout;
    const auto addBox = [this, search](const QString& caption, QLineEdit* box) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        search->addWidget(label);
        search->addWidget(box, 1);
    };
    addBox(QStringLiteral("设备编号："), m_code);
    addBox(QStringLiteral("设备名称："), m_name);
    addBox(QStringLiteral("机身编号："), m_jsCode);
    search->addWidget(m_query);

    m_tree->setObjectName(QStringLiteral("tvType"));
    m_grid->setColumns(EquipmentPickerQuery::columns());
    m_grid->applyDisplayFormats(m_data.session());
    m_grid->setReadOnly(true);
    // The grid reads the rows of m_records through this model, so each reopen in query() refreshes
    // the grid.
    m_grid->setSourceModel(new RecordSetModel(*m_records, this));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 720});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    m_ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(920, 560);

    connect(m_query, &QPushButton::clicked, this, &TDLGsetXZ::query);
    connect(m_add, &QPushButton::clicked, this, &TDLGsetXZ::addEquipment);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a type node re-runs the list for that node; the bool that query() returns
    // is dropped here.
    connect(m_tree, &QTreeView::doubleClicked, this, &TDLGsetXZ::query);
    // A double click on a row closes the dialog as accepted, which chosenCode then reads.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &QDialog::accept);
    // Keeps the record set's position on the grid's current row.
    connect(m_grid, &DataGrid::currentRowChanged, m_records, &RecordSet::goTo);

    m_chooseTreePath = [this](TreeCodeKind kind, const QString& current) {
        return TreeCodeWindow::choose(m_data, kind, current, this);
    };
    // The default opener shows the form in add mode; setEditOpener can replace it.
    m_openEditor = [](TfrmSETedit& form) { form.showForm(EditMode::Add); };
}

QString TDLGsetXZ::chooseEquipment(const QString& code) {
    prepare(code);
    FormPlacement::place(this, FormPlacement::OverParent);
    exec();
    return chosenCode();
}

void TDLGsetXZ::prepare(const QString& code) {
    m_passedCode = code;
    m_tree->load(m_store, TreeCodeKind(TreeCodeKind::EquipmentType));
    m_tree->expandRoot();
    query();
}

QString TDLGsetXZ::chosenCode() const {
    const int row = m_grid->currentSourceRow();
    // Falls back to the passed code when the dialog was not accepted, the list is empty or the
    // grid has no current row.
    if (result() != QDialog::Accepted || m_records->isEmpty() || row < 0)
        return m_passedCode;
    return m_records->value(row, QStringLiteral("F_code")).toString();
}

bool TDLGsetXZ::query() {
    EquipmentPickerQuery::Filter filter;
    filter.operatorDept = m_data.session().operatorDept;
    filter.code = m_code->text();
    filter.name = m_name->text();
    filter.jsCode = m_jsCode->text();
    filter.typePath = selectedTypePath();
    const SqlStatement statement = EquipmentPickerQuery::statement(filter);
    // Statement and parameters are read before open() so a failed open can be answered by
    // reopening the previous list.
    const QString previous = m_records->statement();
    const QVariantList previousParams = m_records->parameters();
    if (m_records->open(statement.text, statement.params))
        return true;
    m_data.messages().error(DataServices::openFailedText());
    // The list shows what it showed before.
    if (!previous.isEmpty())
        m_records->open(previous, previousParams);
    return false;
}

void TDLGsetXZ::addEquipment() {
    // The form lives on the stack with no list cursor, so it exists only while m_openEditor runs;
    // an opener must finish with it before returning.
    TfrmSETedit form(m_data, nullptr, m_chooseTreePath, this);
    form.setOutside(true);
    m_openEditor(form);
}

void TDLGsetXZ::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focused = focusWidget();
    // Enter in a search box runs the query and is not passed on, so the default "确定" button does
    // not close the dialog; Enter anywhere else goes to QDialog.
    if (enter && (focused == m_code || focused == m_name || focused == m_jsCode)) {
        query();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TDLGsetXZ::selectedTypePath() const {
    const QStandardItem* node = m_tree->currentNode();
    // With no current node the type path is empty.
    return node ? TreeCodeModel::path(node) : QString();
}

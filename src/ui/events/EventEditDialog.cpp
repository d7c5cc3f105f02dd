/*
 * Builds one edit dialog for each event kind from a table of box specs, binds each box to its
 * column and, for kinds with parts, adds an editable parts grid over a PartsUsedList. The record
 * flow runs through RecordEditForm's hooks. blankRecord presets item, operator and date;
 * checkRecord lets the store validate a copy and keeps it; saveRecord writes that copy with the
 * parts held; recordShown switches the parts rows to the record on screen. The Tab variant gets
 * its item from setItem and shows a read-only summary, while the Manager variant lets the operator
 * pick the equipment.
 */
#include "events/EventEditDialog.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "codes/CodeListStore.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/FilledComboBox.h"
#include "common/FormCells.h"
#include "common/NumberEdit.h"
#include "db/RecordSet.h"
#include "details/CatalogPartLookup.h"
#include "details/PartsUsedList.h"
#include "equipment/TDLGsetXZ.h"
#include "events/ChangeItems.h"
#include "grid/RecordSetModel.h"
#include "parts/TDlgGoodXz.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown is a read-only line edit that takes no focus, ItemCode a line edit joined to a 选择设备
// button, ItemName a cyan line edit; the others map to a date, a checked date, a line edit, a
// code-list drop-down, the editable change-item combo, a whole-number NumberEdit and a money
// NumberEdit, and a memo.
enum class Box {
    Date,
    OptionalDate,
    Text,
    Choice,
    ChangeItem,
    Whole,
    Money,
    Memo,
    ItemCode,
    ItemName,
    Shown
};

// One box of a kind's dialog, in the order Enter and Tab follow: its label, column, kind of box, the
// code list a drop-down offers, and its place in the two columns of label / box pairs (a memo spans
// both).
struct BoxSpec {
    const char16_t* label;
    const char16_t* column;
    Box box;
    // Grid row; two specs share a row when one has column2 0 and the other 1.
    int row;
    int column2 = 0; // 0 left, 1 right
    // Read only for Choice boxes, as the code list CodeListStore fills the drop-down from.
    const char16_t* codeList = u"";
};

// The order of each list, not the row numbers, gives the focus order and the first box. In
// Maintenance, 保养人 sits at row 1 on the right but comes after 计划工时; in Accident, 事故性质 and 经济损失
// fill row 2 after the memos. A kind outside the switch yields no boxes.
QList<BoxSpec> boxesOf(EventKind::Id kind) {
    switch (kind) {
    case EventKind::Id::Change:
        return {{u"申请日期：", u"F_STdate", Box::Date, 0},
                {u"变更项目：", u"F_BGitem", Box::ChangeItem, 0, 1},
                {u"设备编号：", u"F_SETcode", Box::ItemCode, 1},
                {u"设备名称：", u"F_SETname", Box::ItemName, 1, 1},
                {u"变 更 前：", u"F_BGbegin", Box::Text, 2},
                {u"变 更 后：", u"F_BGend", Box::Text, 2, 1},
                {u"变更理由描述", u"F_BGreason", Box::Memo, 3},
                {u"申 请 人：", u"F_STemp", Box::Choice, 4, 0, u"stemp"},
                {u"备    注：", u"F_memo1", Box::Memo, 5},
                {u"制 单 人：", u"F_operName", Box::Shown, 6},
                {u"制单日期：", u"F_editDate", Box::Shown, 6, 1}};
    case EventKind::Id::Maintenance:
        return {{u"保养日期：", u"F_BYdate", Box::Date, 0},
                {u"保养名称：", u"F_name", Box::Text, 0, 1},
                {u"保养项目：", u"F_BYitem", Box::Choice, 1, 0, u"byitem"},
                {u"设备编号：", u"F_SETcode", Box::ItemCode, 2},
                {u"设备名称：", u"F_SETname", Box::ItemName, 2, 1},
                {u"定检天数：", u"F_DJdate", Box::Whole, 3},
                {u"计划工时：", u"F_JHtime", Box::Whole, 3, 1},
                {u"保 养 人：", u"F_BYemp", Box::Choice, 1, 1, u"byemp"},
                {u"保养说明：", u"F_memo1", Box::Memo, 4},
                {u"工作内容：", u"F_memo2", Box::Memo, 5}};
    case EventKind::Id::Repair:
        return {{u"送修日期：", u"F_WXdate", Box::Date, 0},
                {u"维修类型：", u"F_WXtype", Box::Choice, 0, 1, u"wxtype"},
                {u"维修厂商：", u"F_WXfactory", Box::Choice, 1, 0, u"wxfactory"},
                {u"设备编号：", u"F_SETcode", Box::ItemCode, 2},
                {u"设备名称：", u"F_SETname", Box::ItemName, 2, 1},
                {u"故障描述：", u"F_memo1", Box::Memo, 3},
                {u"修复日期：", u"F_XFdate", Box::OptionalDate, 4},
                {u"维修费用：", u"F_WXprice", Box::Money, 4, 1},
                {u"申请人员：", u"F_STemp", Box::Choice, 1, 1, u"stemp"},
                {u"维修描述：", u"F_memo2", Box::Memo, 5},
                {u"批准人员：", u"F_PZemp", Box::Choice, 6, 0, u"pzemp"},
                {u"维修状态：", u"F_WXstatus", Box::Choice, 6, 1, u"wxstatus"},
                {u"备    注：", u"F_memo3", Box::Memo, 7}};
    case EventKind::Id::Accident:
        return {{u"事故日期：", u"F_SGdate", Box::Date, 0},
                {u"事故级别：", u"F_SGjibie", Box::Choice, 0, 1, u"sgjibie"},
                {u"设备编号：", u"F_SETcode", Box::ItemCode, 1},
                {u"设备名称：", u"F_SETname", Box::ItemName, 1, 1},
                {u"事故经过：", u"F_memo1", Box::Memo, 3},
                {u"事故调查：", u"F_memo2", Box::Memo, 4},
                {u"防范总结：", u"F_memo3", Box::Memo, 5},
                {u"事故性质：", u"F_SGtype", Box::Choice, 2, 0, u"sgtype"},
                {u"经济损失：", u"F_SSprice", Box::Money, 2, 1}};
    }
    return {};
}

// The columns of the dialog's parts grid; the grid shows no totals.
GridColumns partColumns() {
    // Builds one column from its field, caption and pixel width; number formats are added later by
    // withPartFormats.
    const auto col = [](const char16_t* field, const char16_t* caption, int width) {
        GridColumn c;
        c.field = QString::fromUtf16(field);
        c.caption = QString::fromUtf16(caption);
        c.width = width;
        return c;
    };
    return {
        col(u"F_PJcode", u"配件编号", 90), col(u"F_PJname", u"配件名称", 110), col(u"F_type", u"类型", 70),
        col(u"F_spec", u"规格", 80),       col(u"F_unit", u"单位", 50),        col(u"F_amount", u"数量", 60),
        col(u"F_price", u"单价", 70),      col(u"F_totalprice", u"金额", 80),  col(u"F_memo1", u"备注", 120)};
}

// The parts column whose edits start a catalogue lookup in partCodeEntered.
const QString codeField = QStringLiteral("F_PJcode");

} // namespace

EventEditDialog::EventEditDialog(DataModule& dataModule, EventKind::Id kind, Variant variant,
                                 RecordCursor* list, PartsUsedList* parts, QWidget* parent)
    : RecordEditForm(dataModule, list,
                     {EventKind::of(kind).recordCaption,
                      EventKind::of(kind).recordCaption + QStringLiteral(" - 新增"),
                      EventKind::of(kind).recordCaption + QStringLiteral(" - 修改")},
                     parent),
      m_store(dataModule.services(), EventKind::of(kind), variant), m_variant(variant),
      m_parts(EventKind::of(kind).hasParts() ? parts : nullptr) {
    setObjectName(this->kind().dialogName(variant == Variant::Tab));
    // Default equipment chooser; setEquipmentPicker can replace it.
    m_pickEquipment = [this](const QString& code) { return TDLGsetXZ(data(), this).chooseEquipment(code); };

    auto* fields = new QWidget(this);
    // Five grid columns: label and box at 0 and 1 on the left, a 14-pixel gap at 2, label and box
    // at 3 and 4 on the right; only the two box columns stretch.
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(2, 14);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    buildBoxes(grid);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(fields);
    // With parts the grid takes the spare height below the fields; without them a spacer takes it
    // and the fields stay at the top.
    if (m_parts)
        right->addWidget(buildPartsList(), 1);
    else
        right->addStretch(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    if (variant == Variant::Tab) {
        // The Tab variant's summary of the current item, filled by setItem; it takes no focus and
        // is painted in the window colour so it reads as a label.
        m_summary = new QPlainTextEdit(this);
        m_summary->setReadOnly(true);
        m_summary->setFocusPolicy(Qt::NoFocus);
        m_summary->setFixedWidth(230);
        m_summary->setLineWrapMode(QPlainTextEdit::NoWrap);
        QPalette palette = m_summary->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        m_summary->setPalette(palette);
        top->addWidget(m_summary);
    }
    top->addLayout(right, 1);
    finishForm(top);
    continuousBox()->setChecked(this->kind().addsOneAfterAnother);
    // Width adds 250 for the summary to 760 with parts or 680 without; height is 700 or 480. A Tab
    // dialog with parts opens at 1010 by 700, a Manager one without parts at 680 by 480.
    resize((variant == Variant::Tab ? 250 : 0) + (m_parts ? 760 : 680), m_parts ? 700 : 480);
}

EventEditDialog::~EventEditDialog() = default;

bool EventEditDialog::picksItem() const {
    return m_variant == Variant::Manager || kind().tabPicksEquipment;
}

void EventEditDialog::buildBoxes(QGridLayout* grid) {
    QWidget* area = grid->parentWidget();
    for (const BoxSpec& spec : boxesOf(kind().id)) {
        const QString column = QString::fromUtf16(spec.column);
        const QString label = QString::fromUtf16(spec.label);
        // When the item is not picked here, its code and name boxes get no widget, no grid cell
        // and no binding.
        if ((spec.box == Box::ItemCode || spec.box == Box::ItemName) && !picksItem())
            continue;
        QWidget* box = nullptr;
        QWidget* cell = nullptr;
        switch (spec.box) {
        case Box::Date: {
            auto* date = new QDateEdit(area);
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            box = date;
            break;
        }
        case Box::OptionalDate:
            box = new CheckedDateEdit(area);
            break;
        case Box::Text:
        case Box::Shown:
            box = new QLineEdit(area);
            if (spec.box == Box::Shown) {
                static_cast<QLineEdit*>(box)->setReadOnly(true);
                box->setFocusPolicy(Qt::NoFocus);
            }
            break;
        case Box::Choice: {
            const QString codeList = QString::fromUtf16(spec.codeList);
            box = new FilledComboBox(
                [this, codeList](QStringList& items) {
                    CodeListStore::fillChoices(data().services(), codeList, items);
                },
                area);
            break;
        }
        case Box::ChangeItem: {
            auto* items = new QComboBox(area);
            items->setEditable(true);
            items->addItems(ChangeItems::captions());
            items->setCurrentIndex(-1);
            connect(items, &QComboBox::currentTextChanged, this, &EventEditDialog::changeItemChosen);
            box = items;
            break;
        }
        case Box::Whole:
            box = new NumberEdit(0, area);
            static_cast<NumberEdit*>(box)->setDisplayFormat(QStringLiteral(",0"));
            break;
        case Box::Money:
            box = new NumberEdit(4, area);
            // Reached with the mouse only, as the loss of an accident always was.
            if (kind().id == EventKind::Id::Accident)
                box->setFocusPolicy(Qt::ClickFocus);
            break;
        case Box::Memo: {
            auto* memo = new QPlainTextEdit(area);
            memo->setTabChangesFocus(true);
            memo->setMinimumHeight(kind().hasParts() ? 48 : 64);
            box = memo;
            break;
        }
        case Box::ItemCode:
            box = new QLineEdit(area);
            m_equipmentButton = FormCells::pickButton(QStringLiteral("选择设备"), area);
            connect(m_equipmentButton, &QToolButton::clicked, this, &EventEditDialog::pickEquipment);
            cell = FormCells::joined(box, {m_equipmentButton}, area);
            break;
        case Box::ItemName: {
            box = new QLineEdit(area);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, QColor(Qt::cyan));
            box->setPalette(palette);
            break;
        }
        }
        // firstBox() returns this first box made in list order.
        if (!m_firstBox)
            m_firstBox = box;
        box->setObjectName(column);
        m_boxes.insert(column.toLower(), box);
        bind(column, box);

        auto* caption = new QLabel(label, area);
        caption->setBuddy(box);
        const bool memo = spec.box == Box::Memo;
        caption->setAlignment(Qt::AlignRight | (memo ? Qt::AlignTop : Qt::AlignVCenter));
        if (memo)
            caption->setContentsMargins(0, 4, 0, 0);
        // Left specs use grid columns 0 and 1, right specs 3 and 4; a memo spans four columns from
        // 1, across the gap into the right box column.
        const int base = spec.column2 == 0 ? 0 : 3;
        grid->addWidget(caption, spec.row, base);
        grid->addWidget(cell ? cell : box, spec.row, base + 1, 1, memo ? 4 : 1);
        if (memo)
            grid->setRowStretch(spec.row, 1);
        // Shown boxes and memos keep their natural width; every other box is at least 170 pixels
        // wide.
        if (!memo && spec.box != Box::Shown)
            box->setMinimumWidth(170);
    }
}

QWidget* EventEditDialog::buildPartsList() {
    auto* area = new QWidget(this);
    auto* caption = new QLabel(QStringLiteral("更换配件明细："), area);
    m_partsModel = new RecordSetModel(m_parts->rows(), area);
    m_partsModel->setEditable(true);
    m_partsGrid = new DataGrid(area);
    m_partsGrid->setObjectName(QStringLiteral("partsGrid"));
    m_partsGrid->setColumns(partColumns());
    m_partsGrid->setSourceModel(m_partsModel);
    m_partsGrid->setReadOnly(false);
    m_partsGrid->setEllipsisField(QStringLiteral("F_PJname"));
    // The ellipsis on the 配件名称 column opens the catalogue picker.
    connect(m_partsGrid, &DataGrid::ellipsisClicked, this, &EventEditDialog::pickParts);
    m_addPart = new QPushButton(QStringLiteral("新增"), area);
    m_removePart = new QPushButton(QStringLiteral("删除"), area);
    connect(m_addPart, &QPushButton::clicked, this, &EventEditDialog::addPart);
    connect(m_removePart, &QPushButton::clicked, this, &EventEditDialog::removePart);
    // A change whose column range covers 配件编号 looks up each changed row. With the code at column
    // 3, a change over columns 2 to 5 looks up rows from.row() to to.row(), and one over 4 to 5
    // does nothing. While m_fillingPart is set, the values written by partCodeEntered and
    // pickParts start no further lookup.
    connect(m_partsModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                const int code = m_parts->rows().fieldIndex(codeField);
                if (m_fillingPart || code < from.column() || code > to.column())
                    return;
                for (int row = from.row(); row <= to.row(); ++row)
                    partCodeEntered(row);
            });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_addPart);
    buttons->addWidget(m_removePart);
    buttons->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_partsGrid, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addLayout(body, 1);
    return area;
}

void EventEditDialog::setItem(const EventRecordStore::Item& item, const QString& summary) {
    m_item = item;
    // Only the Tab variant has a summary box; the item is kept in both variants and read by
    // blankRecord and changeItemChosen.
    if (m_summary)
        m_summary->setPlainText(summary);
}

void EventEditDialog::setEquipmentPicker(EquipmentPicker picker) {
    m_pickEquipment = std::move(picker);
}

void EventEditDialog::pickEquipment() {
    auto* code = qobject_cast<QLineEdit*>(box(QStringLiteral("F_SETcode")));
    auto* name = qobject_cast<QLineEdit*>(box(QStringLiteral("F_SETname")));
    // The two boxes exist only when picksItem() holds; without them there is nothing to fill.
    if (!code || !name)
        return;
    const QString chosen = m_pickEquipment(code->text());
    // A blank choice keeps what the boxes already hold.
    if (chosen.trimmed().isEmpty())
        return;
    const std::optional<EventRecordStore::Item> item = m_store.findItem(chosen);
    // A chosen code the store cannot find clears both boxes rather than keeping the old values.
    code->setText(item ? item->code : QString());
    name->setText(item ? item->name : QString());
}

void EventEditDialog::addPart() {
    if (!m_parts)
        return;
    const int row = m_parts->rows().append();
    // The new row is made current and the grid focused so typing goes straight into it.
    m_partsGrid->setCurrentSourceRow(row);
    m_partsGrid->view()->setFocus();
}

void EventEditDialog::removePart() {
    if (!m_parts)
        return;
    RecordSet& rows = m_parts->rows();
    const int row = m_partsGrid->currentSourceRow();
    // With no current row there is nothing to delete and no question is asked.
    if (row < 0)
        return;
    const QString question = QStringLiteral("真的要删除当前配件名称为“%1”的配件记录吗？")
                                 .arg(rows.value(row, QStringLiteral("F_PJname")).toString());
    if (data().messages().ask(question))
        rows.remove(row);
}

void EventEditDialog::pickParts() {
    if (!m_parts)
        return;
    // The rows the picker adds arrive filled from the catalogue.
    m_fillingPart = true;
    TDlgGoodXz picker(data(), this);
    picker.PickGoods(*m_parts);
    m_fillingPart = false;
}

void EventEditDialog::partCodeEntered(int row) {
    RecordSet& rows = m_parts->rows();
    const QString code = rows.value(row, codeField).toString().trimmed();
    // A cleared code leaves the other cells as they were.
    if (code.isEmpty())
        return;
    const std::optional<CatalogPart> part = CatalogPartLookup(data().services()).find(code);
    if (!part) {
        data().messages().inform(QStringLiteral("配件编号为 \"%1\" 的配件不存在，请检查输入？").arg(code));
        return;
    }
    // Set while writing so the dataChanged handler does not look these cells up again.
    m_fillingPart = true;
    rows.setValue(row, rows.fieldIndex(QStringLiteral("F_PJname")), part->name);
    rows.setValue(row, rows.fieldIndex(QStringLiteral("F_type")), part->type);
    rows.setValue(row, rows.fieldIndex(QStringLiteral("F_spec")), part->spec);
    rows.setValue(row, rows.fieldIndex(QStringLiteral("F_unit")), part->unit);
    // Quantity starts at 1; name, type, spec, unit and price come from the catalogue, and 金额 is
    // not set here.
    rows.setValue(row, rows.fieldIndex(QStringLiteral("F_amount")), 1);
    rows.setValue(row, rows.fieldIndex(QStringLiteral("F_price")), part->price);
    m_fillingPart = false;
}

QList<TableRecord> EventEditDialog::partsHeld() const {
    QList<TableRecord> list;
    if (!m_parts)
        return list;
    const RecordSet& rows = m_parts->rows();
    const TableColumns columns(kind().partsTable);
    for (int row = 0; row < rows.rowCount(); ++row) {
        TableRecord part;
        // Each row becomes a record keyed by its F_ID and holding every column of the kind's parts
        // table, listed in grid order.
        part.id = rows.value(row, QStringLiteral("F_ID")).toLongLong();
        for (const ColumnDef& column : columns.columns())
            part.set(column.name, rows.value(row, column.name));
        list << part;
    }
    return list;
}

void EventEditDialog::changeItemChosen(const QString& text) {
    // Skipped while a record is being shown, so loading a change record leaves its stored 变更前 and
    // 变更后 alone.
    if (isShowing() || text.trimmed().isEmpty())
        return;
    QString itemCode = m_item.code;
    // The Manager variant reads the item from its boxes and needs a name first; the Tab variant
    // uses the item given by setItem.
    if (m_variant == Variant::Manager) {
        QWidget* name = box(QStringLiteral("F_SETname"));
        if (qobject_cast<QLineEdit*>(name)->text().trimmed().isEmpty()) {
            data().messages().inform(EventRecordStore::chooseItemText());
            name->setFocus();
            return;
        }
        itemCode = qobject_cast<QLineEdit*>(box(QStringLiteral("F_SETcode")))->text();
    }
    const std::optional<QString> value = ChangeItems(data().services()).currentValue(text, itemCode);
    if (!value)
        return;
    // Both sides start at the item's current value of the chosen field, so only 变更后 needs editing;
    // when no value is found, both boxes are left as they were.
    qobject_cast<QLineEdit*>(box(QStringLiteral("F_BGbegin")))->setText(*value);
    qobject_cast<QLineEdit*>(box(QStringLiteral("F_BGend")))->setText(*value);
}

std::optional<TableRecord> EventEditDialog::loadRecord(qint64 id) {
    return m_store.load(id);
}

TableRecord EventEditDialog::blankRecord(bool) const {
    TableRecord record = m_store.blank();
    // Tab kinds that do not pick equipment start every new record on the item set by setItem.
    if (m_variant == Variant::Tab && !kind().tabPicksEquipment) {
        record.set(kind().equipmentColumn, m_item.mainId);
        record.set(QStringLiteral("F_SETcode"), m_item.code);
        record.set(QStringLiteral("F_SETname"), m_item.name);
    }
    // Operator and edit date are preset only for kinds that name those columns.
    if (!kind().operatorColumn.isEmpty())
        record.set(kind().operatorColumn, data().session().operatorName);
    if (!kind().editDateColumn.isEmpty())
        record.set(kind().editDateColumn, data().clock().today());
    return record;
}

bool EventEditDialog::checkRecord(const TableRecord& record) {
    TableRecord checked = record;
    // The store checks a copy, which it may fill, and returns the column it refused, or an empty
    // string when every column passes.
    const QString column = m_store.check(checked);
    if (!column.isEmpty()) {
        if (QWidget* refused = box(column))
            refused->setFocus();
        return false;
    }
    // Kept for saveRecord, which writes this copy instead of the record it receives, so
    // checkRecord must succeed before each save.
    m_checked = checked;
    return true;
}

bool EventEditDialog::saveRecord(TableRecord& record) {
    // The item the check found for the number typed.
    TableRecord written = m_checked;
    QList<TableRecord> parts = partsHeld();
    // On failure the form's record is left unchanged; on success it takes the written copy, with
    // whatever the store set while saving.
    if (!m_store.save(written, parts))
        return false;
    record = written;
    return true;
}

QWidget* EventEditDialog::firstBox() const {
    return m_firstBox;
}

void EventEditDialog::applySettings() {
    RecordEditForm::applySettings();
    const Session& session = data().session();
    // Money boxes take the amount format, formatC, whenever the settings are applied.
    for (const QString& money : kind().moneyColumns) {
        if (auto* number = qobject_cast<NumberEdit*>(box(money)))
            number->setDisplayFormat(session.formatC());
    }
    if (m_partsGrid)
        m_partsGrid->setColumns(withPartFormats(m_partsGrid->columns(), session));
}

// Fields match without regard to case: 数量 gets formatA, 单价 formatB and 金额 formatC; other columns
// keep their format.
GridColumns EventEditDialog::withPartFormats(GridColumns columns, const Session& session) {
    for (GridColumn& column : columns) {
        if (column.field.compare(QStringLiteral("F_amount"), Qt::CaseInsensitive) == 0)
            column.displayFormat = session.formatA();
        else if (column.field.compare(QStringLiteral("F_price"), Qt::CaseInsensitive) == 0)
            column.displayFormat = session.formatB();
        else if (column.field.compare(QStringLiteral("F_totalprice"), Qt::CaseInsensitive) == 0)
            column.displayFormat = session.formatC();
    }
    return columns;
}

void EventEditDialog::recordShown(const TableRecord& record) {
    if (!m_parts)
        return;
    // The parts shown are always those of the record shown: the edits of others go with it.
    if (record.id == 0) {
        // A new record, with id 0, gets an empty parts holder, plus one blank row for kinds that
        // start with one; a stored record loads the parts of its F_mainID.
        m_parts->holdNewRecord();
        if (kind().startsWithBlankPart)
            m_parts->rows().append();
    } else {
        m_parts->holdRecord(record.values.value(QStringLiteral("F_mainID")));
    }
}

/*
 * Builds a drag-only tree of what a report text object can print. Each bound dataset gets a bold
 * group listing its fields, with internal columns left out, or a red reason line when its fields
 * could not be read. Fixed groups for program-filled named objects and for variables follow. Every
 * draggable item stores one string under DataRole: the object's name on the first line, which is
 * empty for fields and variables, then its text. mimeData hands that string to the design canvas
 * under the canvas's own MIME type.
 */
#include "report/designer/ReportFieldList.h"

#include "db/Schema.h"
#include "grid/GridLayoutCatalog.h"
#include "report/designer/ReportDesignCanvas.h"

#include <QHeaderView>
#include <QMimeData>

namespace {

// Custom item-data role for the "name\ntext" payload; offsetting from Qt::UserRole keeps it clear
// of Qt's built-in roles.
constexpr int DataRole = Qt::UserRole + 1;

// Group headings are only enabled, not selectable or draggable, and carry no DataRole data, so
// they can never start a drag.
QTreeWidgetItem* group(QTreeWidget* tree, const QString& caption) {
    auto* item = new QTreeWidgetItem(tree, {caption});
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    return item;
}

// The titles the program's grids give to fields, by lower-case field name.
const QHash<QString, QString>& fieldTitles() {
    // Built once on first use. Keys are lower-cased so a field matches its grid title regardless
    // of case.
    static const QHash<QString, QString> titles = [] {
        QHash<QString, QString> map;
        for (const QString& layout : GridLayoutCatalog::layoutNames()) {
            for (const GridColumn& column : GridLayoutCatalog::designed(layout)) {
                // The first layout that lists a field fixes its caption; later layouts with the
                // same field are ignored.
                if (!map.contains(column.field.toLower()))
                    map.insert(column.field.toLower(), column.caption);
            }
        }
        return map;
    }();
    return titles;
}

// Columns the program keeps for itself (sort keys, row versions), which no report prints.
bool isInternal(const QString& field) {
    // Both checks ignore case, so "ROWVERSION"-style spellings of a sort key or row-version column
    // are still filtered.
    if (field.compare(Schema::rowVersionColumn(), Qt::CaseInsensitive) == 0)
        return true;
    for (const SortKeyDef& key : Schema::sortKeys()) {
        if (key.key.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Items made here are the only draggable ones; `data` goes under DataRole and `tip` becomes the
// tooltip of the first column.
void entry(QTreeWidgetItem* parent, const QStringList& captions, const QString& data, const QString& tip) {
    auto* item = new QTreeWidgetItem(parent, captions);
    item->setData(0, DataRole, data);
    item->setToolTip(0, tip);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
}

} // namespace

ReportFieldList::ReportFieldList(const QStringList& order, const QHash<QString, QStringList>& fields,
                                 const QHash<QString, QString>& faults, QWidget* parent)
    : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("数据字段（拖到报表带上）"), QStringLiteral("说明")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A dataset listed in `faults` shows only its reason line in red, even if `fields` also has
    // entries for it.
    for (const QString& dataSet : order) {
        QTreeWidgetItem* set = group(this, dataSet);
        if (faults.contains(dataSet)) {
            auto* fault = new QTreeWidgetItem(set, {faults.value(dataSet)});
            fault->setForeground(0, Qt::red);
            fault->setFlags(Qt::ItemIsEnabled);
            continue;
        }
        // A dataset missing from `fields` gives an empty list, so its group stays empty.
        for (const QString& field : fields.value(dataSet)) {
            if (isInternal(field))
                continue;
            // Example: dataset "frxDetail", field "F_name" gives [frxDetail."F_name"]; the leading
            // "\n" stored with it marks an unnamed object.
            const QString expression = QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
            entry(set, {field, fieldTitles().value(field.toLower())}, QStringLiteral("\n") + expression,
                  expression);
        }
    }
    // Shown only when no dataset is bound; the named-text and variable groups are still added
    // below.
    if (order.isEmpty()) {
        auto* none = new QTreeWidgetItem(this, {QStringLiteral("（没有绑定数据集）")});
        none->setFlags(Qt::ItemIsEnabled);
    }
    QTreeWidgetItem* named = group(this, QStringLiteral("程序填写的文本"));
    // Named entries put the object name before the newline and leave the text empty, so the
    // program fills them by name at print time.
    entry(named, {QStringLiteral("MemoDate"), QStringLiteral("统计日期")}, QStringLiteral("MemoDate\n"),
          QStringLiteral("打印时填入统计日期范围"));
    entry(named, {QStringLiteral("Memo1"), QStringLiteral("图表标题")}, QStringLiteral("Memo1\n"),
          QStringLiteral("汇总统计打印时填入图表标题"));
    entry(named, {QStringLiteral("Memo2"), QStringLiteral("分组名称")}, QStringLiteral("Memo2\n"),
          QStringLiteral("汇总统计打印时填入分组名称"));
    QTreeWidgetItem* variables = group(this, QStringLiteral("变量"));
    const QList<QPair<QString, QString>> list{
        {QStringLiteral("页码"), QStringLiteral("第 [Page] 页")},
        {QStringLiteral("页码 / 总页数"), QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页")},
        {QStringLiteral("日期"), QStringLiteral("[FORMATDATE(Date, 'yyyy年MM月dd日')]")},
        {QStringLiteral("时间"), QStringLiteral("[Time]")},
        {QStringLiteral("公司名称"), QStringLiteral("[CompanyName]")},
        {QStringLiteral("行号"), QStringLiteral("[Line]")},
    };
    // Variables carry an empty name; their expression shows in the second column, in the tooltip
    // and as the object text.
    for (const auto& [caption, text] : list)
        entry(variables, {caption, text}, QStringLiteral("\n") + text, text);
    expandAll();
}

QString ReportFieldList::objectData(const QTreeWidgetItem* item) {
    // A null item gives an empty string, which mimeData treats as nothing to drag.
    return item ? item->data(0, DataRole).toString() : QString();
}

QStringList ReportFieldList::mimeTypes() const {
    return {ReportDesignCanvas::fieldMimeType()};
}

QMimeData* ReportFieldList::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only the first item counts, matching single selection; returning nullptr means no drag
    // starts.
    if (items.isEmpty() || objectData(items.first()).isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    // The whole "name\ntext" string travels as UTF-8 so the canvas can split name from text.
    mime->setData(ReportDesignCanvas::fieldMimeType(), objectData(items.first()).toUtf8());
    // Plain-text copy is everything after the first newline: "\n[Page]" gives "[Page]",
    // "MemoDate\n" gives an empty string.
    mime->setText(objectData(items.first()).section(QLatin1Char('\n'), 1));
    return mime;
}

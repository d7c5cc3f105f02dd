/*
 * Reads and writes grid column layouts as rows of cfg_Grid through the database that DataServices
 * provides. load turns each row into a GridColumn. It replaces empty values with GridColumn's
 * defaults, and footer types and alignments that are out of range with the neutral ones. save
 * writes the same normalised values back by field, inside one transaction when one can be opened.
 * Errors reach the user through the messages service; load also signals failure to its caller with
 * an empty result.
 */
#include "grid/GridLayoutStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A stored value, or the column's default when the row leaves it empty.
int intOr(const QVariant& value, int fallback) {
    // A null value gives the fallback; text that is not a number converts to 0, as QVariant::toInt
    // does.
    return value.isNull() ? fallback : value.toInt();
}
bool boolOr(const QVariant& value, bool fallback) {
    // Any non-zero number counts as true; for example, 2 gives true.
    return value.isNull() ? fallback : value.toInt() != 0;
}

} // namespace

GridLayoutStore::GridLayoutStore(DataServices& services) : m_services(services) {}

std::optional<GridColumns> GridLayoutStore::load(const QString& layoutName) {
    QSqlQuery query = m_services.database().run(
        QStringLiteral("select F_FieldName, F_Caption, F_Width, F_Visible, F_ReadOnly, F_DisplayFormat, "
                       "F_FooterValue, F_FooterType, F_Alignment from cfg_Grid "
                       "where F_name = ? and F_FieldName <> '' order by F_Order"),
        {layoutName});
    // A query that did not run is reported and yields no layout, so the caller keeps the designed
    // columns.
    if (!query.isActive()) {
        m_services.messages().error(DataServices::operationFailedText());
        return std::nullopt;
    }
    GridColumns columns;
    while (query.next()) {
        // A default GridColumn supplies the value for each stored field that is empty.
        const GridColumn defaults;
        GridColumn column;
        column.field = query.value(0).toString();
        column.caption = query.value(1).toString();
        column.width = intOr(query.value(2), defaults.width);
        column.visible = boolOr(query.value(3), defaults.visible);
        column.readOnly = boolOr(query.value(4), defaults.readOnly);
        column.displayFormat = query.value(5).toString();
        column.footerValue = query.value(6).toString();
        // Only FixedText and Sum are kept; any other stored number becomes NoFooter.
        const int footerType = intOr(query.value(7), GridColumn::NoFooter);
        column.footerType = footerType == GridColumn::FixedText || footerType == GridColumn::Sum
                                ? footerType
                                : GridColumn::NoFooter;
        const int alignment = intOr(query.value(8), GridColumn::DefaultAlignment);
        // Values outside the range Left to Right, such as a negative one, fall back to
        // DefaultAlignment.
        column.alignment = alignment >= GridColumn::Left && alignment <= GridColumn::Right
                               ? alignment
                               : GridColumn::DefaultAlignment;
        columns.append(column);
    }
    // An error while stepping through the rows is shown, but the rows read so far are still
    // returned.
    if (query.lastError().type() != QSqlError::NoError)
        m_services.messages().error(DataServices::operationFailedText());
    if (columns.isEmpty())
        return std::nullopt;
    return columns;
}

void GridLayoutStore::save(const QString& layoutName, const GridColumns& columns) {
    // The name is lower-cased before the update, so the rows must be stored under lower-case names
    // to be matched.
    const QString name = layoutName.toLower();
    // One transaction saves the disk a write per column; a failing column does not stop the others.
    Transaction transaction(m_services.database());
    // When no transaction can be opened, each update runs on its own and nothing is committed at
    // the end.
    const bool inTransaction = transaction.isActive();
    for (qsizetype position = 0; position < columns.size(); ++position) {
        const GridColumn& column = columns[position];
        // Normalised the same way as in load, so a saved value reads back unchanged.
        const int footerType =
            column.footerType == GridColumn::FixedText || column.footerType == GridColumn::Sum
                ? column.footerType
                : GridColumn::NoFooter;
        const int alignment = column.alignment >= GridColumn::Left && column.alignment <= GridColumn::Right
                                  ? column.alignment
                                  : GridColumn::DefaultAlignment;
        // position becomes F_Order, so load's order by F_Order returns the columns in this list's
        // order. An update that matches no row changes nothing.
        m_services.execSqlKeepingTransaction(
            QStringLiteral("update cfg_Grid set F_Caption = ?, F_Width = ?, F_ReadOnly = ?, "
                           "F_Visible = ?, F_Order = ?, F_Alignment = ?, F_DisplayFormat = ?, "
                           "F_FooterValue = ?, F_FooterType = ? "
                           "where F_name = ? and F_FieldName = ?"),
            {column.caption, column.width, column.readOnly ? 1 : 0, column.visible ? 1 : 0,
             qlonglong(position), alignment, column.displayFormat, column.footerValue, footerType, name,
             column.field});
    }
    // Only a failed commit is reported here.
    if (inTransaction && !transaction.commit())
        m_services.messages().error(DataServices::operationFailedText());
}

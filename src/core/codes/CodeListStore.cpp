/*
 * Edits one flat code list held in a RecordSet over t_code and guards what gets written. open()
 * loads the rows of one kind and records each stored value by F_ID. save() tags every row with the
 * kind, refuses a blank or repeated pending value, drops blank new rows, posts the rest and
 * records the values again. That record is how a row is known to be changed, so it is retaken
 * after every open, successful save and delete.
 */
#include "codes/CodeListStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "codes/CodeListKinds.h"

namespace {

const QString keyField = QStringLiteral("F_ID");
const QString kindField = QStringLiteral("F_type");
const QString valueField = QStringLiteral("F_name");

// How the drop-downs tell values apart: blanks around a value and letter case do not count.
QString comparable(const QString& value) {
    // e.g. " Pump " and "pump" give the same key, so they count as one value.
    return value.trimmed().toCaseFolded();
}

} // namespace

CodeListStore::CodeListStore(DataServices& services) : m_services(services), m_rows(services.database()) {}

QString CodeListStore::saveFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

QString CodeListStore::blankValueText() {
    return QStringLiteral("选项内容不能为空！不需要的选项请用“删除”去掉。");
}

QString CodeListStore::repeatedValueText(const QString& value) {
    return QStringLiteral("“%1”已经在列表中，不能重复！").arg(value.trimmed());
}

bool CodeListStore::open(const QString& kind) {
    // An unknown kind returns before m_kind or the rows change, so the previous list stays held.
    if (!CodeListKinds::find(kind))
        return false;
    m_kind = kind;
    const bool opened = m_rows.open(
        QStringLiteral("select F_ID, F_type, F_name from t_code where F_type = ? order by F_ID"), {kind});
    // The update table is set and the stored values recorded even when the query failed, so the
    // record matches whatever rows are held.
    m_rows.setUpdateTable(QStringLiteral("t_code"), keyField);
    rememberStored();
    if (!opened)
        m_services.messages().error(DataServices::openFailedText());
    return opened;
}

void CodeListStore::rememberStored() {
    m_stored.clear();
    for (int row = 0; row < m_rows.rowCount(); ++row)
        m_stored.insert(m_rows.value(row, keyField).toLongLong(), value(row));
}

int CodeListStore::append() {
    const int row = m_rows.append();
    // The kind is set at once so the new row belongs to the current list; save() sets it again on
    // every row.
    m_rows.setValue(row, kindField, m_kind);
    return row;
}

QString CodeListStore::value(int row) const {
    return m_rows.value(row, valueField).toString();
}

bool CodeListStore::isNew(int row) const {
    // A row without an F_ID has not been stored yet.
    return m_rows.value(row, keyField).isNull();
}

bool CodeListStore::isChanged(int row) const {
    // Compared exactly with the recorded value, so a change of letter case or blanks alone also
    // makes a row pending.
    return !isNew(row) && m_stored.value(m_rows.value(row, keyField).toLongLong()) != value(row);
}

int CodeListStore::findRefusal(QString* text) const {
    // Rows are first grouped by comparable value, so each pending row can find every other row
    // that shares its value.
    QHash<QString, QList<int>> rowsOf;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        rowsOf[comparable(value(row))].append(row);
    const auto pending = [this](int row) { return isNew(row) || isChanged(row); };
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (!pending(row))
            continue;
        const QString key = comparable(value(row));
        if (key.isEmpty()) {
            // A new row left blank is dropped; a stored value cleared is refused.
            if (isNew(row))
                continue;
            *text = blankValueText();
            return row;
        }
        // Of two pending rows with one value the later one is refused.
        for (int other : rowsOf.value(key)) {
            // A pending row is refused when its value also appears at an earlier row or at any
            // unchanged stored row; e.g. stored row 0 "A" and new row 3 " a" refuse row 3, and new
            // rows 2 and 4 both "B" refuse row 4 only.
            if (other != row && (other < row || !pending(other))) {
                *text = repeatedValueText(value(row));
                return row;
            }
        }
    }
    return -1;
}

bool CodeListStore::save(int* refusedRow) {
    if (refusedRow)
        *refusedRow = -1;
    // Every row is retagged with the current kind before the checks.
    for (int row = 0; row < m_rows.rowCount(); ++row)
        m_rows.setValue(row, kindField, m_kind);
    QString refusal;
    const int refused = findRefusal(&refusal);
    // On refusal nothing is removed or posted, and the refused row is made current so the window
    // shows it.
    if (refused >= 0) {
        m_rows.goTo(refused);
        if (refusedRow)
            *refusedRow = refused;
        m_services.messages().inform(refusal);
        return false;
    }
    // Walks backwards so that removing a row does not shift the rows still to be visited.
    for (int row = m_rows.rowCount() - 1; row >= 0; --row) {
        if (isNew(row) && value(row).trimmed().isEmpty())
            m_rows.remove(row);
    }
    // On failure the stored values are not recorded again, so the edits stay pending and can be
    // saved once more.
    if (!m_rows.post()) {
        m_services.messages().error(saveFailedText());
        return false;
    }
    rememberStored();
    return true;
}

void CodeListStore::cancel() {
    m_rows.cancel();
}

bool CodeListStore::remove(int row) {
    // Refused while edits are pending, since post() would write them together with the delete; an
    // out-of-range row is refused too.
    if (row < 0 || row >= m_rows.rowCount() || m_rows.hasPendingEdits())
        return false;
    m_rows.remove(row);
    if (!m_rows.post()) {
        // Cancelling brings the removed row back, so nothing stays pending after the failure.
        m_rows.cancel();
        m_services.messages().error(DataServices::deleteFailedText());
        return false;
    }
    rememberStored();
    return true;
}

void CodeListStore::fillChoices(DataServices& services, const QString& kind, QStringList& items) {
    // distinct and the non-empty filter make each value offered once and never blank.
    services.fillList(items,
                      QStringLiteral("select distinct F_name from t_code where F_name <> '' and F_type = ?"),
                      {kind});
}

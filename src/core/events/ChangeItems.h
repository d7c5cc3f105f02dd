#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DataServices;

// The attributes of an item a change record may be about ("主机编号", "设备类型", ...), each tied to the
// SETs column that holds it, and the value an item holds now: what the change starts from.
class ChangeItems {
public:
    explicit ChangeItems(DataServices& services);

    // The eight captions, in the order the drop-down offers them.
    static const QStringList& captions();
    // The SETs column of the caption; empty for a text that is none of them.
    static QString column(const QString& caption);

    // The value the item with that number holds in the caption's column; nothing when the caption is
    // none of the eight, no item has the number or the statement failed.
    std::optional<QString> currentValue(const QString& caption, const QString& itemCode);

private:
    DataServices& m_services;
};

#pragma once

#include <QHash>
#include <QStringList>
#include <QTreeWidget>

// What a text object can print, to drag onto a band: the fields of each bound dataset (a text object
// with the field's expression), the text objects the program fills by name ("MemoDate", "Memo1",
// "Memo2") and the report's variables (page number, page count, date, company name).
class ReportFieldList : public QTreeWidget {
    Q_OBJECT

public:
    // `fields`: the fields of each bound dataset in the order bound (`order`); `faults`: datasets whose
    // fields could not be read, with the reason.
    ReportFieldList(const QStringList& order, const QHash<QString, QStringList>& fields,
                    const QHash<QString, QString>& faults, QWidget* parent = nullptr);

    // The name (first line, may be empty) and text of the object an item places.
    static QString objectData(const QTreeWidgetItem* item);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

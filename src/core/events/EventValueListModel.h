#pragma once

#include "db/DatabaseAddress.h"
#include "db/SqlStatement.h"

#include <QAbstractTableModel>
#include <QStringList>

// The value list of an event manager: the row "全部" (number 0), then the values of a statement, one
// row each, numbered 1, 2, … in the order the statement gives them. Column 0 holds the number, column 1
// the value, titled with the list type's name. The statement runs on a connection of its own off the
// user-interface thread, so a list of a million names never freezes the window; a load superseded by a
// newer one is dropped. Until a load lands the list holds the row "全部" alone.
class EventValueListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit EventValueListModel(QObject* parent = nullptr);
    ~EventValueListModel() override;

    static QString allText() { return QStringLiteral("全部"); }

    // Empties the list to its first row and reads the statement's first column on the database at the
    // address; the title goes over the value column.
    void load(const DatabaseAddress& database, const SqlStatement& statement, const QString& title);
    bool isLoading() const { return m_loading != 0; }
    // Runs the event loop until the load landed (tests); false on timeout.
    bool waitUntilLoaded(int timeoutMs = 60000);

    // The value of the row; empty for the first row ("全部") and rows out of range.
    QString valueAt(int row) const;
    int valueCount() const { return int(m_values.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The values landed.
    void loaded();
    // Reading them failed: the list stays at its first row.
    void failed(const QString& error);

private:
    struct Result {
        QStringList values;
        QString error;
    };
    static Result read(const DatabaseAddress& database, const SqlStatement& statement);
    void onFinished(quint64 generation, const Result& result);

    quint64 m_generation = 0;
    quint64 m_loading = 0; // the load whose values the list waits for; 0 for none
    QString m_title;
    QStringList m_values;
};

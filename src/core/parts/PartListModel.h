#pragma once

#include "lists/WindowedListModel.h"
#include "parts/PartListQuery.h"

// The parts catalogue as its window and the parts picker list it, fit for a large store: a windowed list
// over t_goods (every column, ordered by F_code unless told, every numeric column summable, every column
// but the remarks sortable) whose rows are chosen by a PartListQuery filter.
class PartListModel : public WindowedListModel {
    Q_OBJECT

public:
    explicit PartListModel(Database& db, QObject* parent = nullptr);

    // The description of t_goods the list reads by.
    static const ListTable& description();

    // Lists the parts the filter selects in code order.
    void setFilter(const PartListQuery::Filter& filter);
    const PartListQuery::Filter& filter() const { return m_filter; }

private:
    PartListQuery::Filter m_filter;
};

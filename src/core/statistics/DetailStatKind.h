#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What differs between the six detail statistics windows (changes, maintenance, repairs, accidents,
// parts movements, parts stock): everything the one window and its query need to know of a kind.
struct DetailStatKind {
    enum class Id { Change, Maintenance, Repair, Accident, PartMovements, PartStock };
    // How a filter's value limits the rows: a pair of dates (from / to, each behind its check box), a
    // text the column begins with, or a text the column contains.
    enum class Match { Dates, BeginsWith, Contains };
    // The display format of a column (NumberFormat A, B or C), or none.
    enum class Format { None, A, B, C };

    struct Filter {
        QString label;
        QString column; // as the kind's statement names it
        Match match = Match::Contains;
        QString listType; // t_code list filling the box's pick list; empty for a plain text box
    };
    struct Column {
        QString caption;
        QString field;
        bool summed = false;
        Format format = Format::None;
    };
    struct Print {
        QString caption;   // of the print menu item
        QString template_; // the report catalogue's name
        bool withDetail = false;
        QString dateFilter; // the filter whose dates make MemoDate; empty for none
    };

    Id id = Id::Change;
    QString windowClass;
    QString caption;
    QString table;       // the event table; empty for the parts kinds
    QString detailTable; // the parts used of the current record; empty for none
    QString layoutName;
    QString detailLayoutName;
    QString exportTitle;
    bool inUseOnly = false;        // records of retired equipment are left out
    bool restrictedToDept = false; // limited to the operator's department
    bool sortsOnTitle = false;
    bool pickersTickedAtOpen = false;
    QStringList order; // columns, each ascending
    QStringList optionalDates;
    QList<Filter> filters;
    QList<Column> columns;
    QList<Column> detailColumns;
    QList<Print> prints;

    bool isEvent() const { return !table.isEmpty(); }
    bool hasDetail() const { return !detailTable.isEmpty(); }
    // The summed columns of the main grid.
    QStringList summedColumns() const;

    static const DetailStatKind& of(Id id);
    static const QList<Id>& all();
};

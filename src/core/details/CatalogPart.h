#pragma once

#include <QString>

// A part of the parts catalogue (t_goods) as the rows that name it take it: an accessory row, or a row
// of the parts a maintenance or repair record used.
struct CatalogPart {
    QString code;
    QString name;
    QString type; // category
    QString spec;
    QString unit;
    QString address;  // place of origin
    double price = 0; // the catalogue's unit price F_price1
};

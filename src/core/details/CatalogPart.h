#pragma once

#include <QString>

// The values an accessory row takes from a part of the parts catalogue (t_goods).
struct CatalogPart {
    QString code;
    QString name;
    QString spec;
    QString unit;
    QString address;  // place of origin
    double price = 0; // the catalogue's unit price F_price1
};

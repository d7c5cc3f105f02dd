/*
 * Reads one t_goods row by its code through the shared query service and turns it into a
 * CatalogPart, or gives nothing when the query fails or finds no row.
 */
#include "details/CatalogPartLookup.h"

#include "app/DataServices.h"

#include <QSqlQuery>

CatalogPartLookup::CatalogPartLookup(DataServices& services) : m_services(services) {}

std::optional<CatalogPart> CatalogPartLookup::find(const QString& code) {
    QSqlQuery q;
    if (!m_services.openQuery(q,
                              QStringLiteral("select F_code, F_name, F_type, F_spec, F_unit, F_address, "
                                             "F_price1 from t_goods where F_code = ?"),
                              {code}) ||
        !q.next())
        return std::nullopt;
    // The column order of the select fixes the order of the CatalogPart fields.
    return CatalogPart{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                       q.value(6).toDouble()};
}

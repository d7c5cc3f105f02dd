#pragma once

#include <QString>
#include <QVariantMap>

// The text block that describes an equipment item in the detail and event edit forms: an empty first
// line, then one line per field, each a label followed by the field's text. The dates of manufacture,
// purchase and first use appear only when they are after 1901-08-14.
namespace ItemSummary {

// The item's columns by name (SETs, names matched without regard to case).
QString text(const QVariantMap& item);

} // namespace ItemSummary

#pragma once

#include <QStringList>

class DataServices;

// The fifteen settings of KeyValue (row n in key order is setting n: the eleven captions of the spare
// fields, the decimal places of quantities, unit prices and amounts, one unused), written in one
// transaction. Missing rows are inserted, rows past the fifteenth are left alone. Memory and the
// display formats take the new values only after the commit; a failure changes nothing and says so.
class SettingsStore {
public:
    static constexpr int Count = 15;

    explicit SettingsStore(DataServices& services);

    // Reads the settings by position (the k-th row in key order is setting k) and makes them the
    // session's; a failed read says so and leaves the session's settings as they were.
    bool load();

    // Writes the settings (missing entries written empty) and, once written, makes them the session's.
    bool save(const QStringList& settings);

private:
    DataServices& m_services;
};

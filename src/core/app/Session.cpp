/*
 * Keeps the settings list cut or padded to SettingCount entries and rebuilds the three display
 * formats whenever the list changes, so formats and settings always agree.
 */
#include "app/Session.h"

#include "app/NumberFormat.h"

Session::Session() {
    // An empty list gives fifteen empty entries and formats with zero decimals.
    setSettings({});
}

QString Session::setting(int k) const {
    return k >= 1 && k <= m_settings.size() ? m_settings.at(k - 1) : QString();
}

void Session::setSettings(const QStringList& values) {
    m_settings = values.mid(0, SettingCount);
    while (m_settings.size() < SettingCount)
        m_settings.append(QString());
    m_formatA = NumberFormat::make(decimals(13), NumberFormat::Quantity);
    m_formatB = NumberFormat::make(decimals(12), NumberFormat::Money);
    m_formatC = NumberFormat::make(decimals(14), NumberFormat::UnitPrice);
}

int Session::decimals(int k) const {
    bool ok = false;
    const int d = setting(k).trimmed().toInt(&ok);
    // e.g. " 2" gives 2, while "abc", "" and "-1" give 0.
    return ok && d > 0 ? d : 0;
}

#pragma once

#include <QString>
#include <QStringList>

// The values the whole program shares while it runs: who is logged in, the department the operator
// is restricted to, the fifteen settings from KeyValue with the display formats built from them, the
// chosen input method and the automatic backup mode.
class Session {
public:
    static constexpr int SettingCount = 15;

    Session();

    QString operatorName;
    QString operatorDept; // empty = not restricted
    QString imeName;
    int backupMode = 0;
    // The program folder's root: folders stored relative to it (the delivered backup folder) are
    // taken from here.
    QString programFolder;

    // Entry k (1-based) of the settings list; empty when out of range.
    QString setting(int k) const;
    const QStringList& settings() const { return m_settings; }
    // Stores the settings (missing entries become empty, entries past 15 are ignored) and rebuilds the
    // display formats from entries 13, 12 and 14.
    void setSettings(const QStringList& values);

    // The number of decimal places an entry holds; a blank or non-numeric entry counts as 0 and a
    // negative one as 0.
    int decimals(int k) const;

    // A: plain, from entry 13; B and C: money, from entries 12 and 14. Each window says which
    // column takes which.
    const QString& formatA() const { return m_formatA; }
    const QString& formatB() const { return m_formatB; }
    const QString& formatC() const { return m_formatC; }

    bool isSuperUser() const { return isSuperUserName(operatorName); }
    // "admin" in any letter case, with or without surrounding blanks, is the super-user.
    static bool isSuperUserName(const QString& name) {
        return name.trimmed().toLower() == QStringLiteral("admin");
    }

private:
    QStringList m_settings;
    QString m_formatA;
    QString m_formatB;
    QString m_formatC;
};

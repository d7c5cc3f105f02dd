#pragma once

#include <QDate>
#include <QDateTime>

// The current date and time as the program sees them. Tests fix them to test date-dependent rules.
class Clock {
public:
    QDateTime now() const { return m_fixed.isValid() ? m_fixed : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    void fix(const QDateTime& moment) { m_fixed = moment; }
    void release() { m_fixed = QDateTime(); }

private:
    QDateTime m_fixed;
};

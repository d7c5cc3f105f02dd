#pragma once

#include <QList>
#include <QString>

// The slices of a pie chart, from values added one at a time: up to the limit, each value a slice in
// the order added; beyond it the largest values (of equal ones the earlier) from the largest down and
// one slice "其他" holding the rest. Only the kept slices are held, so any number of values may be added.
class PieSlices {
public:
    struct Slice {
        QString label;
        double value = 0;

        bool operator==(const Slice&) const = default;
    };

    static constexpr int DefaultLimit = 15;
    static QString restLabel() { return QStringLiteral("其他"); }

    explicit PieSlices(int limit = DefaultLimit);

    void add(const QString& label, double value);
    QList<Slice> slices() const;

private:
    struct Kept {
        Slice slice;
        qsizetype order = 0;
    };

    int m_limit;
    QList<Kept> m_kept;
    qsizetype m_added = 0;
    double m_rest = 0;
};

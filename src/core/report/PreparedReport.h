#pragma once

#include "report/ReportPrimitive.h"

#include <QList>
#include <QSizeF>
#include <QTemporaryFile>

#include <memory>

// The pages of a prepared report. Finished pages go to a temporary file as they are laid out, so a
// report of any length holds one page in memory at a time; a page is read back when it is shown or
// printed (the last one read is kept).
class PreparedReport {
public:
    using Page = QList<ReportPrimitive>;

    explicit PreparedReport(const QSizeF& paperSize);
    PreparedReport(const PreparedReport&) = delete;
    PreparedReport& operator=(const PreparedReport&) = delete;

    // False when the temporary file could not be written (errorText() says why).
    bool addPage(const Page& page);

    QSizeF paperSize() const { return m_paperSize; } // millimetres
    int pageCount() const { return static_cast<int>(m_offsets.size()); }
    // The page (0-based); empty when it cannot be read.
    Page page(int index) const;
    const QString& errorText() const { return m_error; }

private:
    QSizeF m_paperSize;
    std::unique_ptr<QTemporaryFile> m_file;
    QList<qint64> m_offsets;
    mutable int m_cachedIndex = -1;
    mutable Page m_cached;
    QString m_error;
};

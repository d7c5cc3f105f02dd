/*
 * Writes each laid-out page to a temporary file as a primitive count followed by the primitives,
 * and remembers where each page starts. page() seeks to that offset and reads the page back,
 * keeping the last one read. The file is opened when the first page is added.
 */
#include "report/PreparedReport.h"

#include <QDir>

PreparedReport::PreparedReport(const QSizeF& paperSize)
    : m_paperSize(paperSize), m_file(std::make_unique<QTemporaryFile>(
                                  QDir::temp().filePath(QStringLiteral("trsets-report-XXXXXX")))) {}

bool PreparedReport::addPage(const Page& page) {
    if (!m_file->isOpen() && !m_file->open()) {
        m_error = QStringLiteral("无法建立报表的临时文件：%1").arg(m_file->errorString());
        return false;
    }
    // Reading a page moves the file position, so each page is written at the end of the file.
    const qint64 offset = m_file->size();
    m_file->seek(offset);
    QDataStream out(m_file.get());
    out << static_cast<qint32>(page.size());
    for (const ReportPrimitive& p : page)
        out << p;
    if (out.status() != QDataStream::Ok) {
        m_error = QStringLiteral("无法写入报表的临时文件：%1").arg(m_file->errorString());
        return false;
    }
    m_offsets.append(offset);
    return true;
}

PreparedReport::Page PreparedReport::page(int index) const {
    if (index < 0 || index >= pageCount())
        return {};
    if (index == m_cachedIndex)
        return m_cached;
    m_file->seek(m_offsets.at(index));
    QDataStream in(m_file.get());
    qint32 count = 0;
    in >> count;
    Page page;
    page.reserve(count);
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        ReportPrimitive p;
        in >> p;
        page.append(p);
    }
    // A page that cannot be read fully comes back empty and is not cached.
    if (in.status() != QDataStream::Ok)
        return {};
    m_cachedIndex = index;
    m_cached = page;
    return page;
}

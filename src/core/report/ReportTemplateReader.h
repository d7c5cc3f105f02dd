#pragma once

#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QXmlStreamReader;

// Reads a template file. The file is plain XML of our own: no document type declarations, entities or
// scripts are accepted, numbers must be numbers and every element and named value must be known; a
// file of a newer format version is refused. Anything else refused comes back as a Chinese message
// naming the file and the line.
class ReportTemplateReader {
public:
    // The largest template file read (pictures included).
    static constexpr qint64 MaximumSize = 32 * 1024 * 1024;

    std::optional<ReportTemplate> readFile(const QString& path);
    // `shownName` names the template in messages.
    std::optional<ReportTemplate> parse(const QByteArray& xml, const QString& shownName);

    const QString& errorText() const { return m_error; }

private:
    bool readReport(QXmlStreamReader& xml, ReportTemplate& report);
    bool readBand(QXmlStreamReader& xml, ReportBand& band);
    bool readObject(QXmlStreamReader& xml, ReportObject& object);
    bool fail(const QXmlStreamReader& xml, const QString& text);

    QString m_shownName;
    QString m_error;
};

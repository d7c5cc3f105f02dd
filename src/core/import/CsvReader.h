#pragma once

#include "import/SpreadsheetReader.h"

#include <QByteArray>

// A CSV text as one sheet named after the file. The text is UTF-8 (with or without a byte-order
// mark) or else GBK; the separator is the comma, semicolon or tab that the heading line holds most
// of (a comma when it holds none). Quoted fields may hold separators, doubled quotes and line breaks.
class CsvReader : public SpreadsheetReader {
public:
    // Reads the file's bytes; false when it cannot be read (errorText() says why).
    bool load(const QString& path);

    QStringList sheetNames() const override { return {m_name}; }
    bool read(const QString& sheetName, Sheet& sheet, const Progress& progress = {}) override;

    // The text of the bytes as described above.
    static QString decode(const QByteArray& bytes);
    // The separator the first line of the text uses.
    static QChar separatorOf(QStringView text);

private:
    QString m_name;
    QByteArray m_bytes;
};

/*
 * Turns a CSV file into a single sheet named after the file. load() must run first: it keeps the
 * raw bytes and the sheet name. read() then decodes the bytes, picks the separator from the first
 * line and splits the text into fields and rows, handing each row to a SheetBuilder. The sheet is
 * filled only when the whole text has been read.
 */
#include "import/CsvReader.h"

#include "import/SheetBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

bool CsvReader::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    m_bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // completeBaseName drops only the last suffix, so "a.b.csv" gives the sheet name "a.b", the
    // only name read() accepts.
    m_name = QFileInfo(path).completeBaseName();
    return true;
}

QString CsvReader::decode(const QByteArray& bytes) {
    // With the byte-order mark named in the header, its three bytes are dropped and the rest is
    // read as UTF-8 without checking for errors.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Text that is not valid UTF-8 is decoded as GB18030, a superset of GBK. If that codec is
    // missing, the UTF-8 attempt is returned as it came out.
    QStringDecoder gbk("GB18030");
    return gbk.isValid() ? gbk(bytes) : text;
}

QChar CsvReader::separatorOf(QStringView text) {
    int counts[3] = {0, 0, 0};
    const QChar separators[3] = {u',', u';', u'\t'};
    bool quoted = false;
    // Separators inside quotes are not counted, and a line break inside quotes does not end the
    // heading line.
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted) {
            for (int i = 0; i < 3; ++i)
                counts[i] += c == separators[i] ? 1 : 0;
        }
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        // A strict comparison means ties go to the earlier entry of comma, semicolon and tab.
        // "a;b,c;d" has 2 semicolons against 1 comma, so it gives ';'; a line with none gives ','.
        if (counts[i] > counts[best])
            best = i;
    }
    return separators[best];
}

bool CsvReader::read(const QString& sheetName, Sheet& sheet, const Progress& progress) {
    clearError();
    if (sheetName != m_name)
        return fail(QStringLiteral("没有名为“%1”的表").arg(sheetName));
    const QString text = decode(m_bytes);
    const QStringView all(text);
    const QChar separator = separatorOf(text);
    SheetBuilder builder(m_name);
    // This counts records, not physical lines: a record whose quoted fields hold line breaks still
    // moves the number on by one.
    int line = 1;
    SheetRow row(line);
    const qsizetype length = text.size();
    qsizetype i = 0;
    // One field a turn: a quoted field is copied with its doubled quotes undone (text after the closing
    // quote is kept too), an unquoted one taken as it stands.
    while (i <= length) {
        QString quoted;
        bool wasQuoted = false;
        qsizetype start = i;
        // A quote counts as opening a quoted field only at the field's first character; elsewhere
        // it is kept as text.
        if (i < length && all.at(i) == u'"') {
            wasQuoted = true;
            // A quote that is never closed runs the field to the end of the text.
            for (++i; i < length; ++i) {
                if (all.at(i) != u'"') {
                    quoted.append(all.at(i));
                } else if (i + 1 < length && all.at(i + 1) == u'"') {
                    quoted.append(u'"');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            start = i;
        }
        while (i < length && all.at(i) != separator && all.at(i) != u'\n' && all.at(i) != u'\r')
            ++i;
        if (wasQuoted) {
            // Text after the closing quote is kept, so "ab"c gives abc.
            quoted.append(all.mid(start, i - start));
            row.append(quoted);
        } else {
            row.append(all.mid(start, i - start));
        }
        if (i < length && all.at(i) == separator) {
            ++i;
            continue;
        }
        // The end of a line, or of the text.
        if (i < length && all.at(i) == u'\r' && i + 1 < length && all.at(i + 1) == u'\n')
            ++i;
        ++i;
        // The loop runs while i <= length, so a separator at the very end still yields a last
        // empty field. A text ending in a line break leaves one empty single-cell row at the end,
        // which is dropped here; an empty text gives a sheet with no rows.
        if (i > length && row.size() == 1 && row.view(0).isEmpty())
            break; // the text ended with a line break
        builder.add(std::move(row));
        row = SheetRow(++line);
        // Progress is reported every 4096 records in characters, not rows. A false return leaves
        // `sheet` untouched.
        if (progress && line % 4096 == 0 && !progress(i, length))
            return false;
    }
    sheet = builder.finish();
    return true;
}

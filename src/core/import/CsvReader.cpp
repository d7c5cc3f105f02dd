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
    m_name = QFileInfo(path).completeBaseName();
    return true;
}

QString CsvReader::decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    return gbk.isValid() ? gbk(bytes) : text;
}

QChar CsvReader::separatorOf(QStringView text) {
    int counts[3] = {0, 0, 0};
    const QChar separators[3] = {u',', u';', u'\t'};
    bool quoted = false;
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
    const QChar separator = separatorOf(text);
    SheetBuilder builder(m_name);
    SheetRow row(1);
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != u'"') {
                field.append(c);
            } else if (i + 1 < length && text.at(i + 1) == u'"') {
                field.append(c);
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            row.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n')
                ++i;
            row.append(field);
            field.clear();
            fieldStarted = false;
            builder.add(std::move(row));
            row = SheetRow(++line);
            if (progress && line % 4096 == 0 && !progress(i, length))
                return false;
        } else {
            field.append(c);
            fieldStarted = true;
        }
    }
    if (fieldStarted || row.size() > 0) {
        row.append(field);
        builder.add(std::move(row));
    }
    sheet = builder.finish();
    return true;
}

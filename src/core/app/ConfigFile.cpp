/*
 * Keeps config.ini as a list of lines, each tagged with its lower-cased section and, for key=value
 * lines, its lower-cased key and raw value. reload() parses the file into that list, the lookups
 * scan the list for the first matching line, and setValue() edits or inserts a line and then
 * rewrites the whole file through save(). Each line keeps its original text, so comments, blank
 * lines and the spelling of existing keys survive a write.
 */
#include "app/ConfigFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

ConfigFile::ConfigFile(QString path) : m_path(std::move(path)) {
    reload();
}

void ConfigFile::reload() {
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Reset before deciding, so reloading a file that was since rewritten in UTF-8 stops writing
    // GBK.
    m_gbk = false;
    // A file written by the program this one replaces is in the Chinese code page: read it as such
    // and keep writing it so.
    if (utf8.hasError()) {
        // Without a GBK codec the UTF-8 decode, with its replacement characters, is kept.
        QStringDecoder gbk("GBK");
        if (gbk.isValid()) {
            text = gbk(bytes);
            m_gbk = true;
        }
    }
    // A byte-order mark would otherwise become part of the first section or key name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // A file ending in a newline splits into a trailing empty string; dropping it stops save()
        // from adding one more blank line on every write.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        Line line{raw, {}, {}, {}};
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // For example "[ Config ]" gives section "config", and every later line belongs to it
            // until the next header.
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
        } else if (!trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            const qsizetype eq = raw.indexOf(QLatin1Char('='));
            // A line starting with "=" has no key and stays plain text; the value keeps spaces
            // after "=", so "ds = x" gives " x".
            if (eq > 0) {
                line.key = raw.left(eq).trimmed().toLower();
                line.value = raw.mid(eq + 1);
            }
        }
        line.section = section;
        m_lines.append(line);
    }
}

int ConfigFile::findLine(const QString& section, const QString& key) const {
    const QString s = section.trimmed().toLower();
    const QString k = key.trimmed().toLower();
    for (int i = 0; i < m_lines.size(); ++i) {
        // Headers and comments carry no key and are skipped; when a key repeats, the first line
        // wins.
        if (!m_lines[i].key.isEmpty() && m_lines[i].section == s && m_lines[i].key == k)
            return i;
    }
    return -1;
}

QString ConfigFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const int i = findLine(section, key);
    return i < 0 ? fallback : m_lines[i].value;
}

int ConfigFile::intValue(const QString& section, const QString& key, int fallback) const {
    bool ok = false;
    // A missing or non-numeric value gives the fallback: "ibak= 2 " gives 2, "ibak=two" gives the
    // fallback.
    const int v = value(section, key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool ConfigFile::contains(const QString& section, const QString& key) const {
    return findLine(section, key) >= 0;
}

bool ConfigFile::setValue(const QString& section, const QString& key, const QString& value) {
    const QString s = section.trimmed().toLower();
    const QString k = key.trimmed().toLower();
    const Line line{key + QLatin1Char('=') + value, s, k, value};
    const int existing = findLine(section, key);
    if (existing >= 0) {
        // Keeps the key as spelled in the file, spaces included, so "DS =old" becomes "DS =new".
        const QString oldKey = m_lines[existing].text.left(m_lines[existing].text.indexOf(QLatin1Char('=')));
        m_lines[existing] = line;
        m_lines[existing].text = oldKey + QLatin1Char('=') + value;
        return save();
    }
    int lastOfSection = -1;
    // The section's header counts as non-blank, so a new key goes right after the section's last
    // entry (or after the header of an empty section), before any blank lines that separate the
    // next section.
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].section == s && !m_lines[i].text.trimmed().isEmpty())
            lastOfSection = i;
    }
    if (lastOfSection < 0) {
        // An unknown section gets a header at the end of the file in the caller's spelling.
        m_lines.append(Line{QLatin1Char('[') + section + QLatin1Char(']'), s, {}, {}});
        m_lines.append(line);
    } else {
        m_lines.insert(lastOfSection + 1, line);
    }
    return save();
}

bool ConfigFile::save() const {
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const Line& line : m_lines)
        text += line.text + QStringLiteral("\r\n");
    QByteArray bytes;
    if (m_gbk) {
        QStringEncoder gbk("GBK");
        bytes = gbk(text);
        // A value the code page cannot hold is kept by writing the file in UTF-8 instead.
        if (gbk.hasError())
            bytes.clear();
    }
    if (bytes.isEmpty())
        bytes = text.toUtf8();
    // The file is replaced only when every byte was written and the commit succeeds; otherwise the
    // old file stays as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}

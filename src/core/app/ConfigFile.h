#pragma once

#include <QList>
#include <QString>

// The per-workstation settings file (config.ini): sections in square brackets, then key=value lines.
// Section and key names match without regard to case. The file is UTF-8; a file that is not valid
// UTF-8 is read as GBK (the Chinese code page older programs wrote) and written back in GBK. Every
// write reaches the disk at once through an atomic save (a temporary file renamed over the file),
// keeping the other lines, comments and their order.
class ConfigFile {
public:
    explicit ConfigFile(QString path);

    const QString& path() const { return m_path; }

    // Re-reads the file; a missing file reads as empty.
    void reload();

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    int intValue(const QString& section, const QString& key, int fallback = 0) const;
    bool contains(const QString& section, const QString& key) const;

    // Writes one value and saves the file; false when the file could not be written.
    bool setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QString text;
        QString section; // lower-cased section this line belongs to
        QString key;     // lower-cased key when the line is key=value
        QString value;
    };

    int findLine(const QString& section, const QString& key) const;
    bool save() const;

    QString m_path;
    QList<Line> m_lines;
    bool m_gbk = false;
};

#pragma once

#include "app/ProgramFolder.h"

#include <QList>
#include <QString>

// The report templates the program prints with: one file per report in the program folder's Qr/,
// named after the catalogue ("frSetList.trt"). The program's resources carry a finished template for
// each; a missing file is put back from them, an existing one is never overwritten (templates the
// user designed are theirs).
class ReportCatalogue {
public:
    struct Entry {
        QString name;    // file name without extension
        QString caption; // the report's caption, as its print command reads
    };

    explicit ReportCatalogue(const ProgramFolder& folder) : m_folder(folder) {}

    static QString extension() { return QStringLiteral(".trt"); }
    static const QList<Entry>& entries();
    // The entry with that file name or caption (case ignored for names); nullptr when none.
    static const Entry* find(const QString& nameOrCaption);
    static QString resourcePath(const QString& name);

    QString path(const QString& name) const;
    // Puts the template back from the resources when its file is missing. False with *error set when
    // the file cannot be written (the reason is logged).
    bool ensure(const QString& name, QString* error = nullptr) const;
    // Installs every missing template; false when one could not be written (each reason logged).
    bool installMissing() const;

private:
    ProgramFolder m_folder;
};

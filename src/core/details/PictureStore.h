#pragma once

#include "details/PictureRecord.h"

#include <QString>
#include <QVariantList>

#include <optional>

class DataServices;

// The pictures of the items: each is a copy of a picture file kept in the program's images folder and
// a t_imageREC row that holds its name and path. Every operation changes the file and the row together:
// when either cannot be changed, neither is, and the operator is told why.
class PictureStore {
public:
    enum class Outcome {
        Done,
        Declined, // nothing to do, or the operator said no
        Refused,  // the name cannot be used (already said why); another name may do
        Failed    // a file or the database could not be changed (already said)
    };

    PictureStore(DataServices& services, QString imagesFolder);

    // The picture with that F_ID; nothing when there is none or the statement failed (then the error
    // is shown).
    std::optional<PictureRecord> load(qint64 id);

    // Stores a copy of the source file as the name (trimmed) followed by the source file's extension,
    // letter case kept, and adds its row for the item's link key. A name already used by a file asks
    // whether to replace that file. *id receives the new row's key.
    Outcome add(qint64 mainId, const QString& sourceFile, const QString& name, qint64* id = nullptr);

    // Gives the picture a new name (trimmed) and renames its file to match. A blank name or one that
    // differs from the current name only in letter case changes nothing.
    Outcome rename(qint64 id, const QString& newName);

    // Replaces the stored file by a copy of another file, stored under that file's own name, and
    // remembers its path and extension; the picture keeps its name. An empty path, or the stored
    // path itself (in any letter case), changes nothing.
    Outcome replace(qint64 id, const QString& sourceFile);

    // Deletes the stored file and the row.
    Outcome remove(qint64 id);

    // Where a file of that name is kept.
    QString storagePath(const QString& fileName) const;
    // The extension of a file name with its dot, as written; empty when the name has none.
    static QString extensionOf(const QString& fileName);

    static QString overwriteQuestion();
    static QString nameTakenText();
    static QString addFailedText();
    static QString renameFailedText();
    static QString replaceFailedText();
    static QString removeFailedText();

private:
    bool checkName(const QString& name);
    bool makeFolder();
    // Runs an update that must change exactly one row.
    bool updateOne(const QString& sql, const QVariantList& params);

    DataServices& m_services;
    QString m_folder;
};

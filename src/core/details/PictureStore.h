#pragma once

#include "details/PictureRecord.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class DataServices;

// The pictures of the items: each is a copy of a picture file kept in the program's images folder and
// a t_imageREC row that holds its name and path. Every operation changes the file and the row together:
// when either cannot be changed, neither is, and the operator is told why.
//
// Only files inside the images folder are ever deleted, renamed or replaced. A row whose stored path
// points anywhere else (another folder, "..") stands for a missing picture: its row alone can be
// removed, and its file is left alone.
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

    // Deletes the stored file and the row; a row pointing outside the images folder loses its row only.
    Outcome remove(qint64 id);

    // The picture files that go when the item with that link key is deleted: those of its rows that lie
    // inside the images folder and that no other item's picture row names. Nothing when the rows cannot
    // be read.
    std::optional<QStringList> filesOf(qint64 mainId);

    // The stored path as a file inside the images folder (a relative path is taken from the images
    // folder); empty when it points anywhere else.
    QString fileInImages(const QString& storedPath) const;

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
    static QString outsideImagesText();

private:
    bool checkName(const QString& name);
    bool makeFolder();
    // Runs an update that must change exactly one row.
    bool updateOne(const QString& sql, const QVariantList& params);

    DataServices& m_services;
    QString m_folder;
};

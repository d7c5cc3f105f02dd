/*
 * Keeps the picture files in the images folder and their t_imageREC rows in step. Each add,
 * rename, replace or remove changes the files through a FileTransaction first, then writes the row
 * in a database transaction, and commits the file changes only after the database commit. When the
 * database part fails, the FileTransaction leaves scope uncommitted and undoes the file steps.
 * Stored paths are acted on only when they resolve inside the images folder.
 */
#include "details/PictureStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "details/DetailRecordStore.h"
#include "details/FileTransaction.h"
#include "details/PictureName.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Compares paths as text only, with either separator and without case, even when no file exists.
bool samePath(const QString& a, const QString& b) {
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive) == 0;
}

// True when both paths name one existing file.
bool sameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // A missing first file gives an empty canonical path, which counts as different rather than
    // equal.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

PictureStore::PictureStore(DataServices& services, QString imagesFolder)
    : m_services(services), m_folder(std::move(imagesFolder)) {}

QString PictureStore::overwriteQuestion() {
    return QStringLiteral("此图片文件名已经存在，是否覆盖当前文件！");
}
QString PictureStore::nameTakenText() {
    return QStringLiteral("当前文件名已经存在，请更换图片名！");
}
QString PictureStore::addFailedText() {
    return QStringLiteral("图片文件复制失败，图片没有增加！");
}
QString PictureStore::renameFailedText() {
    return QStringLiteral("图片文件更名失败，图片名称没有修改！");
}
QString PictureStore::replaceFailedText() {
    return QStringLiteral("图片文件正在使用中，不能修改！");
}
QString PictureStore::removeFailedText() {
    return QStringLiteral("图片文件删除失败，图片没有删除！");
}

QString PictureStore::outsideImagesText() {
    return QStringLiteral("图片文件不在程序的图片文件夹中，只能删除这张图片的记录！");
}

// Turns a stored path into a native path inside the images folder, or empty for a blank path or
// one that leads outside it; a relative path counts from the folder, e.g. sub\a.jpg becomes
// <folder>/sub/a.jpg.
QString PictureStore::fileInImages(const QString& storedPath) const {
    QString stored = storedPath.trimmed();
    if (stored.isEmpty())
        return {};
    // Paths written on any platform: a backslash always separates folders.
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath());
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(stored));
    const Qt::CaseSensitivity sensitivity =
        Platform::fileNamesIgnoreCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto inside = [sensitivity](const QString& file, const QString& in) {
        // The added slash keeps a sibling folder such as images2 from passing as inside images,
        // and it keeps the folder itself out.
        return file.startsWith(in + QLatin1Char('/'), sensitivity);
    };
    if (!inside(path, folder))
        return {};
    // A link inside the folder to a file elsewhere is elsewhere too.
    const QString real = QFileInfo(path).canonicalFilePath();
    // A file that does not exist yet has no canonical path and is judged by the cleaned path
    // alone.
    if (!real.isEmpty() && !inside(real, QFileInfo(folder).canonicalFilePath()))
        return {};
    return QDir::toNativeSeparators(path);
}

QString PictureStore::storagePath(const QString& fileName) const {
    return QDir::toNativeSeparators(QDir(m_folder).filePath(fileName));
}

// The extension runs from the last dot of the file name, dot included: a.b.jpg gives .jpg, and a
// name without a dot gives empty.
QString PictureStore::extensionOf(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

std::optional<PictureRecord> PictureStore::load(qint64 id) {
    QSqlQuery q;
    if (!m_services.openQuery(
            q,
            QStringLiteral(
                "select F_ID, F_mainID, F_FileName, F_imagePath, F_FileExt from t_imageREC where F_ID = ?"),
            {id}) ||
        !q.next())
        return std::nullopt;
    return PictureRecord{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString()};
}

bool PictureStore::checkName(const QString& name) {
    if (PictureName::isUsable(name))
        return true;
    m_services.messages().inform(PictureName::refusalText());
    return false;
}

bool PictureStore::updateOne(const QString& sql, const QVariantList& params) {
    QSqlQuery q = m_services.database().run(sql, params);
    // Exactly one changed row counts as success, so an update whose F_ID no longer exists fails
    // and rolls back.
    return q.isActive() && q.numRowsAffected() == 1;
}

bool PictureStore::makeFolder() {
    return QDir().mkpath(m_folder);
}

PictureStore::Outcome PictureStore::add(qint64 mainId, const QString& sourceFile, const QString& name,
                                        qint64* id) {
    const QString trimmed = name.trimmed();
    // A blank name is declined without a message.
    if (trimmed.isEmpty())
        return Outcome::Declined;
    if (!checkName(trimmed))
        return Outcome::Refused;
    Messages& messages = m_services.messages();
    const QString extension = extensionOf(sourceFile);
    const QString target = storagePath(trimmed + extension);
    if (QFileInfo::exists(target) && !messages.ask(overwriteQuestion()))
        return Outcome::Declined;

    FileTransaction files;
    // The file is copied before the row is inserted; if the insert fails, files leaves scope
    // uncommitted and its undo removes the copy and restores any file it replaced.
    if (!makeFolder() || !files.copy(sourceFile, target)) {
        messages.error(addFailedText());
        return Outcome::Failed;
    }
    Database& db = m_services.database();
    Transaction transaction(db);
    const bool saved =
        transaction.isActive() &&
        db.execute(QStringLiteral("insert into t_imageREC(F_mainID, F_imagePath, F_FileName, F_FileExt) "
                                  "values(?, ?, ?, ?)"),
                   {mainId, target, trimmed, extension});
    // A key of 0 or less is treated as a failed insert even when execute succeeded.
    const qint64 key = saved ? db.lastInsertId() : 0;
    if (key <= 0 || !transaction.commit()) {
        transaction.rollback();
        messages.error(DetailRecordStore::saveFailedText());
        return Outcome::Failed;
    }
    // Committing the files last deletes a replaced file only once the row is saved.
    files.commit();
    if (id)
        *id = key;
    return Outcome::Done;
}

PictureStore::Outcome PictureStore::rename(qint64 id, const QString& newName) {
    const QString trimmed = newName.trimmed();
    const std::optional<PictureRecord> picture = load(id);
    // A name that differs from the current one only in case is declined as no change.
    if (!picture || trimmed.isEmpty() || trimmed.compare(picture->name, Qt::CaseInsensitive) == 0)
        return Outcome::Declined;
    if (!checkName(trimmed))
        return Outcome::Refused;
    Messages& messages = m_services.messages();
    const QString current = fileInImages(picture->path);
    // A stored path outside the images folder is not renamed, and the row stays as it was.
    if (current.isEmpty()) {
        messages.inform(outsideImagesText());
        return Outcome::Failed;
    }
    const QString target = storagePath(trimmed + picture->extension);
    // A target that is the current file itself is no clash.
    if (QFileInfo::exists(target) && !sameFile(target, current)) {
        messages.inform(nameTakenText());
        return Outcome::Refused;
    }

    FileTransaction files;
    // move refuses an existing target, so nothing is overwritten here.
    if (!files.move(current, target)) {
        messages.error(renameFailedText());
        return Outcome::Failed;
    }
    Transaction transaction(m_services.database());
    if (!transaction.isActive() ||
        !updateOne(QStringLiteral("update t_imageREC set F_FileName = ?, F_imagePath = ?, F_RowVer = "
                                  "F_RowVer + 1 where F_ID = ?"),
                   {trimmed, target, id}) ||
        !transaction.commit()) {
        transaction.rollback();
        messages.error(DetailRecordStore::saveFailedText());
        return Outcome::Failed;
    }
    files.commit();
    return Outcome::Done;
}

PictureStore::Outcome PictureStore::replace(qint64 id, const QString& sourceFile) {
    if (sourceFile.trimmed().isEmpty())
        return Outcome::Declined;
    const std::optional<PictureRecord> picture = load(id);
    // Choosing the stored file itself, matched by text or by canonical path, is declined as no
    // change.
    if (!picture || samePath(sourceFile, picture->path) || sameFile(sourceFile, picture->path))
        return Outcome::Declined;
    Messages& messages = m_services.messages();
    const QString current = fileInImages(picture->path);
    if (current.isEmpty()) {
        messages.inform(outsideImagesText());
        return Outcome::Failed;
    }
    // The replacement keeps the source's file name rather than the picture's name, so both its
    // path and its extension change.
    const QString fileName = QFileInfo(sourceFile).fileName();
    const QString target = storagePath(fileName);
    // Another picture's file may have that name: it is replaced only when the operator says so.
    if (QFileInfo::exists(target) && !sameFile(target, current) && !messages.ask(overwriteQuestion()))
        return Outcome::Declined;

    FileTransaction files;
    // The current file is set aside before the copy, so a copy that fails, or a later database
    // failure, brings it back.
    if (!makeFolder() || !files.remove(current) || !files.copy(sourceFile, target)) {
        messages.error(replaceFailedText());
        return Outcome::Failed;
    }
    const QString extension = extensionOf(fileName);
    Transaction transaction(m_services.database());
    if (!transaction.isActive() ||
        !updateOne(QStringLiteral("update t_imageREC set F_FileExt = ?, F_imagePath = ?, F_RowVer = F_RowVer "
                                  "+ 1 where F_ID = ?"),
                   {extension, target, id}) ||
        !transaction.commit()) {
        transaction.rollback();
        messages.error(DetailRecordStore::saveFailedText());
        return Outcome::Failed;
    }
    files.commit();
    return Outcome::Done;
}

PictureStore::Outcome PictureStore::remove(qint64 id) {
    const std::optional<PictureRecord> picture = load(id);
    if (!picture)
        return Outcome::Declined;
    Messages& messages = m_services.messages();
    FileTransaction files;
    const QString current = fileInImages(picture->path);
    // A picture whose file lies outside the folder loses only its row; its file is left in place.
    if (!current.isEmpty() && !files.remove(current)) {
        messages.error(removeFailedText());
        return Outcome::Failed;
    }
    Transaction transaction(m_services.database());
    const bool deleted =
        transaction.isActive() &&
        m_services.database().execute(QStringLiteral("delete from t_imageREC where F_ID = ?"), {id}) &&
        transaction.commit();
    if (!deleted) {
        transaction.rollback();
        // The set-aside file comes back when files leaves scope uncommitted.
        messages.error(DataServices::deleteFailedText());
        return Outcome::Failed;
    }
    files.commit();
    return Outcome::Done;
}

// Lists the files in the images folder that only this item's rows name, skipping paths outside the
// folder and duplicates; gives nothing when any statement fails.
std::optional<QStringList> PictureStore::filesOf(qint64 mainId) {
    Database& db = m_services.database();
    QSqlQuery q = db.run(QStringLiteral("select F_imagePath from t_imageREC where F_mainID = ?"), {mainId});
    if (!q.isActive())
        return std::nullopt;
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    QStringList files;
    for (const QString& path : std::as_const(stored)) {
        const QString file = fileInImages(path);
        if (file.isEmpty() || files.contains(file))
            continue;
        // A file still named by a row of another item is left out.
        const QVariant others = db.scalar(
            QStringLiteral("select count(*) from t_imageREC where F_imagePath = ? and F_mainID <> ?"),
            {path, mainId});
        if (!others.isValid())
            return std::nullopt;
        if (others.toInt() == 0)
            files << file;
    }
    return files;
}

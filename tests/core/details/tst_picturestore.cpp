/*
 * Tests how PictureStore keeps each picture file in the images folder in step with its t_imageREC
 * row, along with PictureName's name checks and PictureThumbnail's icons. Each test builds a
 * Fixture, writes source pictures into a temporary folder and calls add, rename, replace or
 * remove. It then checks the returned Outcome, the text and kind of each message shown, the row
 * read back by load() and the exact file list of the images folder. Failures are forced through
 * refused writes, a dropped column, missing files and stored paths outside the images folder, and
 * each must leave file and row as they were.
 */
#include "details/PictureName.h"
#include "details/PictureStore.h"
#include "details/PictureThumbnail.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QtTest>

// The stored pictures of an item: every operation changes the file in the images folder and the row
// together or neither; names that cannot be file names are refused; and the thumbnail icon.
class TestPictureStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addStoresACopyUnderTheNameWithTheSourceExtension();
    void addOverAnExistingFileAsksFirst_data();
    void addOverAnExistingFileAsksFirst();
    void failedCopyWritesNoRow_data();
    void failedCopyWritesNoRow();
    void failedRowLeavesTheFilesAsTheyWere();
    void unusableNamesAreRefused_data();
    void unusableNamesAreRefused();
    void renameMovesFileAndRow();
    void renameChangesNothingWithoutARealChange_data();
    void renameChangesNothingWithoutARealChange();
    void renameNeverLosesAFile();
    void replaceStoresTheNewFileAndKeepsTheName();
    void replaceWithoutANewFileKeepsThePicture_data();
    void replaceWithoutANewFileKeepsThePicture();
    void failedReplaceKeepsTheOldPicture();
    void removeDeletesFileAndRow();
    void filesOutsideTheImagesFolderAreNeverTouched_data();
    void filesOutsideTheImagesFolderAreNeverTouched();
    void thumbnailFramesTheScaledPicture();
    void thumbnailOfGifAndOfDamagedFiles();
};

namespace {

struct Fixture {
    TestDatabase t;
    QTemporaryDir sources;
    PictureStore store{t.services, t.folder.imagesFolder()};

    // A picture file of one colour in the sources folder.
    QString picture(const QString& fileName, QColor colour = Qt::red, QSize size = QSize(40, 30)) {
        // Saves a single-colour image of the given size. A .bmp suffix in any case gives BMP and
        // anything else gives JPG, so "a.Jpeg" and "IMG_2031.JPG" are JPG files under their own
        // names. An empty string comes back if saving fails. Because JPG is lossy, the thumbnail
        // tests use .bmp to keep exact pixel colours.
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = sources.filePath(fileName);
        const QByteArray format =
            QFileInfo(fileName).suffix().toLower() == QStringLiteral("bmp") ? "BMP" : "JPG";
        return image.save(path, format.constData()) ? path : QString();
    }
    QString image(const QString& fileName) const { return QDir(t.folder.imagesFolder()).filePath(fileName); }
    int rows() { return t.db.scalar(QStringLiteral("select count(*) from t_imageREC")).toInt(); }
    // Lists only files, hidden ones included, sorted by name, so a leftover dot-file would show
    // but a folder named like a picture would not.
    QStringList imageFiles() const {
        return QDir(t.folder.imagesFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Returns the new row's id when add reports Done and 0 otherwise, so callers check for a
    // positive id.
    qint64 added(const QString& source, const QString& name, qint64 mainId = 7) {
        qint64 id = 0;
        return store.add(mainId, source, name, &id) == PictureStore::Outcome::Done ? id : 0;
    }
};

// An unreadable or missing file gives an empty array.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY here returns from writeFile only, so a failed open is recorded but the calling test goes
// on.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

void TestPictureStore::addStoresACopyUnderTheNameWithTheSourceExtension() {
    Fixture f;
    // The images folder is removed, so add must create it again before copying.
    QVERIFY(QDir(f.t.folder.imagesFolder()).removeRecursively()); // made again when missing
    const QString source = f.picture(QStringLiteral("IMG_2031.JPG"));
    // The name " front " is stored trimmed, and the file takes the source's extension with its
    // case kept, giving front.JPG. The source stays in place, so add copies rather than moves.
    const qint64 id = f.added(source, QStringLiteral(" front "), 42);
    QVERIFY(id > 0);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.JPG")});
    QCOMPARE(contents(f.image(QStringLiteral("front.JPG"))), contents(source));
    QVERIFY(QFile::exists(source));

    const std::optional<PictureRecord> row = f.store.load(id);
    QVERIFY(row);
    QCOMPARE(row->mainId, 42);
    QCOMPARE(row->name, QStringLiteral("front"));
    QCOMPARE(row->extension, QStringLiteral(".JPG"));
    // The stored path may use native separators, so it is normalised before comparing.
    QCOMPARE(QDir::fromNativeSeparators(row->path), f.image(QStringLiteral("front.JPG")));
    QVERIFY(f.t.messages.shown().isEmpty());
}

void TestPictureStore::addOverAnExistingFileAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("no") << int(Messages::No);
    QTest::newRow("yes") << int(Messages::Yes);
}

void TestPictureStore::addOverAnExistingFileAsksFirst() {
    QFETCH(int, answer);
    Fixture f;
    QVERIFY(f.added(f.picture(QStringLiteral("a.jpg"), Qt::blue), QStringLiteral("front")) > 0);
    const QByteArray before = contents(f.image(QStringLiteral("front.jpg")));
    const QString second = f.picture(QStringLiteral("b.jpg"), Qt::green, QSize(50, 50));
    f.t.messages.answer(answer);
    // The first add already made front.jpg, so this add asks a question. No gives Declined, one
    // row and the first file's bytes. Yes gives Done, a second row for the same file name and the
    // second picture's bytes. Either way, only one file exists.
    const PictureStore::Outcome outcome = f.store.add(7, second, QStringLiteral("front"));
    QCOMPARE(f.t.messages.texts(), QStringList{QStringLiteral("此图片文件名已经存在，是否覆盖当前文件！")});
    QCOMPARE(f.t.messages.shown().first().kind, Messages::Question);
    const bool yes = answer == Messages::Yes;
    QCOMPARE(outcome, yes ? PictureStore::Outcome::Done : PictureStore::Outcome::Declined);
    QCOMPARE(f.rows(), yes ? 2 : 1);
    QCOMPARE(contents(f.image(QStringLiteral("front.jpg"))), yes ? contents(second) : before);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.jpg")});
}

void TestPictureStore::failedCopyWritesNoRow_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("source gone") << QStringLiteral("source");
    QTest::newRow("images folder cannot be made") << QStringLiteral("folder");
    QTest::newRow("target taken by a folder") << QStringLiteral("target");
}

void TestPictureStore::failedCopyWritesNoRow() {
    QFETCH(QString, why);
    Fixture f;
    QString source = f.picture(QStringLiteral("a.jpg"));
    // The three causes are a source that does not exist, a regular file where the images folder
    // should be, and a non-empty folder holding the target name. Each must end in Failed with the
    // copy failure error and no row.
    if (why == QStringLiteral("source")) {
        source = f.sources.filePath(QStringLiteral("missing.jpg"));
    } else if (why == QStringLiteral("folder")) {
        QVERIFY(QDir(f.t.folder.imagesFolder()).removeRecursively());
        writeFile(f.t.folder.imagesFolder(), "not a folder");
    } else {
        // A folder with the picture's file name, holding a file, cannot be replaced by a file.
        QVERIFY(QDir().mkpath(f.image(QStringLiteral("front.jpg/inner"))));
    }
    QCOMPARE(f.store.add(7, source, QStringLiteral("front")), PictureStore::Outcome::Failed);
    QCOMPARE(f.t.messages.lastText(), QStringLiteral("图片文件复制失败，图片没有增加！"));
    QCOMPARE(f.t.messages.shown().last().kind, Messages::Error);
    QCOMPARE(f.rows(), 0);
    // The blocking folder is left as it was, and since imageFiles lists only files, no file was
    // written beside it.
    if (why == QStringLiteral("target")) {
        QVERIFY(QFileInfo(f.image(QStringLiteral("front.jpg/inner"))).isDir());
        QCOMPARE(f.imageFiles(), QStringList());
    }
}

void TestPictureStore::failedRowLeavesTheFilesAsTheyWere() {
    Fixture f;
    writeFile(f.image(QStringLiteral("old.jpg")), "the picture of another item");
    // Without F_FileExt every row insert fails after the copy, and the first add must not leave
    // front.jpg behind.
    QVERIFY(f.t.db.execute(QStringLiteral("alter table t_imageREC drop column F_FileExt")));
    QCOMPARE(f.store.add(7, f.picture(QStringLiteral("a.jpg")), QStringLiteral("front")),
             PictureStore::Outcome::Failed);
    QCOMPARE(f.t.messages.lastText(), QStringLiteral("保存失败，请检测数据库连接！"));
    // The second add targets the existing old.jpg and agrees to overwrite it. After the row fails,
    // old.jpg must still hold its earlier bytes, and no transaction may be left open.
    f.t.messages.answer(Messages::Yes);
    QCOMPARE(f.store.add(7, f.picture(QStringLiteral("b.jpg")), QStringLiteral("old")),
             PictureStore::Outcome::Failed);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("old.jpg")});
    QCOMPARE(contents(f.image(QStringLiteral("old.jpg"))), QByteArray("the picture of another item"));
    QVERIFY(!f.t.db.inTransaction());
}

void TestPictureStore::unusableNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    // Each listed character is placed between two other characters, and the row name shows its
    // code point, so "/" gives "holds 47" and the DEL character gives 127.
    for (const QString& c :
         {QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral(":"), QStringLiteral("*"),
          QStringLiteral("?"), QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"),
          QStringLiteral("|"), QStringLiteral("\t"), QString(QChar(0x7f))})
        QTest::newRow(qPrintable(QStringLiteral("holds %1").arg(c.front().unicode())))
            << QStringLiteral("前") + c + QStringLiteral("后");
    // Besides those characters, names that climb out with "..", start or end with a dot, or have a
    // blank before the final dot are refused.
    QTest::newRow("path climbing") << QStringLiteral("../../etc/x");
    QTest::newRow("leading dot") << QStringLiteral(".hidden");
    QTest::newRow("trailing dot") << QStringLiteral("front.");
    QTest::newRow("blank inside the dots") << QStringLiteral("front .");
}

void TestPictureStore::unusableNamesAreRefused() {
    QFETCH(QString, name);
    Fixture f;
    // Refusal is checked both in PictureName::isUsable and in the store: add returns Refused with
    // the refusal text and writes neither row nor file.
    QVERIFY(!PictureName::isUsable(name));
    const QString source = f.picture(QStringLiteral("a.jpg"));
    QCOMPARE(f.store.add(7, source, name), PictureStore::Outcome::Refused);
    QCOMPARE(f.t.messages.texts(), QStringList{PictureName::refusalText()});
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.imageFiles(), QStringList());

    // A name with blanks, CJK characters and parentheses is usable, and renaming it to the refused
    // name leaves both name and file untouched.
    const qint64 id = f.added(source, QStringLiteral("正面 照片 (1)"));
    QVERIFY(id > 0);
    QCOMPARE(f.store.rename(id, name), PictureStore::Outcome::Refused);
    QCOMPARE(f.store.load(id)->name, QStringLiteral("正面 照片 (1)"));
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("正面 照片 (1).jpg")});
}

void TestPictureStore::renameMovesFileAndRow() {
    Fixture f;
    const QString source = f.picture(QStringLiteral("a.Jpeg"));
    const qint64 id = f.added(source, QStringLiteral("front"));
    // The new name is trimmed and the file keeps its extension's case, so front.Jpeg becomes "side
    // view.Jpeg" with the same bytes, and no file remains under the old name.
    QCOMPARE(f.store.rename(id, QStringLiteral("  side view ")), PictureStore::Outcome::Done);
    const std::optional<PictureRecord> row = f.store.load(id);
    QCOMPARE(row->name, QStringLiteral("side view"));
    QCOMPARE(QDir::fromNativeSeparators(row->path), f.image(QStringLiteral("side view.Jpeg")));
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("side view.Jpeg")});
    QCOMPARE(contents(f.image(QStringLiteral("side view.Jpeg"))), contents(source));
}

void TestPictureStore::renameChangesNothingWithoutARealChange_data() {
    QTest::addColumn<QString>("name");
    // A change of letter case only, a blank name and the same name padded with blanks all give
    // Declined, with no message and no change to row or file.
    QTest::newRow("letter case only") << QStringLiteral("FRONT");
    QTest::newRow("blank") << QStringLiteral("   ");
    QTest::newRow("same name with blanks") << QStringLiteral(" front ");
}

void TestPictureStore::renameChangesNothingWithoutARealChange() {
    QFETCH(QString, name);
    Fixture f;
    const qint64 id = f.added(f.picture(QStringLiteral("a.jpg")), QStringLiteral("front"));
    QCOMPARE(f.store.rename(id, name), PictureStore::Outcome::Declined);
    QCOMPARE(f.store.load(id)->name, QStringLiteral("front"));
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.jpg")});
    QVERIFY(f.t.messages.shown().isEmpty());
}

void TestPictureStore::renameNeverLosesAFile() {
    Fixture f;
    const qint64 front = f.added(f.picture(QStringLiteral("a.jpg"), Qt::red), QStringLiteral("front"));
    const qint64 back = f.added(f.picture(QStringLiteral("b.jpg"), Qt::blue), QStringLiteral("back"));
    const QByteArray backPicture = contents(f.image(QStringLiteral("back.jpg")));

    // Another picture's file is never overwritten.
    QCOMPARE(f.store.rename(front, QStringLiteral("back")), PictureStore::Outcome::Refused);
    // Renaming onto a name whose file already exists is refused with the name-taken message, and
    // that file's bytes stay the same.
    QCOMPARE(f.t.messages.lastText(), QStringLiteral("当前文件名已经存在，请更换图片名！"));
    QCOMPARE(contents(f.image(QStringLiteral("back.jpg"))), backPicture);
    QCOMPARE(f.store.load(front)->name, QStringLiteral("front"));

    // A file that cannot be renamed leaves the row as it was.
    QVERIFY(QFile::remove(f.image(QStringLiteral("front.jpg"))));
    // With front.jpg deleted, the file rename fails and the row keeps its name.
    QCOMPARE(f.store.rename(front, QStringLiteral("left")), PictureStore::Outcome::Failed);
    QCOMPARE(f.t.messages.lastText(), QStringLiteral("图片文件更名失败，图片名称没有修改！"));
    QCOMPARE(f.store.load(front)->name, QStringLiteral("front"));

    // A row that cannot be written moves the file back.
    QVERIFY(RefusedWrites::install(f.t.db, QStringLiteral("no_rename"), QStringLiteral("update"),
                                   QStringLiteral("t_imageREC")));
    // With updates refused, the row cannot take the new name, and the file must end under its old
    // name: only back.jpg remains, since front.jpg was deleted above, and the row still says
    // "back".
    QCOMPARE(f.store.rename(back, QStringLiteral("rear")), PictureStore::Outcome::Failed);
    QCOMPARE(f.t.messages.lastText(), QStringLiteral("保存失败，请检测数据库连接！"));
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("back.jpg")});
    QCOMPARE(f.store.load(back)->name, QStringLiteral("back"));
}

void TestPictureStore::replaceStoresTheNewFileAndKeepsTheName() {
    Fixture f;
    const qint64 id = f.added(f.picture(QStringLiteral("a.jpg")), QStringLiteral("front"));
    const QString replacement = f.picture(QStringLiteral("Neu.BMP"), Qt::green);
    // Replacing copies the new source into the folder under the source's own file name, Neu.BMP,
    // and removes front.jpg. The row keeps the name "front" while its extension and path follow
    // the new file.
    QCOMPARE(f.store.replace(id, replacement), PictureStore::Outcome::Done);
    const std::optional<PictureRecord> row = f.store.load(id);
    QCOMPARE(row->name, QStringLiteral("front"));
    QCOMPARE(row->extension, QStringLiteral(".BMP"));
    QCOMPARE(QDir::fromNativeSeparators(row->path), f.image(QStringLiteral("Neu.BMP")));
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("Neu.BMP")});
    QCOMPARE(contents(f.image(QStringLiteral("Neu.BMP"))), contents(replacement));
    QVERIFY(f.t.messages.shown().isEmpty());

    // A file of that name belonging to another picture is replaced only when the operator says so.
    const qint64 other = f.added(f.picture(QStringLiteral("c.jpg")), QStringLiteral("c"));
    f.t.messages.answer(Messages::No);
    QCOMPARE(f.store.replace(other, replacement), PictureStore::Outcome::Declined);
    QCOMPARE(f.t.messages.lastText(), QStringLiteral("此图片文件名已经存在，是否覆盖当前文件！"));
    QCOMPARE(QDir::fromNativeSeparators(f.store.load(other)->path), f.image(QStringLiteral("c.jpg")));
}

void TestPictureStore::replaceWithoutANewFileKeepsThePicture_data() {
    QTest::addColumn<QString>("returned");
    QTest::newRow("viewer emptied") << QString();
    QTest::newRow("the stored path in other letters") << QStringLiteral("stored-upper");
}

void TestPictureStore::replaceWithoutANewFileKeepsThePicture() {
    QFETCH(QString, returned);
    Fixture f;
    const qint64 id = f.added(f.picture(QStringLiteral("a.jpg")), QStringLiteral("front"));
    const PictureRecord before = *f.store.load(id);
    // An empty path, or the stored path in upper case, counts as no new file: the result is
    // Declined, with no message and nothing changed. The upper-case row shows that the comparison
    // with the stored path ignores letter case.
    if (returned == QStringLiteral("stored-upper"))
        returned = before.path.toUpper();
    QCOMPARE(f.store.replace(id, returned), PictureStore::Outcome::Declined);
    const PictureRecord after = *f.store.load(id);
    QCOMPARE(after.path, before.path);
    QCOMPARE(after.extension, before.extension);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.jpg")});
    QVERIFY(f.t.messages.shown().isEmpty());
}

void TestPictureStore::failedReplaceKeepsTheOldPicture() {
    Fixture f;
    const qint64 id = f.added(f.picture(QStringLiteral("a.jpg")), QStringLiteral("front"));
    const QByteArray before = contents(f.image(QStringLiteral("front.jpg")));
    // A missing source fails with the in-use error message and leaves the file, its bytes and the
    // stored path as before.
    QCOMPARE(f.store.replace(id, f.sources.filePath(QStringLiteral("gone.jpg"))),
             PictureStore::Outcome::Failed);
    QCOMPARE(f.t.messages.lastText(), QStringLiteral("图片文件正在使用中，不能修改！"));
    QCOMPARE(f.t.messages.shown().last().kind, Messages::Error);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.jpg")});
    QCOMPARE(contents(f.image(QStringLiteral("front.jpg"))), before);
    QCOMPARE(QDir::fromNativeSeparators(f.store.load(id)->path), f.image(QStringLiteral("front.jpg")));

    QVERIFY(RefusedWrites::install(f.t.db, QStringLiteral("no_update"), QStringLiteral("update"),
                                   QStringLiteral("t_imageREC")));
    // With row updates refused, the copied new.jpg must not remain, and front.jpg keeps its
    // earlier bytes.
    QCOMPARE(f.store.replace(id, f.picture(QStringLiteral("new.jpg"), Qt::green)),
             PictureStore::Outcome::Failed);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.jpg")});
    QCOMPARE(contents(f.image(QStringLiteral("front.jpg"))), before);
}

void TestPictureStore::removeDeletesFileAndRow() {
    Fixture f;
    const qint64 kept = f.added(f.picture(QStringLiteral("a.jpg")), QStringLiteral("kept"));
    const qint64 id = f.added(f.picture(QStringLiteral("b.jpg")), QStringLiteral("front"));
    // Removing deletes both the row and its file, while the other picture's file stays.
    QCOMPARE(f.store.remove(id), PictureStore::Outcome::Done);
    QVERIFY(!f.store.load(id));
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("kept.jpg")});

    // The file may already be gone; the row still goes.
    QVERIFY(QFile::remove(f.image(QStringLiteral("kept.jpg"))));
    // A file that is already missing does not stop the row from being deleted.
    QCOMPARE(f.store.remove(kept), PictureStore::Outcome::Done);
    QCOMPARE(f.rows(), 0);

    // A row that cannot be deleted keeps its file.
    const qint64 third = f.added(f.picture(QStringLiteral("c.jpg")), QStringLiteral("third"));
    QVERIFY(RefusedWrites::install(f.t.db, QStringLiteral("no_delete"), QStringLiteral("delete"),
                                   QStringLiteral("t_imageREC")));
    // With deletes refused, the outcome is Failed: the file stays, one row remains and the delete
    // failure text is among the messages.
    QCOMPARE(f.store.remove(third), PictureStore::Outcome::Failed);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("third.jpg")});
    QCOMPARE(f.rows(), 1);
    QVERIFY(f.t.messages.texts().contains(DataServices::deleteFailedText()));
}

void TestPictureStore::filesOutsideTheImagesFolderAreNeverTouched_data() {
    QTest::addColumn<QString>("stored"); // "$" stands for the images folder, "@" for the outside file
    // The rows cover an absolute path to the outside file, the images folder followed by "..", a
    // relative "..", the same with a backslash, and a link inside the folder that points at the
    // outside file.
    QTest::newRow("absolute path elsewhere") << QStringLiteral("@");
    QTest::newRow("images folder and ..") << QStringLiteral("$/../outside.jpg");
    QTest::newRow("relative ..") << QStringLiteral("../outside.jpg");
    QTest::newRow("relative .. with backslashes") << QStringLiteral("..\\outside.jpg");
    QTest::newRow("link inside to a file elsewhere") << QStringLiteral("$/link.jpg");
}

void TestPictureStore::filesOutsideTheImagesFolderAreNeverTouched() {
    QFETCH(QString, stored);
    Fixture f;
    QVERIFY(QDir().mkpath(f.t.folder.imagesFolder()));
    // outside.jpg lies directly in t.folder.root(), and link.jpg in the images folder points at
    // it.
    const QString outside = QDir(f.t.folder.root()).filePath(QStringLiteral("outside.jpg"));
    QVERIFY(QFile::copy(f.picture(QStringLiteral("o.jpg")), outside));
    QVERIFY(QFile::link(outside, f.image(QStringLiteral("link.jpg"))));
    const QByteArray before = contents(outside);
    // QString::replace changes stored in place, so "$/../outside.jpg" becomes the images folder
    // path followed by "/../outside.jpg".
    stored.replace(QLatin1Char('$'), f.t.folder.imagesFolder()).replace(QLatin1Char('@'), outside);
    QVERIFY(
        f.t.db.execute(QStringLiteral("insert into t_imageREC(F_mainID, F_imagePath, F_FileName, F_FileExt) "
                                      "values(7, ?, '外面', '.jpg')"),
                       {stored}));
    const qint64 id = f.t.db.lastInsertId();
    // fileInImages must return an empty string for each of these paths, the link included.
    QVERIFY(f.store.fileInImages(stored).isEmpty());

    // Rename and replace each fail with the outside-images message, giving two identical texts,
    // and the stored path is left exactly as inserted.
    QCOMPARE(f.store.rename(id, QStringLiteral("里面")), PictureStore::Outcome::Failed);
    QCOMPARE(f.store.replace(id, f.picture(QStringLiteral("new.jpg"), Qt::green)),
             PictureStore::Outcome::Failed);
    QCOMPARE(f.t.messages.texts(), QStringList(2, PictureStore::outsideImagesText()));
    QCOMPARE(f.store.load(id)->path, stored);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("link.jpg")});

    // Removing still succeeds but deletes only the row: the outside file keeps its bytes and the
    // link itself remains.
    QCOMPARE(f.store.remove(id), PictureStore::Outcome::Done);
    QCOMPARE(f.rows(), 0);
    QCOMPARE(contents(outside), before);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("link.jpg")});

    // A name inside the folder, relative or absolute, is the folder's own file.
    QCOMPARE(QDir::fromNativeSeparators(f.store.fileInImages(QStringLiteral("x.jpg"))),
             f.image(QStringLiteral("x.jpg")));
    QCOMPARE(QDir::fromNativeSeparators(f.store.fileInImages(f.image(QStringLiteral("sub/../x.jpg")))),
             f.image(QStringLiteral("x.jpg")));
}

void TestPictureStore::thumbnailFramesTheScaledPicture() {
    Fixture f;
    const QColor face(212, 208, 200);
    const QColor white(255, 255, 255);
    const QColor grey(128, 128, 128);
    bool ok = false;
    // A wide picture: 64 by 32 once scaled, centred from y 24 to 55.
    const QImage icon =
        PictureThumbnail::make(f.picture(QStringLiteral("wide.bmp"), Qt::red, QSize(200, 100)), face, &ok);
    QVERIFY(ok);
    QCOMPARE(icon.size(), QSize(80, 80));
    // White at the top-left corner and grey at the bottom-right mark the outer raised edge; grey
    // at x 7 and white at x 72 show the frame round the square is sunken.
    QCOMPARE(icon.pixelColor(0, 0), white); // raised edge
    QCOMPARE(icon.pixelColor(79, 79), grey);
    QCOMPARE(icon.pixelColor(7, 40), grey); // sunken frame around the square
    QCOMPARE(icon.pixelColor(72, 40), white);
    // The face colour fills the square wherever the picture does not reach, here rows 8 to 23 and
    // 56 to 71.
    QCOMPARE(icon.pixelColor(40, 12), face); // above the picture, inside the square
    QCOMPARE(icon.pixelColor(40, 23), face);
    QCOMPARE(icon.pixelColor(40, 24), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(8, 40), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(71, 55), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(40, 56), face);

    // A small picture grows to fill the square.
    const QImage small =
        PictureThumbnail::make(f.picture(QStringLiteral("small.bmp"), Qt::blue, QSize(4, 8)), face, &ok);
    QVERIFY(ok);
    QCOMPARE(small.pixelColor(40, 8), QColor(Qt::blue));
    QCOMPARE(small.pixelColor(40, 71), QColor(Qt::blue));
    QCOMPARE(small.pixelColor(23, 40), face);
}

void TestPictureStore::thumbnailOfGifAndOfDamagedFiles() {
    Fixture f;
    const QColor face(240, 240, 240);
    bool ok = false;
    const QString gif = f.sources.filePath(QStringLiteral("anim.GIF"));
    // The file holds no picture, yet with a .GIF suffix the result is ok and the inner 64-pixel
    // square equals gifPlaceholder(), so the placeholder does not depend on the file's bytes.
    writeFile(gif, "not read at all");
    const QImage placeholder = PictureThumbnail::make(gif, face, &ok);
    QVERIFY(ok);
    QCOMPARE(placeholder.size(), QSize(80, 80));
    QCOMPARE(placeholder.copy(8, 8, 64, 64).convertToFormat(QImage::Format_RGB32),
             PictureThumbnail::gifPlaceholder().convertToFormat(QImage::Format_RGB32));

    const QString damaged = f.sources.filePath(QStringLiteral("broken.jpg"));
    writeFile(damaged, "no picture in here");
    // A .jpg whose bytes are not a picture gives a null image, with ok set to false.
    QVERIFY(PictureThumbnail::make(damaged, face, &ok).isNull());
    QVERIFY(!ok);
}

// Builds main() so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestPictureStore)
#include "tst_picturestore.moc"

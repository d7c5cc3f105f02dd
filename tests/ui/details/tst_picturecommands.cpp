/*
 * Drives PictureCommands against a ProgramFixture database and images folder, with its prompts
 * replaced by lambdas that record what they were asked and hand back scripted answers. The name
 * asker pops answers in order and returns an empty string once they run out, which the commands
 * take as a cancel. The file chooser returns whatever chosenFile holds, so clearing it cancels the
 * file prompt. Each test builds its own Fixture and checks results through t_imageREC rows, the
 * files in the images folder and the messages ScriptedMessages recorded.
 */
#include "app/DataModule.h"
#include "details/PictureCommands.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The picture commands of the main window's pictures tab as the operator meets them: the file and
// name prompts, names asked again when they cannot be used, the viewer's answer, the delete question.
class TestPictureCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addAsksFileThenNamePresetFromTheFile_data();
    void addAsksFileThenNamePresetFromTheFile();
    void unusableNameIsAskedAgain();
    void renameOnlyInLetterCaseDoesNothing();
    void replaceGoesThroughTheViewer_data();
    void replaceGoesThroughTheViewer();
    void removeAsksFirst();
};

namespace {

struct Fixture : ProgramFixture {
    QTemporaryDir sources;
    // Built after the ProgramFixture base, so the data member it takes already exists.
    PictureCommands commands{data};
    QStringList namesAsked;
    // Queue of name answers, consumed front first by the name asker.
    QStringList answers;
    QStringList filters;
    QString chosenFile;

    Fixture() {
        QVERIFY(isValid());
        commands.setNameAsker([this](const QString& initial) {
            namesAsked << initial;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        commands.setFileChooser([this](QWidget*, const QString&, const QString& filter) {
            filters << filter;
            return chosenFile;
        });
    }

    // Always writes BMP data whatever the name's suffix, so a name without a dot still holds a
    // readable picture; returns an empty path if saving fails.
    QString picture(const QString& fileName, QColor colour = Qt::red) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = sources.filePath(fileName);
        return image.save(path, "BMP") ? path : QString();
    }
    QStringList imageFiles() const { return QDir(folder.imagesFolder()).entryList(QDir::Files); }
    int rows() { return data.db().scalar(QStringLiteral("select count(*) from t_imageREC")).toInt(); }
    qint64 lastId() {
        return data.db().scalar(QStringLiteral("select max(F_ID) from t_imageREC")).toLongLong();
    }
    // Adds front.bmp named "front" under main id 5 and returns its F_ID, taken as the highest in
    // the table, or 0 when add refuses.
    qint64 addFront() {
        chosenFile = picture(QStringLiteral("front.bmp"));
        answers = {QStringLiteral("front")};
        return commands.add(5) ? lastId() : 0;
    }
};

} // namespace

void TestPictureCommands::addAsksFileThenNamePresetFromTheFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("preset");
    // The preset is the file name up to its first dot: "front.view.bmp" gives "front", and a name
    // with no dot gives an empty preset.
    QTest::newRow("name and extension") << QStringLiteral("IMG_01.BMP") << QStringLiteral("IMG_01");
    QTest::newRow("several dots") << QStringLiteral("front.view.bmp") << QStringLiteral("front");
    QTest::newRow("no dot") << QStringLiteral("frontview") << QString();
}

void TestPictureCommands::addAsksFileThenNamePresetFromTheFile() {
    QFETCH(QString, file);
    QFETCH(QString, preset);
    Fixture f;
    f.chosenFile = f.picture(file);
    // Differs from every preset, so the stored name proves the typed answer wins over the preset.
    f.answers = {QStringLiteral("正面")};
    QVERIFY(f.commands.add(5));
    QCOMPARE(f.filters.size(), 1);
    QVERIFY(f.filters.first().startsWith(QStringLiteral("图片文件(*.jpg *.jpeg *.png *.bmp *.gif);;")));
    QCOMPARE(f.namesAsked, QStringList{preset});
    QSqlQuery q = f.data.db().run(QStringLiteral("select F_mainID, F_FileName, F_FileExt from t_imageREC"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), 5);
    QCOMPARE(q.value(1).toString(), QStringLiteral("正面"));
    // The stored file is the answered name plus the extension PictureStore::extensionOf takes from
    // the source name.
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("正面") + PictureStore::extensionOf(file)});

    // Cancelling the file or the name adds nothing.
    f.chosenFile.clear();
    QVERIFY(!f.commands.add(5));
    f.chosenFile = f.picture(QStringLiteral("b.bmp"));
    // A file is chosen, but answers is already empty, so the name prompt is cancelled.
    QVERIFY(!f.commands.add(5));
    QCOMPARE(f.rows(), 1);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestPictureCommands::unusableNameIsAskedAgain() {
    Fixture f;
    f.chosenFile = f.picture(QStringLiteral("a.bmp"));
    // The first answer contains a slash and is refused with one message; the prompt then reappears
    // preset with the refused text.
    f.answers = {QStringLiteral("front/back"), QStringLiteral("front")};
    QVERIFY(f.commands.add(5));
    QCOMPARE(f.namesAsked, (QStringList{QStringLiteral("a"), QStringLiteral("front/back")}));
    QCOMPARE(f.messages.texts().size(), 1);
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.bmp")});
}

void TestPictureCommands::renameOnlyInLetterCaseDoesNothing() {
    Fixture f;
    const qint64 id = f.addFront();
    QVERIFY(id > 0);
    f.namesAsked.clear();
    // Only the letter case differs from the current name, so rename returns false and neither
    // record nor file changes.
    f.answers = {QStringLiteral("FRONT")};
    QVERIFY(!f.commands.rename(id));
    // Rename presets the prompt with the current name.
    QCOMPARE(f.namesAsked, QStringList{QStringLiteral("front")});
    QCOMPARE(f.commands.store().load(id)->name, QStringLiteral("front"));
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("front.bmp")});

    f.answers = {QStringLiteral("rear")};
    QVERIFY(f.commands.rename(id));
    QCOMPARE(f.commands.store().load(id)->name, QStringLiteral("rear"));
    // A real rename renames the file in the images folder too.
    QCOMPARE(f.imageFiles(), QStringList{QStringLiteral("rear.bmp")});
}

void TestPictureCommands::replaceGoesThroughTheViewer_data() {
    QTest::addColumn<bool>("viewerEmptied");
    QTest::newRow("another file") << false;
    QTest::newRow("viewer emptied and saved") << true;
}

void TestPictureCommands::replaceGoesThroughTheViewer() {
    QFETCH(bool, viewerEmptied);
    Fixture f;
    const qint64 id = f.addFront();
    const QString stored = f.commands.store().load(id)->path;
    const QString other = f.picture(QStringLiteral("other.bmp"), Qt::blue);
    QStringList shown;
    // Stands in for the viewer: it receives the stored path and returns the file it closed with,
    // or an empty string when emptied.
    f.commands.setViewer([&](const QString& path) {
        shown << path;
        return viewerEmptied ? QString() : other;
    });
    // Replace reports a change only when the viewer answers with another file.
    QCOMPARE(f.commands.replace(id), !viewerEmptied);
    QCOMPARE(shown, QStringList{stored});
    const PictureRecord after = *f.commands.store().load(id);
    QCOMPARE(after.name, QStringLiteral("front"));
    // The record keeps its name, but the stored file takes the new source's file name, other.bmp.
    QCOMPARE(f.imageFiles(),
             QStringList{viewerEmptied ? QStringLiteral("front.bmp") : QStringLiteral("other.bmp")});
    // The record's path points at the single file left, so the old front.bmp is gone.
    QCOMPARE(QFileInfo(after.path).fileName(), f.imageFiles().first());
}

void TestPictureCommands::removeAsksFirst() {
    Fixture f;
    const qint64 id = f.addFront();
    // The first answer is No, so nothing is deleted; the next remove gets Yes.
    f.messages.answer(Messages::No);
    QVERIFY(!f.commands.remove(id));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("真的要删除当前图片 “front”吗？")});
    QCOMPARE(f.messages.shown().first().kind, Messages::Question);
    QCOMPARE(f.rows(), 1);
    f.messages.answer(Messages::Yes);
    QVERIFY(f.commands.remove(id));
    QCOMPARE(f.rows(), 0);
    // Deleting also removes the picture's file.
    QVERIFY(f.imageFiles().isEmpty());
}

QTEST_MAIN(TestPictureCommands)
#include "tst_picturecommands.moc"

/*
 * Exercises the TfrmImageDisp picture viewer built on ScriptedMessages and opened on a generated
 * 320x200 start picture. Tests drive it through its actions, public slots and key clicks, then
 * read back the zoom level, status panels, scroll bars, current file and the path it answers with.
 * The file and save prompts are swapped for lambdas through setFileChooser and setSaveChooser, so
 * chosen names and filter indexes are scripted. grabPicture writes screenshots only when
 * TRSETS_GRAB_DIR is set.
 */
#include "details/ImagePanel.h"
#include "details/PictureThumbnail.h"
#include "details/TfrmImageDisp.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

// The picture viewer as the operator uses it: zooming, own size, full screen, loading, exporting,
// clearing, and which file it answers with.
class TestTfrmImageDisp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zoomStepsThroughTheLevelsToTheirEnds();
    void loadingShowsThePictureAtItsOwnSize();
    void missingAndDamagedFiles();
    void damagedFileChosenIsNotTaken();
    void answerDependsOnHowTheViewerCloses_data();
    void answerDependsOnHowTheViewerCloses();
    void exportWritesTheChosenFormat();
    void fullScreenAndBack();
    void keysResetTheZoomAndScroll();
    void grabPicture();
};

namespace {

// A test picture: a gradient with a diagonal cross, so that scaling and placement show.
QString testPicture(const QTemporaryDir& dir, const QString& name, QSize size = QSize(320, 200)) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(40, 90, 170));
    gradient.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.drawLine(0, size.height(), size.width(), 0);
    // Painting ends before the image is saved.
    painter.end();
    const QString path = dir.filePath(name);
    // The format follows the name's suffix, so original.jpg is written as JPEG; an empty path
    // means saving failed.
    return image.save(path) ? path : QString();
}

struct Fixture {
    QTemporaryDir dir;
    ScriptedMessages messages;
    // Declared after messages, so it is built with an existing ScriptedMessages and destroyed
    // before it.
    TfrmImageDisp viewer{messages};
    // Declared after dir, which testPicture needs to write into.
    QString original = testPicture(dir, QStringLiteral("original.jpg"));

    Fixture() {
        viewer.setStartFile(original);
        viewer.show();
    }
};

} // namespace

void TestTfrmImageDisp::zoomStepsThroughTheLevelsToTheirEnds() {
    Fixture f;
    // Level 9 is factor 1.0, shown as 100%.
    QCOMPARE(f.viewer.zoomLevel(), 9);
    QCOMPARE(f.viewer.zoomPanel()->text(), QStringLiteral("100%"));
    // Six steps from level 9 reach the top, level 15, each step enabled before it fires.
    for (int i = 0; i < 6; ++i) {
        QVERIFY(f.viewer.zoomInAction()->isEnabled());
        f.viewer.zoomInAction()->trigger();
    }
    QCOMPARE(f.viewer.zoomLevel(), 15);
    QCOMPARE(f.viewer.zoomPanel()->text(), QStringLiteral("1000%"));
    // Factor 10 turns 320x200 into 3200x2000.
    QCOMPARE(f.viewer.panel()->size(), QSize(3200, 2000));
    QVERIFY(!f.viewer.zoomInAction()->isEnabled());
    QVERIFY(f.viewer.zoomOutAction()->isEnabled());
    // Zooming in at the top level leaves it at 15.
    f.viewer.zoomIn();
    QCOMPARE(f.viewer.zoomLevel(), 15);

    // Returns to level 9 (320x200), which is why eight steps down end at level 1.
    f.viewer.originalSize();
    QCOMPARE(f.viewer.panel()->size(), QSize(320, 200));
    QVERIFY(f.viewer.zoomInAction()->isEnabled());
    for (int i = 0; i < 8; ++i)
        f.viewer.zoomOutAction()->trigger();
    QCOMPARE(f.viewer.zoomLevel(), 1);
    QCOMPARE(f.viewer.zoomPanel()->text(), QStringLiteral("5%"));
    // 0.05 × 320 = 16 and 0.05 × 200 = 10.
    QCOMPARE(f.viewer.panel()->size(), QSize(16, 10));
    QVERIFY(!f.viewer.zoomOutAction()->isEnabled());
    QVERIFY(f.viewer.zoomInAction()->isEnabled());

    // Factor of each level, indexed by level minus one.
    const QList<double> factors = {0.05, 0.07, 0.1, 0.15, 0.2, 0.3, 0.5, 0.7, 1.0, 1.5, 2, 3, 5, 7, 10};
    for (int level = 1; level <= 15; ++level)
        QCOMPARE(TfrmImageDisp::factor(level), factors.at(level - 1));
    // 0.07 × 320 = 22.4 and × 200 = 14: sizes are rounded.
    f.viewer.zoomIn();
    QCOMPARE(f.viewer.panel()->size(), QSize(22, 14));
}

void TestTfrmImageDisp::loadingShowsThePictureAtItsOwnSize() {
    Fixture f;
    QCOMPARE(f.viewer.pathPanel()->text(), f.original);
    QCOMPARE(f.viewer.sizePanel()->text(), QStringLiteral("320x200"));
    // The size panel is sized to its text's advance plus 20 pixels.
    const int width = f.viewer.sizePanel()->fontMetrics().horizontalAdvance(QStringLiteral("320x200")) + 20;
    QCOMPARE(f.viewer.sizePanel()->width(), width);

    // Zooming first shows that loading another file resets to level 9.
    f.viewer.zoomIn();
    f.viewer.zoomIn();
    // An upper-case extension is still loaded.
    const QString other = testPicture(f.dir, QStringLiteral("other.BMP"), QSize(90, 120));
    QStringList asked;
    f.viewer.setFileChooser([&](QWidget*, const QString&, const QString& filter) {
        asked << filter;
        return other;
    });
    // Asks the chooser once, with the image filter first among the filters.
    f.viewer.loadChosen();
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().startsWith(QStringLiteral("图片文件(*.jpg *.jpeg *.png *.bmp *.gif);;")));
    QCOMPARE(f.viewer.currentFile(), other);
    QCOMPARE(f.viewer.zoomLevel(), 9);
    QCOMPARE(f.viewer.panel()->size(), QSize(90, 120));
    QCOMPARE(f.viewer.sizePanel()->text(), QStringLiteral("90x120"));
    QCOMPARE(f.viewer.pathPanel()->text(), other);

    // Clearing empties the picture, the current file and the path panel.
    f.viewer.clear();
    QVERIFY(f.viewer.picture().isNull());
    QVERIFY(f.viewer.currentFile().isEmpty());
    QVERIFY(f.viewer.pathPanel()->text().isEmpty());
}

void TestTfrmImageDisp::missingAndDamagedFiles() {
    Fixture f;
    // A missing file fails without any message.
    QVERIFY(!f.viewer.loadFile(f.dir.filePath(QStringLiteral("gone.jpg"))));
    QVERIFY(f.viewer.picture().isNull());
    QVERIFY(f.messages.shown().isEmpty());

    const QString damaged = f.dir.filePath(QStringLiteral("damaged.jpg"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no picture");
    file.close();
    // A file that cannot be read as a picture fails with one error naming its path.
    QVERIFY(!f.viewer.loadFile(damaged));
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("读取文件：") + damaged +
                         QStringLiteral("时发生错误！\n该文件不是标准格式的文件，或者该文件已经被损坏！")});
    QCOMPARE(f.messages.shown().first().kind, Messages::Error);
}

void TestTfrmImageDisp::damagedFileChosenIsNotTaken() {
    Fixture f;
    // Level 10 here; after the refused load the level, picture and current file stay as they were.
    f.viewer.zoomIn();
    const QString damaged = f.dir.filePath(QStringLiteral("damaged.png"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no picture");
    file.close();
    f.viewer.setFileChooser([&](QWidget*, const QString&, const QString&) { return damaged; });
    f.viewer.loadChosen();
    QCOMPARE(f.messages.shown().size(), 1);
    QVERIFY(f.messages.lastText().contains(damaged));
    QCOMPARE(f.viewer.currentFile(), f.original);
    QCOMPARE(f.viewer.picture().size(), QSize(320, 200));
    QCOMPARE(f.viewer.zoomLevel(), 10);
    QCOMPARE(f.viewer.pathPanel()->text(), f.original);
    f.viewer.saveAndClose();
    // The refused file never becomes the answer; saving still answers the start file.
    QCOMPARE(f.viewer.resultPath(), f.original);
}

void TestTfrmImageDisp::answerDependsOnHowTheViewerCloses_data() {
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("answer");
    // Cancel and Esc answer with the start file; saving answers with the loaded file; clearing
    // then saving answers with an empty path.
    QTest::newRow("cancel after loading another file")
        << QStringLiteral("cancel") << QStringLiteral("original");
    QTest::newRow("save after loading another file") << QStringLiteral("save") << QStringLiteral("other");
    QTest::newRow("save after clearing") << QStringLiteral("clear") << QString();
    QTest::newRow("Esc") << QStringLiteral("escape") << QStringLiteral("original");
}

void TestTfrmImageDisp::answerDependsOnHowTheViewerCloses() {
    QFETCH(QString, close);
    QFETCH(QString, answer);
    Fixture f;
    const QString other = testPicture(f.dir, QStringLiteral("other.jpg"));
    f.viewer.setFileChooser([&](QWidget*, const QString&, const QString&) { return other; });
    f.viewer.loadChosen();
    if (close == QStringLiteral("cancel")) {
        f.viewer.cancel();
    } else if (close == QStringLiteral("save")) {
        f.viewer.saveAndClose();
    } else if (close == QStringLiteral("clear")) {
        f.viewer.clear();
        f.viewer.saveAndClose();
    } else {
        // Key clicks need the window active; outside full screen, Esc closes the viewer.
        QVERIFY(QTest::qWaitForWindowActive(&f.viewer));
        QTest::keyClick(&f.viewer, Qt::Key_Escape);
    }
    // Every way of closing hides the viewer.
    QVERIFY(!f.viewer.isVisible());
    const QString expected = answer == QStringLiteral("original") ? f.original
                             : answer == QStringLiteral("other")  ? other
                                                                  : QString();
    QCOMPARE(f.viewer.resultPath(), expected);
}

void TestTfrmImageDisp::exportWritesTheChosenFormat() {
    Fixture f;
    // Offered formats in order: jpg, gif only when writable here, then bmp.
    const QList<TfrmImageDisp::ExportFormat> formats = TfrmImageDisp::exportFormats();
    QStringList offered;
    for (const TfrmImageDisp::ExportFormat& format : formats)
        offered << QString::fromLatin1(format.format);
    // GIF is offered exactly when this platform can write it.
    const bool gif = QImageWriter::supportedImageFormats().contains("gif");
    QCOMPARE(offered, gif ? QStringList({QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("bmp")})
                          : QStringList({QStringLiteral("jpg"), QStringLiteral("bmp")}));

    QStringList filters;
    int choose = 0;
    // Typed with .png while the first filter, JPEG, is chosen.
    QString typed = f.dir.filePath(QStringLiteral("out.png"));
    // Records the offered filters, writes the scripted index through the pointer and returns the
    // typed path.
    f.viewer.setSaveChooser([&](QWidget*, const QString&, const QStringList& offeredFilters, int* index) {
        filters = offeredFilters;
        *index = choose;
        return typed;
    });
    f.viewer.exportPicture();
    QCOMPARE(filters.first(), QStringLiteral("JPEG 图片(*.jpg *.jpeg)"));
    QCOMPARE(filters.last(), QStringLiteral("位图(*.bmp)"));
    // The chosen format replaces the typed extension: out.jpg is written and out.png never is.
    QImageReader jpeg(f.dir.filePath(QStringLiteral("out.jpg")));
    QCOMPARE(jpeg.format(), QByteArray("jpeg"));
    QCOMPARE(jpeg.size(), QSize(320, 200));
    QVERIFY(!QFile::exists(typed));

    // Last filter is the bitmap one; a name with no extension gets .bmp appended.
    choose = int(filters.size()) - 1;
    typed = f.dir.filePath(QStringLiteral("noextension"));
    f.viewer.exportPicture();
    QImageReader bmp(f.dir.filePath(QStringLiteral("noextension.bmp")));
    QCOMPARE(bmp.format(), QByteArray("bmp"));
    // BMP is lossless, so the exported pixel matches the viewer's picture exactly.
    QCOMPARE(bmp.read().pixelColor(2, 100), f.viewer.picture().pixelColor(2, 100));

    // Writing into a folder that does not exist fails and shows an error message.
    QVERIFY(!f.viewer.exportTo(f.dir.filePath(QStringLiteral("missing-folder/x.jpg")), formats.first()));
    QVERIFY(f.messages.lastText().startsWith(QStringLiteral("图片文件输出失败：")));
}

void TestTfrmImageDisp::fullScreenAndBack() {
    Fixture f;
    // Key clicks below need the window active.
    QVERIFY(QTest::qWaitForWindowActive(&f.viewer));
    f.viewer.zoomIn();
    // Entering full view resets the zoom to level 9 and hides the path panel.
    f.viewer.showFullView();
    QVERIFY(f.viewer.isFullView());
    QVERIFY(f.viewer.windowState() & Qt::WindowFullScreen);
    QCOMPARE(f.viewer.zoomLevel(), 9);
    QVERIFY(!f.viewer.pathPanel()->isVisible());
    // Zooming in full view, then leaving it with Esc, resets the level to 9 again.
    f.viewer.zoomIn();
    QTest::keyClick(&f.viewer, Qt::Key_Escape);
    QVERIFY(!f.viewer.isFullView());
    QVERIFY(f.viewer.isVisible()); // Esc in full screen only leaves full screen
    QVERIFY(!(f.viewer.windowState() & Qt::WindowFullScreen));
    QCOMPARE(f.viewer.zoomLevel(), 9);
    QVERIFY(f.viewer.pathPanel()->isVisible());
}

void TestTfrmImageDisp::keysResetTheZoomAndScroll() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.viewer));
    // Each of these keys resets two zoom steps back to level 9.
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Slash, Qt::Key_Space}) {
        f.viewer.zoomIn();
        f.viewer.zoomIn();
        QTest::keyClick(&f.viewer, key);
        QCOMPARE(f.viewer.zoomLevel(), 9);
    }
    for (int i = 0; i < 6; ++i)
        f.viewer.zoomIn(); // ten times the picture: far larger than the scroll box both ways
    QScrollBar* vertical = f.viewer.scrollBox()->verticalScrollBar();
    QScrollBar* horizontal = f.viewer.scrollBox()->horizontalScrollBar();
    // Scrolling starts at the top left.
    QCOMPARE(vertical->value(), 0);
    QTest::keyClick(&f.viewer, Qt::Key_PageDown);
    // PageDown moves one page step, Up moves back one single step, Right moves one single step
    // across.
    QCOMPARE(vertical->value(), vertical->pageStep());
    QTest::keyClick(&f.viewer, Qt::Key_Up);
    QCOMPARE(vertical->value(), vertical->pageStep() - vertical->singleStep());
    QTest::keyClick(&f.viewer, Qt::Key_Right);
    QCOMPARE(horizontal->value(), horizontal->singleStep());
}

void TestTfrmImageDisp::grabPicture() {
    // Without the variable the test is skipped and writes nothing.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write a picture of the viewer");
    QDir().mkpath(out);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.viewer));
    QVERIFY(f.viewer.grab().save(out + QStringLiteral("/viewer.png")));
    f.viewer.zoomIn();
    f.viewer.zoomIn();
    f.viewer.zoomIn();
    // Lets the zoomed layout be painted before the grab.
    QCoreApplication::processEvents();
    QVERIFY(f.viewer.grab().save(out + QStringLiteral("/viewer-zoomed.png")));

    // The thumbnails the item's picture view shows, side by side on a button face.
    const QColor face = f.viewer.palette().color(QPalette::Button);
    // Three cells 90 pixels wide and 80 high, filled with the button colour the thumbnails are
    // made against.
    QImage strip(3 * 90, 80, QImage::Format_RGB32);
    strip.fill(face);
    QPainter painter(&strip);
    const QString tall = testPicture(f.dir, QStringLiteral("tall.bmp"), QSize(90, 160));
    const QString gif = f.dir.filePath(QStringLiteral("moving.gif"));
    // An empty file with a .gif name; make must still set ok for it.
    QFile(gif).open(QIODevice::WriteOnly);
    int x = 0;
    for (const QString& path : {f.original, tall, gif}) {
        bool ok = false;
        // Each thumbnail is drawn at the top of its own 90-pixel cell, and ok must come back true.
        painter.drawImage(x, 0, PictureThumbnail::make(path, face, &ok));
        QVERIFY(ok);
        x += 90;
    }
    painter.end();
    // Saved at twice the size.
    QVERIFY(strip.scaled(strip.size() * 2).save(out + QStringLiteral("/thumbnails.png")));
}

QTEST_MAIN(TestTfrmImageDisp)
#include "tst_tfrmimagedisp.moc"

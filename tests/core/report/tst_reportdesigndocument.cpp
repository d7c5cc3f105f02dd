/*
 * Exercises the report designer's document model and its helpers without a window.
 * ReportDesignDocument is driven through its editing commands and undo stack, saved and reloaded
 * in a temporary folder, and compared after each step with what it should hold. ReportSnapping is
 * checked with table rows against one fixed neighbour rectangle, grid and tolerance.
 * ReportExpressionCheck is run both on single texts and over a whole template built in a document.
 * Coordinates are millimetres, and objects are addressed by (band, index) refs as the commands
 * return them.
 */
#include "report/ReportDesignDocument.h"
#include "report/ReportExpressionCheck.h"
#include "report/ReportSnapping.h"
#include "report/ReportTemplateReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The designer's document: a template built and changed through its commands saves and reads back
// the same with undo and redo in between, a file that cannot be read is never written over, the
// object commands place objects where the operator expects, dragged objects snap, and expressions
// naming what is not bound are found.
class TestReportDesignDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void designedTemplateSavesAndReadsBackTheSame();
    void damagedFileIsRefusedAndLeftAsItIs();
    void objectCommandsArrangeTheSelection();
    void copiedObjectsPasteUnderNewNames();
    void snapping_data();
    void snapping();
    void snapsADraggedCorner();
    void expressionCheck_data();
    void expressionCheck();
};

namespace {

// Whole contents of the file, or an empty array when it cannot be opened, so an absent backup
// never equals real contents.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only the rectangle and text are set; name and font keep their defaults, and the document assigns
// a name when the object is added.
ReportObject text(const QRectF& rect, const QString& content) {
    ReportObject o;
    o.rect = rect;
    o.text = content;
    return o;
}

} // namespace

void TestReportDesignDocument::designedTemplateSavesAndReadsBackTheSame() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frNew.trt"));
    ReportDesignDocument doc;
    QSignalSpy changes(&doc, &ReportDesignDocument::changed);
    // startNew gives an A4 page with 10 mm margins and leaves the document unmodified.
    doc.startNew(path, QStringLiteral("新报表"), QStringLiteral("frxDM"));
    QCOMPARE(doc.report().paperWidth, 210.0);
    QCOMPARE(doc.report().paperHeight, 297.0);
    QCOMPARE(doc.report().leftMargin, 10.0);
    QCOMPARE(doc.report().bottomMargin, 10.0);
    QVERIFY(!doc.isModified());

    // A summary goes after the master data band and before the page footer, whatever the order added.
    const int summary = doc.addBand(ReportBand::Type::Summary);
    QCOMPARE(summary, 2);
    QCOMPARE(doc.band(summary).name, QStringLiteral("Summary1"));
    // Unnamed objects get Text plus the next free number across all bands, so the two objects
    // become Text1 and then Text2.
    const ReportObjectRef code = doc.addObject(1, text({0, 0, 40, 7}, QStringLiteral("[frxDM.\"F_code\"]")));
    const ReportObjectRef total = doc.addObject(summary, text({0, 1, 60, 7}, QStringLiteral("[COUNT()]")));
    QCOMPARE(doc.object(code).name, QStringLiteral("Text1"));
    QCOMPARE(doc.object(total).name, QStringLiteral("Text2"));
    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    line.rect = QRectF(0, 0, 190, 0);
    doc.addObject(summary, line);
    // Each changeObjects call is one undo step with the given label, applied to every listed
    // object.
    doc.changeObjects({code}, QStringLiteral("字体"), [](ReportObject& o) {
        o.font.bold = true;
        o.font.size = 12;
    });
    doc.changeObjects({code, total}, QStringLiteral("格式"),
                      [](ReportObject& o) { o.format = QStringLiteral("B"); });
    doc.changeObjects({total}, QStringLiteral("对齐"),
                      [](ReportObject& o) { o.alignment = Qt::AlignRight | Qt::AlignVCenter; });
    QVERIFY(doc.isModified());

    // The stack ends with font, format and alignment; two undos and a redo leave format applied
    // and alignment back at its default, left and vertically centred.
    doc.undoStack()->undo(); // alignment
    doc.undoStack()->undo(); // format
    doc.undoStack()->redo(); // format again
    QCOMPARE(doc.object(code).format, QStringLiteral("B"));
    QCOMPARE(doc.object(total).format, QStringLiteral("B"));
    QCOMPARE(doc.object(total).alignment, Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(doc.object(code).font.bold);
    // Four additions, three changes, two undos and a redo ran, and changed must have fired more
    // than 8 times over them.
    QVERIFY(changes.count() > 8);

    QVERIFY2(doc.save(), qPrintable(doc.errorText()));
    QVERIFY(!doc.isModified());
    // The first save writes no backup, because there was no earlier file at the path.
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
    ReportDesignDocument reread;
    QVERIFY2(reread.load(path), qPrintable(reread.errorText()));
    // The reloaded template equals the saved one field for field, and loading starts an empty undo
    // history.
    QVERIFY(reread.report() == doc.report());
    QVERIFY(!reread.undoStack()->canUndo());

    // Saving again keeps what was there as the backup.
    const QByteArray first = bytesOf(path);
    // Removing the summary and saving again keeps the previous bytes as path.bak, and the new file
    // has the three starting bands.
    doc.removeBand(summary);
    QVERIFY(doc.save());
    QCOMPARE(bytesOf(path + QStringLiteral(".bak")), first);
    QVERIFY(reread.load(path));
    QCOMPARE(reread.report().bands.size(), 3);

    // "另存为" goes on at the new file; the first stays as it was.
    const QString other = dir.filePath(QStringLiteral("frOther.trt"));
    // The band-height change reaches only the saveAs file; afterwards the document points at that
    // file, and the first file keeps its height of 7 mm.
    doc.setBandHeight(1, 9);
    QVERIFY(doc.saveAs(other));
    QCOMPARE(doc.path(), other);
    QVERIFY(reread.load(path));
    QCOMPARE(reread.report().bands[1].height, 7.0);
    QVERIFY(reread.load(other));
    QCOMPARE(reread.report().bands[1].height, 9.0);
}

void TestReportDesignDocument::damagedFileIsRefusedAndLeftAsItIs() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frSetCard.trt"));
    // A template cut off inside an attribute value, so it cannot be parsed.
    const QByteArray damaged("<report version=\"1\"><band type=\"masterData\" height=\"7\"><text x=\"1");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    ReportDesignDocument doc;
    // A document already open on another template, so the test can show that a failed load leaves
    // it untouched.
    doc.startNew(dir.filePath(QStringLiteral("frFirst.trt")), {}, {});
    const ReportTemplate before = doc.report();
    // The failed load must keep the old template and path, leave the damaged bytes as they were,
    // and create no other file such as a backup in the folder.
    QVERIFY(!doc.load(path));
    QVERIFY2(doc.errorText().startsWith(QStringLiteral("报表模板“frSetCard.trt”无法读取")),
             qPrintable(doc.errorText()));
    QVERIFY(doc.report() == before);
    QCOMPARE(doc.path(), dir.filePath(QStringLiteral("frFirst.trt")));
    QCOMPARE(bytesOf(path), damaged);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("frSetCard.trt")});
}

void TestReportDesignDocument::objectCommandsArrangeTheSelection() {
    ReportDesignDocument doc;
    doc.startNew(QStringLiteral("unused.trt"), {}, QStringLiteral("frxDM"));
    const ReportObjectRef a = doc.addObject(1, text({10, 1, 30, 5}, QStringLiteral("a")));
    const ReportObjectRef b = doc.addObject(1, text({50, 2, 20, 4}, QStringLiteral("b")));
    const ReportObjectRef c = doc.addObject(1, text({80, 0, 25, 5}, QStringLiteral("c")));
    // Expected rectangles after each alignment, with the first selected object as the reference.
    // E.g. Right puts every right edge at a's 10 + 30 = 40, so b starts at 20 and c at 15;
    // VerticalCentre uses a's centre 1 + 5 / 2 = 3.5, so b's top is 3.5 − 2 = 1.5.
    const QList<QPair<ReportDesignDocument::Edge, QList<QRectF>>> aligned{
        {ReportDesignDocument::Edge::Left, {{10, 1, 30, 5}, {10, 2, 20, 4}, {10, 0, 25, 5}}},
        {ReportDesignDocument::Edge::Right, {{10, 1, 30, 5}, {20, 2, 20, 4}, {15, 0, 25, 5}}},
        {ReportDesignDocument::Edge::HorizontalCentre, {{10, 1, 30, 5}, {15, 2, 20, 4}, {12.5, 0, 25, 5}}},
        {ReportDesignDocument::Edge::Top, {{10, 1, 30, 5}, {50, 1, 20, 4}, {80, 1, 25, 5}}},
        {ReportDesignDocument::Edge::Bottom, {{10, 1, 30, 5}, {50, 2, 20, 4}, {80, 1, 25, 5}}},
        {ReportDesignDocument::Edge::VerticalCentre, {{10, 1, 30, 5}, {50, 1.5, 20, 4}, {80, 1, 25, 5}}},
    };
    for (const auto& [edge, rects] : aligned) {
        doc.align({a, b, c}, edge);
        QCOMPARE(doc.object(a).rect, rects[0]);
        QCOMPARE(doc.object(b).rect, rects[1]);
        QCOMPARE(doc.object(c).rect, rects[2]);
        // Each alignment is undone before the next, so every case starts from the original
        // rectangles.
        doc.undoStack()->undo();
        QCOMPARE(doc.object(c).rect, QRectF(80, 0, 25, 5));
    }
    // sameSize also copies from the first object: a takes b's width 20, then c's 25 × 5 goes to a
    // and b, raising b's height from 4 to 5; these steps stay applied.
    doc.sameSize({b, a}, Qt::Horizontal);
    QCOMPARE(doc.object(a).rect, QRectF(10, 1, 20, 5));
    doc.sameSize({c, a, b}, Qt::Horizontal | Qt::Vertical);
    QCOMPARE(doc.object(a).rect, QRectF(10, 1, 25, 5));
    QCOMPARE(doc.object(b).rect, QRectF(50, 2, 25, 5));

    // Arrow key nudges of the same objects undo as one; another selection starts a new step.
    const int steps = doc.undoStack()->count();
    doc.nudge({a, b}, {1, 0});
    doc.nudge({a, b}, {1, 0});
    doc.nudge({a, b}, {0, -0.5});
    QCOMPARE(doc.undoStack()->count(), steps + 1);
    QCOMPARE(doc.object(a).rect.topLeft(), QPointF(12, 0.5));
    doc.nudge({c}, {1, 0});
    QCOMPARE(doc.undoStack()->count(), steps + 2);
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    QCOMPARE(doc.object(a).rect.topLeft(), QPointF(10, 1));

    // Bands move up and down in the list and take their objects along; objects go to another band.
    doc.moveBand(1, -1);
    QCOMPARE(doc.band(0).type, ReportBand::Type::MasterData);
    QCOMPARE(doc.band(0).objects.size(), 3);
    doc.moveBand(0, -1);
    QCOMPARE(doc.band(0).type, ReportBand::Type::MasterData);
    // Refs are (band, index): c and a leave band 0 for band 2 at the given rectangles and come
    // back in the order listed, c first.
    const ReportObjectRefs moved = doc.moveToBand({{0, 2}, {0, 0}}, 2, {{1, 1, 25, 6}, {2, 2, 25, 6}});
    QCOMPARE(moved.size(), 2);
    QCOMPARE(doc.band(0).objects.size(), 1);
    QCOMPARE(doc.object(moved[0]).text, QStringLiteral("c"));
    QCOMPARE(doc.object(moved[1]).text, QStringLiteral("a"));
    // Removes b, which is now band 0 index 0, and the moved c, leaving a alone in band 2.
    doc.removeObjects({{0, 0}, moved[0]});
    QCOMPARE(doc.band(0).objects.size(), 0);
    QCOMPARE(doc.band(2).objects.size(), 1);
    // Three undos reverse the removal, the move to band 2 and the first band move, bringing master
    // data back to index 1 with all three objects.
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    QCOMPARE(doc.band(1).type, ReportBand::Type::MasterData);
    QCOMPARE(doc.band(1).objects.size(), 3);
}

void TestReportDesignDocument::copiedObjectsPasteUnderNewNames() {
    ReportDesignDocument doc;
    doc.startNew(QStringLiteral("unused.trt"), {}, QStringLiteral("frxDM"));
    ReportObject date = text({0, 2, 80, 6}, QStringLiteral("统计日期"));
    date.name = QStringLiteral("MemoDate");
    date.font.bold = true;
    const ReportObjectRef named = doc.addObject(0, date);
    // copy gives serialised object data for the clipboard, which must not be empty for a named
    // object.
    const QByteArray clip = doc.copy({named});
    QVERIFY(!clip.isEmpty());

    // Pasting into the band the copy came from shifts it 2 mm right and down, (0, 2) to (2, 4),
    // and a generated name replaces MemoDate; pasting into another band keeps the position.
    const ReportObjectRefs here = doc.paste(0, clip);
    QCOMPARE(here.size(), 1);
    QCOMPARE(doc.object(here[0]).rect, QRectF(2, 4, 80, 6)); // beside the one it copies
    QCOMPARE(doc.object(here[0]).name, QStringLiteral("Text1"));
    QVERIFY(doc.object(here[0]).font.bold);
    const ReportObjectRefs there = doc.paste(2, clip);
    QCOMPARE(doc.object(there[0]).rect, QRectF(0, 2, 80, 6));
    QCOMPARE(doc.object(there[0]).name, QStringLiteral("Text2"));

    const int steps = doc.undoStack()->count();
    // Data holding no report object pastes nothing, sets the error text and pushes no undo step.
    QVERIFY(doc.paste(1, "<html/>").isEmpty());
    QCOMPARE(doc.errorText(), QStringLiteral("剪贴板中没有报表对象。"));
    QCOMPARE(doc.undoStack()->count(), steps);
}

void TestReportDesignDocument::snapping_data() {
    QTest::addColumn<QRectF>("moving");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QPointF>("snapped");
    QTest::addColumn<double>("guideX"); // -1: none
    QTest::addColumn<double>("guideY");
    // Another object at (50, 20) 30 × 10; grid 2.5 mm; edges within 1 mm meet.
    QTest::newRow("to grid") << QRectF(0, 0, 10, 5) << QPointF(11.1, 3.9) << QPointF(10, 5) << -1.0 << -1.0;
    // The left edge lands at 80.6, within 0.6 of the neighbour's right edge 80, so x snaps there
    // with a guide while y still goes to the grid.
    QTest::newRow("left to right edge")
        << QRectF(0, 0, 10, 5) << QPointF(80.6, 3.9) << QPointF(80, 5) << 80.0 << -1.0;
    // The right edge 40.4 + 10 = 50.4 meets the left edge 50, and the top 20.6 meets the top 20,
    // giving guides on both axes.
    QTest::newRow("right to left edge")
        << QRectF(0, 0, 10, 5) << QPointF(40.4, 20.6) << QPointF(40, 20) << 50.0 << 20.0;
    // Centres meet: 59.8 + 5 = 64.8 against 65, and 22.7 + 2 = 24.7 against 25.
    QTest::newRow("centres") << QRectF(0, 0, 10, 4) << QPointF(59.8, 22.7) << QPointF(60, 23) << 65.0 << 25.0;
    // The bottom 26.3 + 4 = 30.3 meets the neighbour's bottom 30, so y becomes 26, while x 2.4
    // goes to the 2.5 grid line.
    QTest::newRow("bottom to bottom")
        << QRectF(0, 0, 10, 4) << QPointF(2.4, 26.3) << QPointF(2.5, 26) << -1.0 << 30.0;
}

void TestReportDesignDocument::snapping() {
    QFETCH(QRectF, moving);
    QFETCH(QPointF, delta);
    QFETCH(QPointF, snapped);
    QFETCH(double, guideX);
    QFETCH(double, guideY);
    // One neighbour at (50, 20), 30 × 10, with a 2.5 mm grid and 1 mm tolerance; guides come back
    // as optionals, with -1 in the table standing for none.
    const ReportSnapping::Result r = ReportSnapping::move(moving, delta, {QRectF(50, 20, 30, 10)}, 2.5, 1);
    QCOMPARE(r.delta, snapped);
    QCOMPARE(r.guideX.value_or(-1), guideX);
    QCOMPARE(r.guideY.value_or(-1), guideY);
}

void TestReportDesignDocument::snapsADraggedCorner() {
    // A single point snaps the same way: x 79.4 is within 1 mm of the edge 80 and gets a guide,
    // while y 12.6 is far from 20 and 30 and only goes to the grid at 12.5.
    const ReportSnapping::Result corner =
        ReportSnapping::point({79.4, 12.6}, {QRectF(50, 20, 30, 10)}, 2.5, 1);
    QCOMPARE(QPointF(79.4, 12.6) + corner.delta, QPointF(80, 12.5));
    QCOMPARE(corner.guideX.value_or(-1), 80.0);
    QVERIFY(!corner.guideY);
    // With a grid of 0 and no other objects nothing snaps, so the point stays where it is.
    QCOMPARE(ReportSnapping::point({3.7, 1.1}, {}, 0, 1).delta, QPointF(0, 0));
}

void TestReportDesignDocument::expressionCheck_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    QTest::newRow("plain") << QStringLiteral("设备档案卡") << QString();
    // Dataset and field names match in any letter case.
    QTest::newRow("field, any case") << QStringLiteral("编号：[FRXDM.\"f_CODE\"]") << QString();
    // Aggregates, page variables and CompanyName are accepted without any binding.
    QTest::newRow("aggregate and variables")
        << QStringLiteral("[SUM(frxDD.\"F_amount\")] 第[Page]页/共[TotalPages]页 [CompanyName]") << QString();
    QTest::newRow("unknown field") << QStringLiteral("[frxDM.\"F_cod\"]")
                                   << QStringLiteral("数据集“frxDM”中没有字段“F_cod”");
    QTest::newRow("field in aggregate")
        << QStringLiteral("[SUM(frxDD.\"F_amout\")]") << QStringLiteral("数据集“frxDD”中没有字段“F_amout”");
    // A dataset absent from the bindings is reported as unbound instead of by its fields.
    QTest::newRow("unbound dataset") << QStringLiteral("[frxMain.\"F_code\"]")
                                     << QStringLiteral("数据集“frxMain”没有绑定");
    QTest::newRow("unknown variable") << QStringLiteral("[Pages]") << QStringLiteral("变量“Pages”不存在");
    QTest::newRow("syntax") << QStringLiteral("[1 +]") << QStringLiteral("表达式“1 +”有误");
    // An opening bracket without a closing one is a fault of its own.
    QTest::newRow("bracket") << QStringLiteral("合计 [COUNT()") << QStringLiteral("没有对应的“]”");
}

void TestReportDesignDocument::expressionCheck() {
    QFETCH(QString, text);
    QFETCH(QString, fault);
    // The check knows two datasets, frxDM with F_code and frxDD with F_amount; a text passes when
    // checkText returns nothing and fails when the message contains the expected fault.
    const ReportExpressionCheck check({{QStringLiteral("frxDM"), {QStringLiteral("F_code")}},
                                       {QStringLiteral("frxDD"), {QStringLiteral("F_amount")}}});
    const QString found = check.checkText(text);
    QVERIFY2(fault.isEmpty() ? found.isEmpty() : found.contains(fault), qPrintable(found));

    // Over a template: the objects and the band's own dataset and condition.
    ReportDesignDocument doc;
    // Master data is bound to frxDetail1, which the check does not know, so that band always
    // yields an unbound fault with object -1, meaning the band itself.
    doc.startNew(QStringLiteral("unused.trt"), {}, QStringLiteral("frxDetail1"));
    // The text goes into band 1, master data, before the group header exists.
    doc.addObject(1, [&] {
        ReportObject o;
        o.text = text;
        return o;
    }());
    // The group header goes ahead of master data, shifting it to group + 1, and a new group has no
    // condition, which gives a second fault in every row. Faults come in band order, so the text's
    // own fault, if any, is third, on object 0.
    const int group = doc.addBand(ReportBand::Type::GroupHeader);
    const QList<ReportExpressionCheck::Fault> faults = check.check(doc.report());
    QCOMPARE(faults.size(), fault.isEmpty() ? 2 : 3);
    QCOMPARE(faults[0].band, group);
    QCOMPARE(faults[0].text, QStringLiteral("分组没有条件"));
    QCOMPARE(faults[1].band, group + 1);
    QCOMPARE(faults[1].object, -1);
    QCOMPARE(faults[1].text, QStringLiteral("数据集“frxDetail1”没有绑定"));
    if (!fault.isEmpty())
        QCOMPARE(faults[2].object, 0);
}

QTEST_MAIN(TestReportDesignDocument)
#include "tst_reportdesigndocument.moc"

/*
 * Round-trips report templates through ReportTemplateWriter and ReportTemplateReader. sample()
 * sets most attributes away from their defaults, so writing it, reading it back and serialising
 * again shows whether each attribute survives. Other slots check the minimal XML of a default
 * template, that an existing file is overwritten only with Replace and leaves a .bak, and the
 * reader's messages for malformed input and a missing file. Reader messages open with the
 * template's file name, which parse takes as a label only.
 */
#include "report/ReportTemplateReader.h"
#include "report/ReportTemplateWriter.h"

#include <QTemporaryDir>
#include <QtTest>

// Template files: what is written reads back the same, the file is replaced only when asked and the
// replaced one is kept, and anything that is not a template of ours is refused with a message.
class TestReportTemplateFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsBackWhatWasWritten();
    void writesOnlyWhatDiffersFromTheDefaults();
    void replacesOnlyWhenAskedAndKeepsABackup();
    void refusesWhatIsNotATemplate_data();
    void refusesWhatIsNotATemplate();
    void namesAMissingFile();
};

namespace {

// The values are chosen off the defaults and awkward for XML: fractional sizes, combined alignment
// and border flags, a text holding <, &, > and a quote, binary picture bytes, and a chart that
// needs format version 2. The footer band has no name and ties to its group only through parent.
ReportTemplate sample() {
    ReportTemplate report;
    report.title = QStringLiteral("设备标签");
    report.paperWidth = 297;
    report.paperHeight = 210;
    report.leftMargin = 7.5;
    report.currentItemOnly = true;
    ReportBand band;
    band.type = ReportBand::Type::MasterData;
    band.name = QStringLiteral("Label");
    band.height = 37.1;
    band.dataSet = QStringLiteral("frxMain");
    band.columns = 3;
    band.columnWidth = 63;
    band.columnGap = 0.5;
    band.keepTogether = true;
    ReportObject text;
    text.name = QStringLiteral("Code");
    text.rect = QRectF(1, 2, 40, 6.5);
    text.text = QStringLiteral("编号：[frxMain.\"F_code\"] < & > 'x'");
    text.format = QStringLiteral("B");
    text.alignment = Qt::AlignRight | Qt::AlignBottom;
    text.wordWrap = true;
    text.canGrow = true;
    text.font.size = 10.5;
    text.font.bold = true;
    text.fillColor = QColor(QStringLiteral("#eeeeee"));
    text.borders = ReportObject::Left | ReportObject::Bottom;
    ReportObject qr;
    qr.kind = ReportObject::Kind::Barcode;
    qr.symbology = ReportObject::Symbology::QrCode;
    qr.rect = QRectF(42, 2, 20, 20);
    qr.text = QStringLiteral("[frxMain.\"F_code\"]");
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.rect = QRectF(0, 10, 30, 20);
    picture.image = QByteArray("\x89PNG\r\n\x1a\n binary", 16);
    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    line.rect = QRectF(0, 36, 63, 0);
    line.lineWidth = 0.5;
    ReportObject chart;
    chart.kind = ReportObject::Kind::Chart;
    chart.rect = QRectF(0, 40, 120, 80);
    chart.text = QStringLiteral("[Memo1]");
    chart.dataSet = QStringLiteral("frxDM");
    chart.labelField = QStringLiteral("F_name");
    chart.valueField = QStringLiteral("F_num");
    chart.maxSlices = 8;
    band.objects = {text, qr, picture, line, chart};
    ReportBand footer;
    footer.type = ReportBand::Type::GroupFooter;
    footer.parent = QStringLiteral("Dept");
    footer.height = 8;
    report.bands = {band, footer};
    return report;
}

} // namespace

void TestReportTemplateFile::readsBackWhatWasWritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frSetBq.trt"));
    ReportTemplateWriter writer;
    QVERIFY2(writer.write(sample(), path), qPrintable(writer.errorText()));
    ReportTemplateReader reader;
    const std::optional<ReportTemplate> read = reader.readFile(path);
    QVERIFY2(read, qPrintable(reader.errorText()));
    // Serialising both templates and comparing the XML covers every attribute the writer emits;
    // the checks below also look at a few fields directly.
    QCOMPARE(ReportTemplateWriter::toXml(*read), ReportTemplateWriter::toXml(sample()));
    const ReportObject& text = read->bands[0].objects[0];
    QCOMPARE(text.text, sample().bands[0].objects[0].text);
    // Alignment is a flag combination and must come back with both flags set.
    QCOMPARE(text.alignment, Qt::AlignRight | Qt::AlignBottom);
    QCOMPARE(text.font.size, 10.5);
    // The picture bytes must come back byte for byte.
    QCOMPARE(read->bands[0].objects[2].image, sample().bands[0].objects[2].image);
    QCOMPARE(read->bands[0].columns, 3);
    QVERIFY(read->currentItemOnly);
    // A chart needs the format's second version; a template without one is still written as the first.
    QVERIFY(ReportTemplateWriter::toXml(*read).contains("<report version=\"2\""));
    const ReportObject& chart = read->bands[0].objects[4];
    QCOMPARE(chart.kind, ReportObject::Kind::Chart);
    QCOMPARE(chart.valueField, QStringLiteral("F_num"));
    QCOMPARE(chart.maxSlices, 8);
}

// A default template with one default band and one text object. Band type and height and the
// text's x, y, width and height are written even at their default values, while nothing else is,
// as the exact self-closing tags show. With no chart the version stays 1.
void TestReportTemplateFile::writesOnlyWhatDiffersFromTheDefaults() {
    ReportTemplate report;
    ReportBand band;
    ReportObject text;
    text.rect = QRectF(0, 0, 10, 5);
    band.objects = {text};
    report.bands = {band};
    const QString xml = QString::fromUtf8(ReportTemplateWriter::toXml(report));
    QVERIFY(xml.contains(QStringLiteral("<report version=\"1\">")));
    QVERIFY(xml.contains(QStringLiteral("<band type=\"masterData\" height=\"10\">")));
    QVERIFY(xml.contains(QStringLiteral("<text x=\"0\" y=\"0\" width=\"10\" height=\"5\"/>")));
}

void TestReportTemplateFile::replacesOnlyWhenAskedAndKeepsABackup() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frSetList.trt"));
    ReportTemplate first = sample();
    ReportTemplateWriter writer;
    QVERIFY(writer.write(first, path));
    ReportTemplate second = sample();
    second.title = QStringLiteral("第二版");
    // The file now exists, so a plain write fails and leaves a message.
    QVERIFY(!writer.write(second, path));
    QVERIFY(!writer.errorText().isEmpty());
    // With Replace, the new template takes the path and the previous file survives as path + .bak,
    // as the two reads below show.
    QVERIFY(writer.write(second, path, SafeFileTarget::Existing::Replace));
    ReportTemplateReader reader;
    QCOMPARE(reader.readFile(path)->title, QStringLiteral("第二版"));
    QCOMPARE(reader.readFile(path + QStringLiteral(".bak"))->title, QStringLiteral("设备标签"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

void TestReportTemplateFile::refusesWhatIsNotATemplate_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    QTest::newRow("not xml") << QByteArray("PK\x03\x04 binary") << QStringLiteral("第 1 行");
    QTest::newRow("other root") << QByteArray("<html/>") << QStringLiteral("不是报表模板");
    QTest::newRow("no version") << QByteArray("<report/>") << QStringLiteral("缺少格式版本");
    // Version 2 is the highest the reader accepts, and a higher version is refused with both
    // numbers in the message.
    QTest::newRow("newer version") << QByteArray("<report version=\"7\"/>")
                                   << QStringLiteral("格式版本 7 比本程序能读的版本 2 新");
    QTest::newRow("entities") << QByteArray(
                                     "<?xml version=\"1.0\"?>\n<!DOCTYPE report [<!ENTITY x \"xx\">]>\n"
                                     "<report version=\"1\">&x;</report>")
                              << QStringLiteral("第 2 行：不接受文档类型声明和实体");
    // A chart needs all three of dataSet, labelField and valueField, and this one has only the
    // first.
    QTest::newRow("chart without data")
        << QByteArray(
               "<report version=\"2\"><band type=\"summary\"><chart dataSet=\"frxDM\"/></band></report>")
        << QStringLiteral("图表需要 dataSet、labelField 和 valueField");
    QTest::newRow("band type") << QByteArray("<report version=\"1\">\n<band type=\"script\"/></report>")
                               << QStringLiteral("第 2 行：“type”的值“script”未知");
    QTest::newRow("element") << QByteArray(
                                    "<report version=\"1\"><band type=\"summary\"><script/></band></report>")
                             << QStringLiteral("未知的元素“script”");
    QTest::newRow("number") << QByteArray(
                                   "<report version=\"1\"><band type=\"summary\" height=\"ten\"/></report>")
                            << QStringLiteral("“height”的值“ten”不是有效的数");
    // Left and right margins together make 250 mm, and the template is refused because they exceed
    // the paper.
    QTest::newRow("margins") << QByteArray("<report version=\"1\" leftMargin=\"150\" rightMargin=\"100\"/>")
                             << QStringLiteral("页边距超出了纸张");
    QTest::newRow("colour") << QByteArray("<report version=\"1\"><band type=\"summary\">"
                                          "<text color=\"reddish\"/></band></report>")
                            << QStringLiteral("“color”的值“reddish”不是颜色");
    QTest::newRow("picture") << QByteArray("<report version=\"1\"><band type=\"summary\">"
                                           "<picture>*not base64*</picture></band></report>")
                             << QStringLiteral("图片数据无效");
    // A text element may hold only character content; a child element inside it is refused with
    // its line.
    QTest::newRow("nested text") << QByteArray("<report version=\"1\"><band type=\"summary\">"
                                               "<text>a<b/></text></band></report>")
                                 << QStringLiteral("第 1 行");
}

void TestReportTemplateFile::refusesWhatIsNotATemplate() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    ReportTemplateReader reader;
    // parse reads the given bytes; frBad.trt is only the name the message quotes.
    QVERIFY(!reader.parse(xml, QStringLiteral("frBad.trt")));
    QVERIFY2(reader.errorText().startsWith(QStringLiteral("报表模板“frBad.trt”无法读取：")),
             qPrintable(reader.errorText()));
    QVERIFY2(reader.errorText().contains(message), qPrintable(reader.errorText()));
}

void TestReportTemplateFile::namesAMissingFile() {
    QTemporaryDir dir;
    ReportTemplateReader reader;
    // The Qr subdirectory does not exist either; the message quotes the full path as given.
    const QString path = dir.filePath(QStringLiteral("Qr/frSetCard.trt"));
    QVERIFY(!reader.readFile(path));
    QCOMPARE(reader.errorText(), QStringLiteral("报表模板“%1”不存在。").arg(path));
}

QTEST_MAIN(TestReportTemplateFile)
#include "tst_reporttemplatefile.moc"

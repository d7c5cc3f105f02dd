/*
 * Tests ConfigFile, which reads and writes an INI-style file, and ProgramFolder's choice of data
 * folder from the ds value. Most cases write raw bytes into a temporary directory, open them with
 * a ConfigFile and change a value with setValue. They then open the file again with a second
 * ConfigFile, or read its bytes, to see what reached the disk. The checks cover lookups that
 * ignore the case of section and key names, a missing file that reads as empty and is created by
 * the first write, lines a write must carry over unchanged, and an encoding that survives a
 * rewrite.
 */
#include "app/ConfigFile.h"
#include "app/ProgramFolder.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

class TestConfigFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingFileReadsEmptyAndIsCreatedByFirstWrite();
    void sectionsAndKeysMatchWithoutCase();
    void writeKeepsOtherLinesAndChineseValues();
    void codePageOfTheFileIsKept_data();
    void codePageOfTheFileIsKept();
    void dataFolderFromDs_data();
    void dataFolderFromDs();
};

namespace {
// Writes the bytes exactly as given, so a case controls line endings and encoding. QVERIFY returns
// from this helper on failure, which is why it returns void.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Reading a file that does not exist gives an empty string and 0 and does not create it. Only
// setValue creates the file, and a fresh ConfigFile then finds the value.
void TestConfigFile::missingFileReadsEmptyAndIsCreatedByFirstWrite() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    ConfigFile config(path);
    QCOMPARE(config.value(QStringLiteral("config"), QStringLiteral("ds")), QString());
    QCOMPARE(config.intValue(QStringLiteral("config"), QStringLiteral("ibak")), 0);
    QVERIFY(!QFile::exists(path));
    // The section and key are written in mixed case and read back below in lower case, so writing
    // and the case-insensitive lookup must agree.
    QVERIFY(config.setValue(QStringLiteral("Config"), QStringLiteral("CurOperName"), QStringLiteral("张三")));
    QVERIFY(QFile::exists(path));
    ConfigFile again(path);
    QCOMPARE(again.value(QStringLiteral("config"), QStringLiteral("curopername")), QStringLiteral("张三"));
}

// Sections named config and Config in one file are treated as one section: keys from both are
// found under any casing.
void TestConfigFile::sectionsAndKeysMatchWithoutCase() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // CRLF endings, and a value ending in a backslash that must come back exactly as text.
    writeFile(path, "[config]\r\nds=D:\\data\\\r\nibak=2\r\n[Config]\r\nCurOperName=admin\r\n");
    ConfigFile config(path);
    QCOMPARE(config.value(QStringLiteral("CONFIG"), QStringLiteral("DS")), QStringLiteral("D:\\data\\"));
    QCOMPARE(config.intValue(QStringLiteral("Config"), QStringLiteral("iBak")), 2);
    QCOMPARE(config.value(QStringLiteral("config"), QStringLiteral("curopername")), QStringLiteral("admin"));
    // Writing DS replaces the existing ds line instead of adding another one. The case-insensitive
    // count of "ds=" below must be 1.
    QVERIFY(config.setValue(QStringLiteral("Config"), QStringLiteral("DS"), QStringLiteral("E:\\x\\")));
    ConfigFile again(path);
    QCOMPARE(again.value(QStringLiteral("config"), QStringLiteral("ds")), QStringLiteral("E:\\x\\"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).count(QStringLiteral("ds="), Qt::CaseInsensitive), 1);
}

// A write into an existing section adds the key inside that section, and a write to a missing
// section creates it. The leading comment stays first.
void TestConfigFile::writeKeepsOtherLinesAndChineseValues() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // The leading ';' comment, the empty ds value and the blank line are lines the writer must
    // carry over.
    writeFile(path, "; workstation settings\n[config]\nds=\n\n[other]\nkey=value\n");
    ConfigFile config(path);
    QVERIFY(config.setValue(QStringLiteral("config"), QStringLiteral("CurImeName"),
                            QStringLiteral("中文(简体) - 拼音")));
    // A value that holds '=' must come back whole, so only the first '=' on a line separates the
    // key from the value.
    QVERIFY(config.setValue(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("v=w")));
    ConfigFile again(path);
    QCOMPARE(again.value(QStringLiteral("config"), QStringLiteral("curimename")),
             QStringLiteral("中文(简体) - 拼音"));
    QCOMPARE(again.value(QStringLiteral("other"), QStringLiteral("key")), QStringLiteral("value"));
    QCOMPARE(again.value(QStringLiteral("new"), QStringLiteral("k")), QStringLiteral("v=w"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith(QStringLiteral("; workstation settings")));
    // CurImeName must come before [other], so the new key joins the existing config section rather
    // than going to the end of the file.
    QVERIFY(text.indexOf(QStringLiteral("CurImeName")) < text.indexOf(QStringLiteral("[other]")));
}

void TestConfigFile::codePageOfTheFileIsKept_data() {
    QTest::addColumn<QByteArray>("codePage");
    QTest::newRow("GBK of older programs") << QByteArray("GBK");
    QTest::newRow("UTF-8") << QByteArray("UTF-8");
}

void TestConfigFile::codePageOfTheFileIsKept() {
    QFETCH(QByteArray, codePage);
    // A row whose codec name Qt does not accept fails at encode.isValid().
    QStringEncoder encode(codePage.constData());
    QVERIFY(encode.isValid());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // The whole text, comment line and CRLF endings included, is encoded in the row's codec.
    // ConfigFile gets only the path, so it must find the encoding from the bytes.
    writeFile(path, encode(QStringLiteral("; 设备管理\r\n[Config]\r\nds=数据库\r\nCurOperName=张三\r\n")));

    ConfigFile config(path);
    QCOMPARE(config.value(QStringLiteral("config"), QStringLiteral("ds")), QStringLiteral("数据库"));
    QCOMPARE(config.value(QStringLiteral("config"), QStringLiteral("CurOperName")), QStringLiteral("张三"));
    // One changed value must cause the file to be written back in the same codec. Decoding must
    // report no error, and the text must match the input except for the new value, CRLF endings
    // included.
    QVERIFY(config.setValue(QStringLiteral("Config"), QStringLiteral("CurOperName"), QStringLiteral("李四")));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringDecoder decode(codePage.constData());
    const QString written = decode(file.readAll());
    QVERIFY(!decode.hasError());
    QCOMPARE(written, QStringLiteral("; 设备管理\r\n[Config]\r\nds=数据库\r\nCurOperName=李四\r\n"));
    ConfigFile again(path);
    QCOMPARE(again.value(QStringLiteral("config"), QStringLiteral("CurOperName")), QStringLiteral("李四"));
}

// Each row pairs a ds value with the folder expected for the program folder /home/x. Empty or
// blank values fall back to the data subfolder, surrounding blanks and a trailing separator are
// dropped, and a relative value is joined to the program folder.
void TestConfigFile::dataFolderFromDs_data() {
    QTest::addColumn<QString>("ds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QStringLiteral("/home/x/data");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("/home/x/data");
    QTest::newRow("no trailing separator") << QStringLiteral("/srv/db") << QStringLiteral("/srv/db");
    QTest::newRow("trailing separator") << QStringLiteral("/srv/db/") << QStringLiteral("/srv/db");
    QTest::newRow("relative") << QStringLiteral("shared/db") << QStringLiteral("/home/x/shared/db");
    QTest::newRow("blanks after =") << QStringLiteral("  /srv/db") << QStringLiteral("/srv/db");
    QTest::newRow("blanks around relative")
        << QStringLiteral(" shared/db \t") << QStringLiteral("/home/x/shared/db");
}

void TestConfigFile::dataFolderFromDs() {
    QFETCH(QString, ds);
    QFETCH(QString, expected);
    const ProgramFolder folder(QStringLiteral("/home/x"));
    QCOMPARE(folder.dataFolder(ds), expected);
    // The database file is the data folder plus /trSETs.db. Because dataFolder strips the trailing
    // separator, "/srv/db/" gives "/srv/db/trSETs.db" with a single slash.
    QCOMPARE(ProgramFolder::databaseFileIn(folder.dataFolder(ds)), expected + QStringLiteral("/trSETs.db"));
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"

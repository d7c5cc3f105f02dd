/*
 * Checks SettingsStore and CompanyInfoStore against a test database. Saving settings writes every
 * value, recreates rows the KeyValue table has lost and leaves extra rows alone. A save blocked by
 * a trigger shows a failure message and leaves the table, the session's settings and its formats
 * as they were. Saving company information when SysInfo has no row inserts one, and later saves
 * update that single row.
 */
#include "app/CompanyInfoStore.h"
#include "app/SettingsStore.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// The settings and the company information written whole: a failure changes nothing, missing rows are
// made.
class TestSettingsAndCompany : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsAreWrittenWholeAndMissingRowsMade();
    void failedSettingsChangeNothing();
    void companyInformationWithoutARowMakesOne();
};

namespace {

// Reads every value in key order, so list positions match row order.
QStringList storedSettings(TestDatabase& t) {
    QStringList values;
    QSqlQuery query = t.db.run(QStringLiteral("select F_Value from KeyValue order by F_ID"));
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// Eleven text entries, then three numeric values and one more text, fifteen in all, with the
// numbers at indexes 11 to 13.
QStringList someSettings() {
    QStringList values;
    for (int n = 1; n <= 11; ++n)
        values << QStringLiteral("项目%1").arg(n);
    return values << QStringLiteral("3") << QStringLiteral("0") << QStringLiteral("4") << QStringLiteral("x");
}

// Installs a trigger that aborts writes to the table. A server connection gets PostgreSQL syntax
// and an embedded one gets SQLite syntax, where the trigger covers updates only.
bool refuseWrites(TestDatabase& t, const QString& table) {
    if (t.db.isServer())
        return t.db.execute(QStringLiteral("create function refuse() returns trigger language plpgsql as "
                                           "$$ begin raise exception 'locked'; end $$")) &&
               t.db.execute(QStringLiteral("create trigger no_write before update or insert on %1 "
                                           "for each statement execute function refuse()")
                                .arg(table));
    return t.db.execute(QStringLiteral("create trigger no_write before update on %1 "
                                       "begin select raise(abort, 'locked'); end")
                            .arg(table));
}

} // namespace

void TestSettingsAndCompany::settingsAreWrittenWholeAndMissingRowsMade() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QCOMPARE(storedSettings(t).size(), SettingsStore::Count);
    // A register that lost its last rows gets them back; a row past the fifteenth stays as it is.
    QVERIFY(t.db.execute(
        QStringLiteral("delete from KeyValue where F_ID > (select min(F_ID) + 11 from KeyValue)")));
    QCOMPARE(storedSettings(t).size(), 12);
    QVERIFY(SettingsStore(t.services).save(someSettings()));
    QCOMPARE(storedSettings(t), someSettings());
    QCOMPARE(t.session.settings(), someSettings());
    // The session is updated too. The thirteenth setting holds "0", so decimals(13) is zero.
    QCOMPARE(t.session.decimals(13), 0);

    // A sixteenth row is added here and must come through the next save unchanged.
    QVERIFY(t.db.execute(QStringLiteral("insert into KeyValue(F_Value) values('extra')")));
    QStringList changed = someSettings();
    changed[0] = QStringLiteral("出厂编号");
    QVERIFY(SettingsStore(t.services).save(changed));
    QCOMPARE(storedSettings(t), changed + QStringList{QStringLiteral("extra")});
    QVERIFY(t.messages.shown().isEmpty());
}

void TestSettingsAndCompany::failedSettingsChangeNothing() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QStringList before = storedSettings(t);
    // The session is loaded with the stored values so its state can be compared after the failed
    // save.
    t.session.setSettings(before);
    const QString formatA = t.session.formatA();
    QVERIFY(refuseWrites(t, QStringLiteral("KeyValue")));
    QVERIFY(!SettingsStore(t.services).save(someSettings()));
    QCOMPARE(t.messages.lastText(), QStringLiteral("保存失败，请检测数据库连接！"));
    QCOMPARE(t.session.settings(), before);
    QCOMPARE(t.session.formatA(), formatA);
    QCOMPARE(storedSettings(t), before);
}

void TestSettingsAndCompany::companyInformationWithoutARowMakesOne() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(t.db.execute(QStringLiteral("delete from SysInfo")));
    CompanyInfoStore store(t.services);
    // With no row present, load still returns an object whose fields are empty.
    QCOMPARE(store.load()->name, QString());
    CompanyInfo info;
    // Surrounding spaces in the name are trimmed on save, while the trailing backslash in the
    // folder is kept.
    info.name = QStringLiteral(" 华东机械厂 ");
    info.email = QStringLiteral("o'brien@example.com");
    info.backupFolder = QStringLiteral("backup\\");
    QVERIFY(store.save(info));
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SysInfo")).toInt(), 1);
    QCOMPARE(store.load()->name, QStringLiteral("华东机械厂"));

    info.address = QStringLiteral("上海");
    // A second save updates the one row instead of adding another.
    QVERIFY(store.save(info));
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SysInfo")).toInt(), 1);
    QCOMPARE(store.load()->address, QStringLiteral("上海"));
    QCOMPARE(store.load()->backupFolder, QStringLiteral("backup\\"));
}

QTEST_GUILESS_MAIN(TestSettingsAndCompany)
#include "tst_settingsandcompany.moc"

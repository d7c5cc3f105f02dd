/*
 * Tests the DataServices helpers on a TestDatabase whose messages object lists every message
 * shown. The success case checks that bound values reach the database unchanged and that a query
 * with no row reads as an empty string or 0 without any message. The failure cases run one bad
 * statement per service and expect exactly one error with that service's text and failure value.
 * The remaining cases cover fillList, writeLog and hasRight, whose results follow the session's
 * operator name and the test clock.
 */
#include "support/TestDatabase.h"

#include <QtTest>

// Every service on success and on a failing statement: its result, and the error text it shows.
class TestDataServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void servicesSucceedWithBoundValues();
    void failuresShowTheirTextAndReturnTheFailureValue_data();
    void failuresShowTheirTextAndReturnTheFailureValue();
    void fillListSkipsBlankValues();
    void fillListKeepsItemsWhenTheQueryFails();
    void writeLogRecordsOperatorDateAndTimeAndNeverReports();
    void hasRightFollowsGrantedRights();
};

void TestDataServices::servicesSucceedWithBoundValues() {
    TestDatabase t;
    QVERIFY(t.isValid());
    DataServices& s = t.services;
    // The name holds a quote, a percent sign, a backslash and non-ASCII text. Each would break or
    // change the statement if pasted into the SQL, so getting it back intact shows the values are
    // bound.
    const QString name = QStringLiteral("O'Brien 100% \\ 设备");
    QVERIFY(s.execSql(QStringLiteral("insert into t_code(F_type, F_name) values(?, ?)"),
                      {QStringLiteral("x"), name}));
    // The row was stored with F_type "x" and is found with "X", so this lookup matches without
    // regard to case.
    QCOMPARE(s.queryText(QStringLiteral("select F_name from t_code where F_type = ?"), {QStringLiteral("X")}),
             name);
    const qint64 id = s.queryInt(QStringLiteral("select F_ID from t_code where F_name = ?"), {name});
    QVERIFY(id > 0);
    // No matching row gives an empty string and 0, not an error; the message list is checked to be
    // empty at the end.
    QCOMPARE(s.queryText(QStringLiteral("select F_name from t_code where F_type = 'none'")), QString());
    QCOMPARE(s.queryInt(QStringLiteral("select F_ID from t_code where F_type = 'none'")), 0);
    QSqlQuery q;
    QVERIFY(s.openQuery(q, QStringLiteral("select F_name from t_code where F_ID = ?"), {id}));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), name);
    // The table is named "T_CODE" while the statements use t_code, so deleteById must accept a
    // real table name in any casing.
    QVERIFY(s.deleteById(QStringLiteral("T_CODE"), id));
    QCOMPARE(s.queryInt(QStringLiteral("select count(*) from t_code where F_ID = ?"), {id}), 0);
    QVERIFY(t.messages.shown().isEmpty());
}

// Each service has its own failure text: deleteFailedText for deleteById, openFailedText for
// openQuery, and operationFailedText for the rest. The failure values are false, an empty string
// or 0.
void TestDataServices::failuresShowTheirTextAndReturnTheFailureValue_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("text");
    QTest::newRow("deleteById, unknown table") << "deleteById" << DataServices::deleteFailedText();
    QTest::newRow("execSql") << "execSql" << DataServices::operationFailedText();
    QTest::newRow("queryText") << "queryText" << DataServices::operationFailedText();
    QTest::newRow("queryInt") << "queryInt" << DataServices::operationFailedText();
    QTest::newRow("openQuery") << "openQuery" << DataServices::openFailedText();
    QTest::newRow("hasRight, table gone") << "hasRight" << DataServices::operationFailedText();
}

void TestDataServices::failuresShowTheirTextAndReturnTheFailureValue() {
    QFETCH(QString, service);
    QFETCH(QString, text);
    TestDatabase t;
    QVERIFY(t.isValid());
    DataServices& s = t.services;
    const QString bad = QStringLiteral("select F_nothing from no_such_table");
    if (service == QStringLiteral("deleteById")) {
        // A table name with a second statement appended must be rejected, and SETs must still
        // exist afterwards, so the appended statement is never run.
        QVERIFY(!s.deleteById(QStringLiteral("no_such_table; drop table SETs"), 1));
        QVERIFY(t.db.tableExists(QStringLiteral("SETs")));
    } else if (service == QStringLiteral("execSql")) {
        QVERIFY(!s.execSql(QStringLiteral("update no_such_table set a = 1")));
    } else if (service == QStringLiteral("queryText")) {
        QCOMPARE(s.queryText(bad), QString());
    } else if (service == QStringLiteral("queryInt")) {
        QCOMPARE(s.queryInt(bad), 0);
    } else if (service == QStringLiteral("openQuery")) {
        QSqlQuery q;
        QVERIFY(!s.openQuery(q, bad));
    } else {
        // Dropping OperLimit makes hasRight's own query fail, and hasRight must answer false,
        // showing one error.
        QVERIFY(t.db.execute(QStringLiteral("drop table OperLimit")));
        QVERIFY(!s.hasRight(QStringLiteral("201")));
    }
    // Exactly one message per failure, of kind Error.
    QCOMPARE(t.messages.shown().size(), 1);
    QCOMPARE(t.messages.shown().first().text, text);
    QCOMPARE(t.messages.shown().first().kind, Messages::Error);
}

void TestDataServices::fillListSkipsBlankValues() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // Stores "A", a single space, a null string and "B ". fillList must drop the blank and empty
    // values and keep "B " with its trailing space. The "old" entry disappears, so the list is
    // cleared before it is filled.
    for (const QString& v : {QStringLiteral("A"), QStringLiteral(" "), QString(), QStringLiteral("B ")})
        QVERIFY(t.db.execute(QStringLiteral("insert into t_code(F_type, F_name) values('k', ?)"), {v}));
    QStringList items{QStringLiteral("old")};
    t.services.fillList(items, QStringLiteral("select F_name from t_code where F_type = ? order by F_ID"),
                        {QStringLiteral("k")});
    QCOMPARE(items, (QStringList{QStringLiteral("A"), QStringLiteral("B ")}));
}

void TestDataServices::fillListKeepsItemsWhenTheQueryFails() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QStringList items{QStringLiteral("old")};
    // When the query fails, the list keeps what it had and the operation-failed text is shown.
    t.services.fillList(items, QStringLiteral("select x from no_such_table"));
    QCOMPARE(items, QStringList{QStringLiteral("old")});
    QCOMPARE(t.messages.lastText(), DataServices::operationFailedText());
}

void TestDataServices::writeLogRecordsOperatorDateAndTimeAndNeverReports() {
    TestDatabase t;
    QVERIFY(t.isValid());
    t.session.operatorName = QStringLiteral("李四");
    // The fixed clock makes writeLog's values exact: the date is stored as yyyy-MM-dd text and the
    // time as HH:mm:ss.
    t.clock.fix(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));
    t.services.writeLog(QStringLiteral("登录失败！"));
    QSqlQuery q =
        t.db.run(QStringLiteral("select F_EmpName, F_OperType, F_OperDate, F_OperTime from LogRec"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("李四"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("登录失败！"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("2026-03-09"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("08:05:07"));
    // Ends the select before LogRec is dropped. writeLog on the missing table must then fail
    // without showing any message.
    q.finish();
    QVERIFY2(t.db.execute(QStringLiteral("drop table LogRec")), qPrintable(t.db.lastError()));
    t.services.writeLog(QStringLiteral("更换操作员失败！"));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestDataServices::hasRightFollowsGrantedRights() {
    TestDatabase t;
    QVERIFY(t.isValid());
    t.session.operatorName = QStringLiteral("王五");
    // Limits maps the code 201 to a right name, and OperLimit grants rights by that name. hasRight
    // goes from code to name before it matches the operator, so 202 stays ungranted.
    const QString rightName =
        t.services.queryText(QStringLiteral("select F_name from Limits where F_code = '201'"));
    QVERIFY(!rightName.isEmpty());
    QVERIFY(!t.services.hasRight(QStringLiteral("201")));
    QVERIFY(t.db.execute(QStringLiteral("insert into OperLimit(F_OperName, F_lmtName) values(?, ?)"),
                         {QStringLiteral("王五"), rightName}));
    QVERIFY(t.services.hasRight(QStringLiteral("201")));
    QVERIFY(!t.services.hasRight(QStringLiteral("202")));
    // An operator name that carries quotes and an always-true condition gets no right, so the name
    // is compared as a bound value.
    t.session.operatorName = QStringLiteral("王五' or '1'='1");
    QVERIFY(!t.services.hasRight(QStringLiteral("201")));
}

QTEST_GUILESS_MAIN(TestDataServices)
#include "tst_dataservices.moc"

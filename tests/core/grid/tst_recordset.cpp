/*
 * Checks RecordSet: rows read from a Database by a statement, held with a current row, sorted on
 * the client, linked master to detail, and edited in memory until post. Each test seeds t_SetREC,
 * and SETs for a master, through addPart. Results are read either through the set with codes or
 * straight from the table with storedCodes, so cached and stored states can be told apart. The
 * edit tests name an update table first, then check that a failed post stores nothing and keeps
 * the edits, and that cancel discards them. SortOrder is checked alongside, since setSort takes
 * its text form.
 */
#include "db/RecordSet.h"
#include "db/SortOrder.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QtTest>

class TestRecordSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void navigatesRows();
    void sortsRows_data();
    void sortsRows();
    void chineseTextSortsByPinyin();
    void sortTextRoundTrip();
    void memoFields_data();
    void memoFields();
    void detailFollowsMaster();
    void postsCachedEditsTogether();
    void failingPostChangesNothing();
    void cancelRestoresRows();
    void ruleKeepsAmount();

private:
    // Price defaults to 0.0; amount may be an invalid QVariant for a row with no amount.
    void addPart(int mainId, const QString& code, const QString& name, const QVariant& amount,
                 const QVariant& price = 0.0);
    QStringList codes(const RecordSet& set) const;
    QStringList storedCodes();

    std::unique_ptr<TestDatabase> m_test;
};

namespace {

// Ordered by key; this is the statement's order the sort tests fall back to.
const QString partsSql = QStringLiteral("select * from t_SetREC order by F_ID");

// Splits on spaces and drops empty pieces, so words("b A d c") gives b, A, d, c.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

void TestRecordSet::init() {
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
}

void TestRecordSet::cleanup() {
    m_test.reset();
}

void TestRecordSet::addPart(int mainId, const QString& code, const QString& name, const QVariant& amount,
                            const QVariant& price) {
    QVERIFY(m_test->db.execute(
        QStringLiteral(
            "insert into t_SetREC (F_mainID, F_code, F_name, F_amount, F_price) values (?,?,?,?,?)"),
        {mainId, code, name, amount, price}));
}

QStringList TestRecordSet::codes(const RecordSet& set) const {
    QStringList out;
    for (int row = 0; row < set.rowCount(); ++row)
        out << set.value(row, QStringLiteral("F_code")).toString();
    return out;
}

QStringList TestRecordSet::storedCodes() {
    QStringList out;
    QSqlQuery query = m_test->db.run(QStringLiteral("select F_code from t_SetREC order by F_ID"));
    while (query.next())
        out << query.value(0).toString();
    return out;
}

void TestRecordSet::navigatesRows() {
    addPart(1, QStringLiteral("a1"), QStringLiteral("one"), 1);
    addPart(1, QStringLiteral("B2"), QStringLiteral("two"), 2);
    addPart(1, QStringLiteral("c3"), QStringLiteral("three"), 3);
    RecordSet set(m_test->db);
    QVERIFY(set.open(partsSql));
    // Field lookup ignores case.
    QCOMPARE(set.fieldIndex(QStringLiteral("f_CODE")), set.fieldIndex(QStringLiteral("F_code")));
    // An opened set with rows starts on row 0 with isBof true.
    QCOMPARE(set.currentRow(), 0);
    QVERIFY(set.isBof());
    QVERIFY(!set.isEof());

    QStringList visited;
    // next() on the last row sets isEof and keeps the row at 2, so the loop reads c3 before it
    // stops.
    for (set.first(); !set.isEof(); set.next())
        visited << set.value(QStringLiteral("F_code")).toString();
    QCOMPARE(visited, words("a1 B2 c3"));
    QCOMPARE(set.currentRow(), 2);

    set.prior();
    QCOMPARE(set.currentRow(), 1);
    QVERIFY(!set.isBof() && !set.isEof());
    // From row 1 one prior reaches row 0, and one more stays there with isBof true.
    set.prior();
    set.prior();
    QCOMPARE(set.currentRow(), 0);
    QVERIFY(set.isBof());
    // last() also leaves isEof true.
    set.last();
    QCOMPARE(set.currentRow(), 2);
    QVERIFY(set.isEof());
    // Out of range: goTo fails and the current row is unchanged.
    QVERIFY(!set.goTo(3));
    QCOMPARE(set.currentRow(), 2);

    // locate ignores case in field names and text values, and also compares numbers; a miss leaves
    // the current row where it was.
    QVERIFY(set.locate(QStringLiteral("f_code"), QStringLiteral("b2")));
    QCOMPARE(set.currentRow(), 1);
    QVERIFY(set.locate(QStringLiteral("F_amount"), 3));
    QCOMPARE(set.currentRow(), 2);
    QVERIFY(!set.locate(QStringLiteral("F_code"), QStringLiteral("zz")));
    QCOMPARE(set.currentRow(), 2);

    // A parameter that matches nothing gives current row -1 with both ends true; next does nothing
    // and value is invalid.
    QVERIFY(set.open(QStringLiteral("select * from t_SetREC where F_mainID = ?"), {99}));
    QCOMPARE(set.currentRow(), -1);
    QVERIFY(set.isBof() && set.isEof());
    set.next();
    QCOMPARE(set.currentRow(), -1);
    QVERIFY(!set.value(QStringLiteral("F_code")).isValid());
}

void TestRecordSet::sortsRows_data() {
    QTest::addColumn<QString>("sortText");
    QTest::addColumn<QStringList>("expected");

    // Rows in the statement's order: b pear 10, A apple 9, d Apple (no amount), c pear 9.
    QTest::newRow("empty text keeps the statement's order") << QString() << words("b A d c");
    // Sort text uses SortOrder's form: field, direction, comma.
    QTest::newRow("text ignores case") << QStringLiteral("f_code ASC,") << words("A b c d");
    QTest::newRow("descending, any spelling") << QStringLiteral("F_CODE desc") << words("d c b A");
    // The empty amount sorts first, and A and c, both 9, keep their statement order.
    QTest::newRow("numbers as numbers, empty first, ties in statement order")
        << QStringLiteral("f_amount ASC,") << words("d A c b");
    // Descending reverses values but not ties: b with 10, then A and c, then the empty amount
    // last.
    QTest::newRow("descending puts empty last") << QStringLiteral("f_amount DESC,") << words("b A c d");
    // apple and Apple compare equal without regard to case, so code DESC puts d before A; the
    // pears give c before b.
    QTest::newRow("equal names fall to the second key")
        << QStringLiteral("f_name ASC,f_code DESC,") << words("d A c b");
    // Extra blanks, an unknown field and a trailing comma are ignored, giving the same order as
    // the previous row.
    QTest::newRow("blanks, unknown field and trailing separator")
        << QStringLiteral("  f_name  asc , nosuch DESC ,f_code   DESC ,  ") << words("d A c b");
    QTest::newRow("only unknown fields") << QStringLiteral("nosuch ASC,") << words("b A d c");
}

void TestRecordSet::sortsRows() {
    QFETCH(QString, sortText);
    QFETCH(QStringList, expected);
    addPart(1, QStringLiteral("b"), QStringLiteral("pear"), 10);
    addPart(1, QStringLiteral("A"), QStringLiteral("apple"), 9);
    addPart(1, QStringLiteral("d"), QStringLiteral("Apple"), QVariant());
    addPart(1, QStringLiteral("c"), QStringLiteral("pear"), 9);
    RecordSet set(m_test->db);
    QVERIFY(set.open(partsSql));
    // Sort and move to c first, so the check after re-sorting shows that the current record
    // follows c, not its row number.
    set.setSort(QStringLiteral("f_code DESC"));
    QVERIFY(set.locate(QStringLiteral("F_code"), QStringLiteral("c")));

    set.setSort(sortText);
    QCOMPARE(codes(set), expected);
    QCOMPARE(set.value(QStringLiteral("F_code")).toString(), QStringLiteral("c"));

    // requery reads the statement again and drops the sort.
    QVERIFY(set.requery());
    QVERIFY(set.sort().isEmpty());
    QCOMPARE(codes(set), words("b A d c"));
}

void TestRecordSet::chineseTextSortsByPinyin() {
    // a, ba, che, zhang, then letters without regard to case.
    addPart(1, QStringLiteral("5"), QStringLiteral("张三"), 1);
    addPart(1, QStringLiteral("4"), QStringLiteral("车床"), 1);
    addPart(1, QStringLiteral("6"), QStringLiteral("apple"), 1);
    addPart(1, QStringLiteral("3"), QStringLiteral("爸爸"), 1);
    addPart(1, QStringLiteral("7"), QStringLiteral("Banana"), 1);
    addPart(1, QStringLiteral("2"), QStringLiteral("阿姨"), 1);
    RecordSet set(m_test->db);
    QVERIFY(set.open(partsSql));
    set.setSort(QStringLiteral("f_name ASC,"));
    QCOMPARE(codes(set), words("2 3 4 5 6 7"));
    set.setSort(QStringLiteral("f_name DESC,"));
    QCOMPARE(codes(set), words("7 6 5 4 3 2"));
}

void TestRecordSet::sortTextRoundTrip() {
    // Each Key holds a field name and a descending flag.
    const QList<SortOrder::Key> keys{{QStringLiteral("F_Code"), false}, {QStringLiteral("F_NAME"), true}};
    const QString text = SortOrder::text(keys);
    // text lowercases field names and ends each key with a comma.
    QCOMPARE(text, QStringLiteral("f_code ASC,f_name DESC,"));
    const QList<SortOrder::Key> expected{{QStringLiteral("f_code"), false}, {QStringLiteral("f_name"), true}};
    QCOMPARE(SortOrder::parse(text), expected);
    QVERIFY(SortOrder::text({}).isEmpty());
    // Separators alone parse to no keys.
    QVERIFY(SortOrder::parse(QStringLiteral(" , ,")).isEmpty());
}

void TestRecordSet::memoFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("memo");
    // Every name counted as memo here starts with F_mem in some letter case; F_name and F_amount
    // do not.
    QTest::newRow("F_memo1") << QStringLiteral("F_memo1") << true;
    QTest::newRow("F_Mem") << QStringLiteral("F_Mem") << true;
    QTest::newRow("F_MEMO2") << QStringLiteral("F_MEMO2") << true;
    QTest::newRow("F_name") << QStringLiteral("F_name") << false;
    QTest::newRow("F_amount") << QStringLiteral("F_amount") << false;
}

void TestRecordSet::memoFields() {
    QFETCH(QString, field);
    QFETCH(bool, memo);
    QCOMPARE(RecordSet::isMemoField(field), memo);
}

void TestRecordSet::detailFollowsMaster() {
    // Masters S1, S2 and S3 have F_mainID 1, 2 and 3; parts p1 and p3 belong to 1, p2 belongs to
    // 2, and none belong to 3.
    for (int mainId : {1, 2, 3})
        QVERIFY(m_test->db.execute(QStringLiteral("insert into SETs (F_mainID, F_code) values (?, ?)"),
                                   {mainId, QStringLiteral("S%1").arg(mainId)}));
    addPart(1, QStringLiteral("p1"), QStringLiteral("x"), 1);
    addPart(2, QStringLiteral("p2"), QStringLiteral("x"), 1);
    addPart(1, QStringLiteral("p3"), QStringLiteral("x"), 1);

    RecordSet master(m_test->db);
    RecordSet detail(m_test->db);
    QVERIFY(master.open(QStringLiteral("select F_ID, F_mainID, F_code from SETs order by F_ID")));
    // Opened with a null parameter; linking replaces it with the master's current key.
    QVERIFY(
        detail.open(QStringLiteral("select * from t_SetREC where F_mainID = ? order by F_ID"), {QVariant()}));
    // The link field name matches without regard to case, and the detail reads at once for S1.
    QVERIFY(detail.linkTo(master, QStringLiteral("f_mainid")));
    QVERIFY(detail.isLinked());
    QCOMPARE(codes(detail), words("p1 p3"));
    master.next();
    QCOMPARE(codes(detail), words("p2"));
    master.next();
    QVERIFY(detail.isEmpty());

    // A new order of the master's rows leaves the current record, and so the detail, alone.
    QSignalSpy rereads(&detail, &RecordSet::rowsReset);
    // Moving from S3 back to S1 changes the key: one reread.
    master.first();
    QCOMPARE(rereads.count(), 1);
    master.setSort(QStringLiteral("F_code DESC,"));
    // Sorted by code descending, S1 moves to row 2 but stays current.
    QCOMPARE(master.currentRow(), 2);
    QCOMPARE(rereads.count(), 1);

    detail.unlink();
    QVERIFY(!detail.isLinked());
    // After unlink, moving the master to S3 leaves the detail on S1's parts.
    master.first();
    QCOMPARE(master.value(QStringLiteral("F_code")).toString(), QStringLiteral("S3"));
    QCOMPARE(codes(detail), words("p1 p3"));
    // relink reads at once for the current master, S3, which has no parts.
    QVERIFY(detail.relink());
    QVERIFY(detail.isEmpty());
    master.next();
    QCOMPARE(codes(detail), words("p2"));

    // A master that reads its rows again makes the detail read again, even for the same key.
    master.setSort(QString());
    // first puts the master back on S1. p4 is added behind the detail's back and shows only after
    // the master's requery.
    master.first();
    addPart(1, QStringLiteral("p4"), QStringLiteral("x"), 1);
    QVERIFY(master.requery());
    QCOMPARE(codes(detail), words("p1 p3 p4"));

    // Linking the master to its own detail is refused.
    QVERIFY(!master.linkTo(detail, QStringLiteral("F_mainID")));
}

void TestRecordSet::postsCachedEditsTogether() {
    addPart(1, QStringLiteral("a"), QStringLiteral("one"), 1);
    addPart(1, QStringLiteral("b"), QStringLiteral("two"), 2);
    addPart(1, QStringLiteral("c"), QStringLiteral("three"), 3);
    RecordSet set(m_test->db);
    // F_label is computed by the statement and has no column in the table.
    QVERIFY(set.open(QStringLiteral("select F_ID, F_mainID, F_code, F_name, F_code || '!' as F_label "
                                    "from t_SetREC order by F_ID")));
    // A table name followed by extra statement text is refused.
    QVERIFY(!set.setUpdateTable(QStringLiteral("t_SetREC; drop table SETs")));
    // A key field the set does not hold is refused.
    QVERIFY(!set.setUpdateTable(QStringLiteral("t_SetREC"), QStringLiteral("F_nokey")));
    // Table names match without regard to case, and updateTable reports the table's own spelling.
    QVERIFY(set.setUpdateTable(QStringLiteral("T_SETREC")));
    QCOMPARE(set.updateTable(), QStringLiteral("t_SetREC"));

    // Quote, percent sign and backslash must be stored verbatim.
    QVERIFY(set.setValue(0, QStringLiteral("F_name"), QStringLiteral("it's 100% \\ new")));
    // Editing the computed F_label is accepted in memory and does not stop post.
    QVERIFY(set.setValue(0, QStringLiteral("F_label"), QStringLiteral("shown only")));
    QVERIFY(set.remove(1));
    // append adds a row at the end, makes it current and returns its index.
    const int added = set.append();
    QCOMPARE(set.currentRow(), added);
    QVERIFY(set.setValue(added, QStringLiteral("F_code"), QStringLiteral("d")));
    QVERIFY(set.setValue(added, QStringLiteral("F_mainID"), 7));
    QVERIFY(set.hasPendingEdits());
    // The set shows the edits while the table still holds the old rows.
    QCOMPARE(codes(set), words("a c d"));
    QCOMPARE(storedCodes(), words("a b c"));

    QVERIFY2(set.post(), qPrintable(set.lastError()));
    QVERIFY(!set.hasPendingEdits());
    QCOMPARE(storedCodes(), words("a c d"));
    QCOMPARE(m_test->db.scalar(QStringLiteral("select F_name from t_SetREC where F_code = 'a'")).toString(),
             QStringLiteral("it's 100% \\ new"));
    const QVariant newKey = m_test->db.scalar(QStringLiteral("select F_ID from t_SetREC where F_code = 'd'"));
    // post writes the key the table gave the inserted row back into the set.
    QCOMPARE(set.value(added, QStringLiteral("F_ID")).toLongLong(), newKey.toLongLong());
    QCOMPARE(
        m_test->db.scalar(QStringLiteral("select F_mainID from t_SetREC where F_ID = ?"), {newKey}).toInt(),
        7);

    // The posted rows are the new starting point: a further edit updates the inserted row by its key.
    QVERIFY(set.setValue(added, QStringLiteral("F_name"), QStringLiteral("four")));
    QVERIFY(set.post());
    QCOMPARE(
        m_test->db.scalar(QStringLiteral("select F_name from t_SetREC where F_ID = ?"), {newKey}).toString(),
        QStringLiteral("four"));
    // Still three rows: the second post updated d rather than inserting it again.
    QCOMPARE(m_test->db.scalar(QStringLiteral("select count(*) from t_SetREC")).toInt(), 3);
}

void TestRecordSet::failingPostChangesNothing() {
    addPart(1, QStringLiteral("a"), QStringLiteral("one"), 1);
    addPart(1, QStringLiteral("b"), QStringLiteral("two"), 2);
    // Trigger that refuses inserting code bad, so of the three edits only the insert can fail.
    QVERIFY(RefusedWrites::install(m_test->db, QStringLiteral("refuse_bad"), QStringLiteral("insert"),
                                   QStringLiteral("t_SetREC"), QStringLiteral("new.F_code = 'bad'")));
    RecordSet set(m_test->db);
    QVERIFY(set.open(partsSql));
    QVERIFY(set.setUpdateTable(QStringLiteral("t_SetREC")));
    QVERIFY(set.setValue(0, QStringLiteral("F_name"), QStringLiteral("changed")));
    QVERIFY(set.remove(1));
    const int added = set.append();
    QVERIFY(set.setValue(added, QStringLiteral("F_code"), QStringLiteral("bad")));

    QVERIFY(!set.post());
    QVERIFY(set.lastError().contains(QStringLiteral("refused")));
    // The update to a and the removal of b are not stored either.
    QCOMPARE(storedCodes(), words("a b"));
    QCOMPARE(m_test->db.scalar(QStringLiteral("select F_name from t_SetREC where F_code = 'a'")).toString(),
             QStringLiteral("one"));
    // No transaction is left open after the failed post.
    QVERIFY(!m_test->db.inTransaction());
    // The edits stay pending, so the failing value can be corrected and posted again.
    QVERIFY(set.hasPendingEdits());
    QCOMPARE(codes(set), words("a bad"));
    QCOMPARE(set.value(0, QStringLiteral("F_name")).toString(), QStringLiteral("changed"));

    QVERIFY(set.setValue(added, QStringLiteral("F_code"), QStringLiteral("good")));
    QVERIFY2(set.post(), qPrintable(set.lastError()));
    QCOMPARE(storedCodes(), words("a good"));
    QCOMPARE(m_test->db.scalar(QStringLiteral("select F_name from t_SetREC where F_code = 'a'")).toString(),
             QStringLiteral("changed"));
}

void TestRecordSet::cancelRestoresRows() {
    addPart(1, QStringLiteral("a"), QStringLiteral("one"), 1);
    addPart(1, QStringLiteral("b"), QStringLiteral("two"), 2);
    addPart(1, QStringLiteral("c"), QStringLiteral("three"), 3);
    RecordSet set(m_test->db);
    QVERIFY(set.open(partsSql));
    QVERIFY(set.setUpdateTable(QStringLiteral("t_SetREC")));
    QVERIFY(set.setValue(2, QStringLiteral("F_name"), QStringLiteral("changed")));
    QVERIFY(set.remove(0));
    set.append();
    QCOMPARE(set.rowCount(), 3);
    // After removing a and appending, the rows are b, c and the new one; goTo(1) makes c current.
    QVERIFY(set.goTo(1));

    // cancel undoes the edit, the removal and the append together, and keeps c as the current
    // record, now at row 2.
    set.cancel();
    QVERIFY(!set.hasPendingEdits());
    QCOMPARE(codes(set), words("a b c"));
    QCOMPARE(set.value(2, QStringLiteral("F_name")).toString(), QStringLiteral("three"));
    QCOMPARE(set.value(QStringLiteral("F_code")).toString(), QStringLiteral("c"));
    // With nothing pending, post succeeds and writes nothing.
    QVERIFY(set.post());
    QCOMPARE(storedCodes(), words("a b c"));
    QCOMPARE(m_test->db.scalar(QStringLiteral("select F_name from t_SetREC where F_code = 'c'")).toString(),
             QStringLiteral("three"));
}

void TestRecordSet::ruleKeepsAmount() {
    // Amount 2 and price 2.5; the rule has not set a total yet.
    addPart(1, QStringLiteral("a"), QStringLiteral("one"), 2, 2.5);
    RecordSet set(m_test->db);
    QVERIFY(set.open(partsSql));
    QVERIFY(set.setUpdateTable(QStringLiteral("t_SetREC")));
    int calls = 0;
    // The rule runs after an accepted field change; here it keeps F_totalprice equal to amount
    // times price.
    set.setRule([&calls](RecordSet& records, int row, const QString& field) {
        ++calls;
        if (field.compare(QStringLiteral("F_amount"), Qt::CaseInsensitive) == 0 ||
            field.compare(QStringLiteral("F_price"), Qt::CaseInsensitive) == 0)
            records.setValue(row, QStringLiteral("F_totalprice"),
                             records.value(row, QStringLiteral("F_amount")).toDouble() *
                                 records.value(row, QStringLiteral("F_price")).toDouble());
    });
    const auto total = [&set] { return set.value(0, QStringLiteral("F_totalprice")).toDouble(); };

    // The total becomes 3 × 2.5 = 7.5.
    QVERIFY(set.setValue(0, QStringLiteral("F_amount"), 3));
    QCOMPARE(total(), 7.5);
    // Text with blanks is converted to the number 4, and the total becomes 3 × 4 = 12.
    QVERIFY(set.setValue(0, QStringLiteral("F_price"), QStringLiteral(" 4 ")));
    QCOMPARE(set.value(0, QStringLiteral("F_price")).toDouble(), 4.0);
    QCOMPARE(total(), 12.0);
    // Two calls: the rule's own setValue of F_totalprice does not call the rule again.
    QCOMPARE(calls, 2);

    // Text that is not a number is refused and the rule does not run.
    QVERIFY(!set.setValue(0, QStringLiteral("F_amount"), QStringLiteral("three")));
    QCOMPARE(total(), 12.0);
    // 3.0 equals the stored 3, so the value is accepted but no rule runs.
    QVERIFY(set.setValue(0, QStringLiteral("F_amount"), 3.0));
    QCOMPARE(calls, 2);

    // A total set directly stays as set, because the rule ignores changes to F_totalprice.
    QVERIFY(set.setValue(0, QStringLiteral("F_totalprice"), 11));
    QCOMPARE(total(), 11.0);
    QVERIFY(set.post());
    // post stores the total set by hand, 11, not amount times price.
    QCOMPARE(m_test->db.scalar(QStringLiteral("select F_totalprice from t_SetREC")).toDouble(), 11.0);
}

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"

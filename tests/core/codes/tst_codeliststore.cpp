/*
 * Checks CodeListStore, which edits one flat code list at a time from t_code rows grouped by
 * F_type, together with CodeListKinds, the table of lists that exist. open() loads one kind in key
 * order. Edits and appended rows stay pending until save(), which refuses blank and repeated
 * values, writes all changes or none, and reports the refused row. cancel() drops pending edits,
 * and remove() deletes one stored row at once but refuses while other edits are pending.
 * fillChoices() builds drop-down items from the stored values.
 */
#include "codes/CodeListKinds.h"
#include "codes/CodeListStore.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <QtTest>

// The flat code lists: which lists there are, and one list read, edited, saved in one batch,
// refused, cancelled and deleted from, with the database read back; and what the drop-downs offer.
class TestCodeListStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyStoredListIsAKnownKind();
    void openHoldsOneListInTheOrderItWasAdded();
    void saveWritesEveryPendingChangeAsTyped();
    void saveRefusesBlankAndRepeatedValues_data();
    void saveRefusesBlankAndRepeatedValues();
    void failingSaveWritesNothingAndKeepsTheChanges();
    void cancelDiscardsEveryPendingChange();
    void removeWritesAtOnce();
    void failingRemoveKeepsTheRow();
    void choicesOfferEachNonBlankValueOnce();
};

namespace {

// Two list kinds used throughout, so each test can show that rows of one kind do not appear in the
// other.
const QString wxfactory = QStringLiteral("wxfactory");
const QString stemp = QStringLiteral("stemp");

// Inserts the values in order so that their keys follow list order, and stops at the first failed
// insert.
bool addValues(TestDatabase& t, const QString& kind, const QStringList& values) {
    for (const QString& value : values) {
        if (!t.db.execute(QStringLiteral("insert into t_code(F_type, F_name) values(?, ?)"), {kind, value}))
            return false;
    }
    return true;
}

// The values of a list as stored, in key order.
QStringList stored(TestDatabase& t, const QString& kind) {
    QStringList out;
    QSqlQuery q =
        t.db.run(QStringLiteral("select F_name from t_code where F_type = ? order by F_ID"), {kind});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The values the store currently holds, row by row, pending edits included.
QStringList held(const CodeListStore& store) {
    QStringList out;
    for (int row = 0; row < store.rows().rowCount(); ++row)
        out << store.value(row);
    return out;
}

// Sets the F_name cell the way typing would. A failed set records a test failure.
void type(CodeListStore& store, int row, const QString& value) {
    QVERIFY(store.rows().setValue(row, QStringLiteral("F_name"), value));
}

} // namespace

void TestCodeListStore::everyStoredListIsAKnownKind() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QSet<QString> kinds;
    // Each kind must appear once, and find() must return the very entry held in the table.
    for (const CodeListKind& kind : CodeListKinds::all()) {
        QVERIFY2(!kinds.contains(kind.kind), qPrintable(kind.kind));
        kinds.insert(kind.kind);
        QCOMPARE(CodeListKinds::find(kind.kind), &kind);
    }
    QCOMPARE(CodeListKinds::all().first(),
             (CodeListKind{QStringLiteral("usestatus"), QStringLiteral("设备状态")}));
    QVERIFY(kinds.contains(QStringLiteral("bgitem")) && kinds.contains(QStringLiteral("sgdept")));
    // find() is case-sensitive, so a differently cased name is not a kind.
    QVERIFY(!CodeListKinds::find(QStringLiteral("UseStatus")));
    // The values a new database comes with belong to lists the window shows.
    QSqlQuery q = t.db.run(QStringLiteral("select distinct F_type from t_code"));
    int delivered = 0;
    while (q.next()) {
        ++delivered;
        QVERIFY2(CodeListKinds::find(q.value(0).toString()), qPrintable(q.value(0).toString()));
    }
    QVERIFY(delivered > 0);
}

void TestCodeListStore::openHoldsOneListInTheOrderItWasAdded() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(addValues(t, wxfactory, {QStringLiteral("乙厂"), QStringLiteral("甲厂")}));
    QVERIFY(addValues(t, stemp, {QStringLiteral("张三")}));
    // Interleaved inserts show that open() filters by kind and orders by key: the first value
    // inserted comes first, whatever its text.
    QVERIFY(addValues(t, wxfactory, {QStringLiteral("丙厂")}));

    CodeListStore store(t.services);
    QVERIFY(store.open(wxfactory));
    QCOMPARE(store.kind(), wxfactory);
    QCOMPARE(held(store),
             (QStringList{QStringLiteral("乙厂"), QStringLiteral("甲厂"), QStringLiteral("丙厂")}));
    QVERIFY(store.open(stemp));
    QCOMPARE(held(store), QStringList{QStringLiteral("张三")});
    // An unknown kind fails and keeps the list that was opened before.
    QVERIFY(!store.open(QStringLiteral("nosuchlist")));
    QCOMPARE(store.kind(), stemp);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestCodeListStore::saveWritesEveryPendingChangeAsTyped() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(addValues(t, wxfactory, {QStringLiteral("甲厂"), QStringLiteral("乙厂")}));
    CodeListStore store(t.services);
    QVERIFY(store.open(wxfactory));

    // Quotes, a percent sign, an underscore and a backslash must reach the database unchanged.
    const QString quoted = QStringLiteral("O'Neil \"北方\" 50%_\\厂");
    type(store, 1, QStringLiteral("乙厂 (新址)"));
    type(store, store.append(), quoted);
    // Surrounding spaces are stored as typed. The refusal rows below show that spaces are ignored
    // only when judging blank or repeated values.
    type(store, store.append(), QStringLiteral("  丁厂 "));
    QVERIFY(store.hasPendingEdits());
    // The value starts at 7 so the test can see save() overwrite it with -1 on success.
    int refused = 7;
    QVERIFY(store.save(&refused));
    QCOMPARE(refused, -1);
    QVERIFY(!store.hasPendingEdits());

    const QStringList expected{QStringLiteral("甲厂"), QStringLiteral("乙厂 (新址)"), quoted,
                               QStringLiteral("  丁厂 ")};
    QCOMPARE(stored(t, wxfactory), expected);
    // After the save, the held rows match the database in the same order.
    QCOMPARE(held(store), expected);
    // New rows know their keys, so a later change updates them instead of adding rows again.
    QVERIFY(!store.rows().value(2, QStringLiteral("F_ID")).isNull());
    type(store, 2, QStringLiteral("北方厂"));
    QVERIFY(store.save());
    QCOMPARE(stored(t, wxfactory).at(2), QStringLiteral("北方厂"));
    // Still four rows, so the edit updated the row it had just inserted.
    QCOMPARE(stored(t, wxfactory).size(), 4);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestCodeListStore::saveRefusesBlankAndRepeatedValues_data() {
    QTest::addColumn<QStringList>("before");  // stored values
    QTest::addColumn<QStringList>("changes"); // "row=value"; a row past the end is a new row
    QTest::addColumn<int>("refusedRow");      // -1: saved
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("after"); // stored values afterwards

    // These rows show the refusal rules. A stored value that is cleared or turned into whitespace
    // counts as blank. Comparison ignores case and surrounding spaces. Of two new rows with the
    // same value, the later one is refused. When any row is refused, nothing at all is written.
    const QStringList ab{QStringLiteral("甲厂"), QStringLiteral("Acme")};
    QTest::newRow("stored value cleared")
        << ab << QStringList{QStringLiteral("1=")} << 1 << CodeListStore::blankValueText() << ab;
    QTest::newRow("stored value made blanks")
        << ab << QStringList{QStringLiteral("0= \t ")} << 0 << CodeListStore::blankValueText() << ab;
    QTest::newRow("new value repeats a stored one in other case and blanks")
        << ab << QStringList{QStringLiteral("2=乙厂"), QStringLiteral("3= ACME ")} << 3
        << CodeListStore::repeatedValueText(QStringLiteral(" ACME ")) << ab;
    QTest::newRow("two new rows with one value: the later one")
        << ab << QStringList{QStringLiteral("2=乙厂"), QStringLiteral("3=丙厂"), QStringLiteral("4=乙厂")}
        << 4 << CodeListStore::repeatedValueText(QStringLiteral("乙厂")) << ab;
    QTest::newRow("changed value repeats another stored one")
        << ab << QStringList{QStringLiteral("0=acme")} << 0
        << CodeListStore::repeatedValueText(QStringLiteral("acme")) << ab;
    // Swapping two stored values is accepted, so repeats are judged against the values after all
    // changes, not against what is stored.
    QTest::newRow("two stored values swapped")
        << ab << QStringList{QStringLiteral("0=Acme"), QStringLiteral("1=甲厂")} << -1 << QString()
        << QStringList{QStringLiteral("Acme"), QStringLiteral("甲厂")};
    // New rows left blank or as spaces are dropped rather than refused, so only the row with a
    // value is added.
    QTest::newRow("new rows left blank are dropped")
        << ab << QStringList{QStringLiteral("2="), QStringLiteral("3=乙厂"), QStringLiteral("4=  ")} << -1
        << QString() << QStringList{QStringLiteral("甲厂"), QStringLiteral("Acme"), QStringLiteral("乙厂")};
    const QStringList twice{QStringLiteral("甲厂"), QStringLiteral("甲厂"), QStringLiteral(" ")};
    // Only changed rows are judged, so repeats and blanks already stored do not stop a new value
    // from being saved.
    QTest::newRow("repeats and blanks stored earlier do not block other changes")
        << twice << QStringList{QStringLiteral("3=乙厂")} << -1 << QString()
        << QStringList{QStringLiteral("甲厂"), QStringLiteral("甲厂"), QStringLiteral(" "),
                       QStringLiteral("乙厂")};
}

void TestCodeListStore::saveRefusesBlankAndRepeatedValues() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, changes);
    QFETCH(int, refusedRow);
    QFETCH(QString, message);
    QFETCH(QStringList, after);
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(addValues(t, wxfactory, before));
    CodeListStore store(t.services);
    QVERIFY(store.open(wxfactory));

    for (const QString& change : changes) {
        // Each change is "row=value". Rows are appended until the index exists, so a row past the
        // end becomes a new row.
        const int row = change.section(QLatin1Char('='), 0, 0).toInt();
        while (store.rows().rowCount() <= row)
            store.append();
        type(store, row, change.section(QLatin1Char('='), 1));
    }
    int refused = 7;
    // save() returns true only when no row is refused, and in every case it sets the refused index
    // or -1.
    QCOMPARE(store.save(&refused), refusedRow < 0);
    QCOMPARE(refused, refusedRow);
    QCOMPARE(stored(t, wxfactory), after);
    if (refusedRow < 0) {
        QVERIFY(t.messages.shown().isEmpty());
        QCOMPARE(held(store), after);
    } else {
        // On refusal, one information message names the problem, the current row moves to the
        // refused row and the edits stay pending for correction.
        QCOMPARE(t.messages.texts(), QStringList{message});
        QCOMPARE(t.messages.shown().at(0).kind, Messages::Information);
        QCOMPARE(store.rows().currentRow(), refusedRow);
        QVERIFY(store.hasPendingEdits());
    }
}

void TestCodeListStore::failingSaveWritesNothingAndKeepsTheChanges() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(addValues(t, wxfactory, {QStringLiteral("甲厂"), QStringLiteral("乙厂")}));
    CodeListStore store(t.services);
    QVERIFY(store.open(wxfactory));
    type(store, 0, QStringLiteral("甲厂改"));
    type(store, store.append(), QStringLiteral("丙厂"));
    // The update goes first; the insert after it fails.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("refuse"), QStringLiteral("insert"),
                                   QStringLiteral("t_code")));

    // The stored list is unchanged even though the update ran before the failing insert, so the
    // whole batch is undone, and the edits are kept for another try.
    QVERIFY(!store.save());
    QCOMPARE(t.messages.texts(), QStringList{CodeListStore::saveFailedText()});
    QCOMPARE(t.messages.shown().at(0).kind, Messages::Error);
    QCOMPARE(stored(t, wxfactory), (QStringList{QStringLiteral("甲厂"), QStringLiteral("乙厂")}));
    QVERIFY(store.hasPendingEdits());

    // Once the trigger is gone, the same pending edits save without being typed again.
    QVERIFY(RefusedWrites::remove(t.db, QStringLiteral("refuse"), QStringLiteral("t_code")));
    QVERIFY(store.save());
    QCOMPARE(stored(t, wxfactory),
             (QStringList{QStringLiteral("甲厂改"), QStringLiteral("乙厂"), QStringLiteral("丙厂")}));
}

void TestCodeListStore::cancelDiscardsEveryPendingChange() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QStringList before{QStringLiteral("甲厂"), QStringLiteral("乙厂")};
    QVERIFY(addValues(t, wxfactory, before));
    CodeListStore store(t.services);
    QVERIFY(store.open(wxfactory));
    type(store, 1, QStringLiteral("乙厂改"));
    for (const QString& value : {QStringLiteral("丙厂"), QStringLiteral("丁厂"), QStringLiteral("戊厂")})
        type(store, store.append(), value);

    // cancel() drops edits to stored rows and appended rows alike, so a save afterwards has
    // nothing to write.
    store.cancel();
    QVERIFY(!store.hasPendingEdits());
    QCOMPARE(held(store), before);
    QVERIFY(store.save());
    QCOMPARE(stored(t, wxfactory), before);
}

void TestCodeListStore::removeWritesAtOnce() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(
        addValues(t, wxfactory, {QStringLiteral("甲厂"), QStringLiteral("乙厂"), QStringLiteral("丙厂")}));
    QVERIFY(addValues(t, stemp, {QStringLiteral("乙厂")}));
    CodeListStore store(t.services);
    QVERIFY(store.open(wxfactory));

    // remove() takes a row index and deletes that row at once, while the same text in another list
    // stays.
    QVERIFY(store.remove(1));
    QCOMPARE(stored(t, wxfactory), (QStringList{QStringLiteral("甲厂"), QStringLiteral("丙厂")}));
    QCOMPARE(stored(t, stemp), QStringList{QStringLiteral("乙厂")});
    QVERIFY(!store.hasPendingEdits());

    // A delete never writes other pending changes with it.
    type(store, store.append(), QStringLiteral("丁厂"));
    // The refusal shows no message and writes nothing.
    QVERIFY(!store.remove(0));
    QCOMPARE(stored(t, wxfactory), (QStringList{QStringLiteral("甲厂"), QStringLiteral("丙厂")}));
    // All three rows remain, the appended one still pending.
    QCOMPARE(store.rows().rowCount(), 3);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestCodeListStore::failingRemoveKeepsTheRow() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QStringList before{QStringLiteral("甲厂"), QStringLiteral("乙厂")};
    QVERIFY(addValues(t, wxfactory, before));
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("refuse"), QStringLiteral("delete"),
                                   QStringLiteral("t_code")));
    CodeListStore store(t.services);
    QVERIFY(store.open(wxfactory));

    // A failed delete shows the shared delete-failed message, and the row stays both in memory and
    // in the table.
    QVERIFY(!store.remove(0));
    QCOMPARE(t.messages.texts(), QStringList{DataServices::deleteFailedText()});
    QCOMPARE(held(store), before);
    QCOMPARE(stored(t, wxfactory), before);
    QVERIFY(!store.hasPendingEdits());
}

void TestCodeListStore::choicesOfferEachNonBlankValueOnce() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // Rows written before blanks and repeats were refused, or by other programs.
    QVERIFY(addValues(t, wxfactory,
                      {QStringLiteral("Acme"), QString(), QStringLiteral("甲厂"), QStringLiteral("  "),
                       QStringLiteral("ACME"), QStringLiteral("甲厂"), QStringLiteral("O'Neil 50%")}));
    QVERIFY(addValues(t, stemp, {QStringLiteral("张三")}));
    CodeListStore store(t.services);

    // fillChoices replaces whatever the list held before.
    QStringList items{QStringLiteral("old")};
    CodeListStore::fillChoices(t.services, wxfactory, items);
    items.sort();
    // Empty and whitespace values are left out and repeats that differ only in case are offered
    // once. Either spelling is accepted, hence the lower-cased comparison.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).toLower(), QStringLiteral("acme"));
    QCOMPARE(items.mid(1), (QStringList{QStringLiteral("O'Neil 50%"), QStringLiteral("甲厂")}));

    // A value saved in the list is offered the next time the box is filled.
    QVERIFY(store.open(stemp));
    type(store, store.append(), QStringLiteral("李四"));
    QVERIFY(store.save());
    // Filling the same list again for another kind replaces the previous kind's items.
    CodeListStore::fillChoices(t.services, stemp, items);
    items.sort();
    QCOMPARE(items, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    QVERIFY(t.messages.shown().isEmpty());
}

QTEST_MAIN(TestCodeListStore)
#include "tst_codeliststore.moc"

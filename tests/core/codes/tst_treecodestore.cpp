/*
 * Runs `TreeCodeStore` against a fresh `TestDatabase` in each test. The store writes to
 * `t_treecode`, where each row holds a code, name, path (`F_likecode`) and kind flag, and to
 * `SETs`, whose `F_type` and `F_useDept` hold type and department paths. The helpers write rows
 * with plain SQL and read whole tables back as ordered text, so a test can compare everything
 * before and after one store call. Failures show up as the store's return value together with the
 * message texts the test database records; successful calls must leave those messages empty.
 */
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeStore.h"
#include "db/SortKeys.h"
#include "equipment/EquipmentQuery.h"
#include "support/RefusedWrites.h"
#include "support/SortKeyCheck.h"
#include "support/TestDatabase.h"

#include <QtTest>

// The statements of the code trees: new codes, loading, renames with their path rewrite, deletes.
class TestTreeCodeStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nextCodeFollowsTheGreatestCodeOfTheLevel_data();
    void nextCodeFollowsTheGreatestCodeOfTheLevel();
    void nextCodeRefusesWhatItCannotNumber_data();
    void nextCodeRefusesWhatItCannotNumber();
    void loadReadsOnlyTheKindInCodeOrder();
    void insertStoresTheNameAsTyped();
    void renameMovesOnlyPathsAtOrBelowTheNode_data();
    void renameMovesOnlyPathsAtOrBelowTheNode();
    void renameIsOneTransaction();
    void renameMovesEveryItemTheNodeLists();
    void namesWithThePathSeparatorAreRefused();
    void removeDeletesTheSubtreeOfOneKind();
};

namespace {

// These are the kinds of the two trees sharing `t_treecode`; the expected rows show their flags as
// "type" and "depttype".
const TreeCodeKind types(TreeCodeKind::EquipmentType);
const TreeCodeKind departments(TreeCodeKind::Department);

// Inserts a node directly, bypassing the store. An empty name falls back to the code, and the path
// is stored as given, empty by default.
bool addNode(TestDatabase& t, const QString& flag, const QString& code, const QString& name = {},
             const QString& path = {}) {
    return t.db.execute(
        QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) values(?, ?, ?, ?)"),
        {code, name.isEmpty() ? code : name, path, flag});
}

// Adds an equipment row whose type and department columns hold tree paths, the text that renames
// must rewrite.
bool addEquipment(TestDatabase& t, const QString& code, const QString& type, const QString& dept) {
    return t.db.execute(QStringLiteral("insert into SETs(F_code, F_type, F_useDept) values(?, ?, ?)"),
                        {code, type, dept});
}

// "flag code name path" of every node, in kind and code order.
QStringList nodes(TestDatabase& t) {
    QStringList out;
    // Ordering by flag puts every "depttype" row before the "type" rows, then codes ascend, so
    // expected lists follow that order.
    QSqlQuery q = t.db.run(
        QStringLiteral("select F_flag, F_code, F_name, F_likecode from t_treecode order by F_flag, F_code"));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString());
    return out;
}

// "code type | department" of every equipment row, in code order.
QStringList equipment(TestDatabase& t) {
    QStringList out;
    QSqlQuery q = t.db.run(QStringLiteral("select F_code, F_type, F_useDept from SETs order by F_code"));
    while (q.next())
        out << QStringLiteral("%1 %2 | %3")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

// Two trees whose codes and paths overlap, and two type nodes with the same name and path: renames
// must keep them apart.
bool addOverlappingTrees(TestDatabase& t) {
    // The rows are built to catch false matches. 005 repeats 001's name and path, and the
    // department tree repeats 001 and 001001 with the same text. 003's name holds the LIKE
    // wildcard _, which 004's name would match, and 002's name begins with 001's name. E4 carries
    // 004's path as its type and 003's as its department.
    const QString type = types.flag();
    const QString dept = departments.flag();
    return addNode(t, type, QStringLiteral("001"), QStringLiteral("机床"), QStringLiteral("\\\\机床")) &&
           addNode(t, type, QStringLiteral("001001"), QStringLiteral("车床"),
                   QStringLiteral("\\\\机床\\车床")) &&
           addNode(t, type, QStringLiteral("001001001"), QStringLiteral("数控车床"),
                   QStringLiteral("\\\\机床\\车床\\数控车床")) &&
           addNode(t, type, QStringLiteral("002"), QStringLiteral("机床附件"),
                   QStringLiteral("\\\\机床附件")) &&
           addNode(t, type, QStringLiteral("002001"), QStringLiteral("刀具"),
                   QStringLiteral("\\\\机床附件\\刀具")) &&
           addNode(t, type, QStringLiteral("003"), QStringLiteral("泵_1"), QStringLiteral("\\\\泵_1")) &&
           addNode(t, type, QStringLiteral("004"), QStringLiteral("泵x1"), QStringLiteral("\\\\泵x1")) &&
           addNode(t, type, QStringLiteral("005"), QStringLiteral("机床"), QStringLiteral("\\\\机床")) &&
           addNode(t, type, QStringLiteral("005001"), QStringLiteral("钻床"),
                   QStringLiteral("\\\\机床\\钻床")) &&
           addNode(t, dept, QStringLiteral("001"), QStringLiteral("机床"), QStringLiteral("\\\\机床")) &&
           addNode(t, dept, QStringLiteral("001001"), QStringLiteral("车床"),
                   QStringLiteral("\\\\机床\\车床")) &&
           addEquipment(t, QStringLiteral("E1"), QStringLiteral("\\\\机床"), QStringLiteral("\\\\机床")) &&
           addEquipment(t, QStringLiteral("E2"), QStringLiteral("\\\\机床\\车床\\数控车床"),
                        QStringLiteral("\\\\机床\\车床")) &&
           addEquipment(t, QStringLiteral("E3"), QStringLiteral("\\\\机床附件\\刀具"),
                        QStringLiteral("\\\\机床附件")) &&
           addEquipment(t, QStringLiteral("E4"), QStringLiteral("\\\\泵x1"), QStringLiteral("\\\\泵_1"));
}

} // namespace

void TestTreeCodeStore::nextCodeFollowsTheGreatestCodeOfTheLevel_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");

    const QStringList to004 = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"),
                               QStringLiteral("004")};
    // `which` 2 asks for a child of `code` and 1 for a sibling; with no type rows, the first child
    // of the root is 001.
    QTest::newRow("first level-1 code") << QStringList() << QString() << 2 << QStringLiteral("001");
    // A sibling of 002 follows the greatest code of its length, 004, giving 005 rather than 003.
    QTest::newRow("level-1 sibling") << to004 << QStringLiteral("002") << 1 << QStringLiteral("005");
    QTest::newRow("first child") << to004 << QStringLiteral("004") << 2 << QStringLiteral("004001");
    // 004002001 and 004002002 are a level deeper and do not count; the greatest child is 004002,
    // so the next is 004003.
    QTest::newRow("child after a child with children")
        << (to004 + QStringList{QStringLiteral("004001"), QStringLiteral("004002"),
                                QStringLiteral("004002001"), QStringLiteral("004002002")})
        << QStringLiteral("004") << 2 << QStringLiteral("004003");
    // 004007009 lies below the greatest sibling 004007 and is ignored: 004007 plus one is 004008.
    QTest::newRow("sibling after the greatest, whatever lies below it")
        << (to004 + QStringList{QStringLiteral("004001"), QStringLiteral("004003"), QStringLiteral("004007"),
                                QStringLiteral("004007009")})
        << QStringLiteral("004003") << 1 << QStringLiteral("004008");
    // Numbering continues after 007, leaving 002 to 006 unused.
    QTest::newRow("gaps are not reused") << QStringList{QStringLiteral("001"), QStringLiteral("007")}
                                         << QStringLiteral("001") << 1 << QStringLiteral("008");
    // With no row for 004002, the deeper code still counts through its first six characters, so
    // the next child is 004003.
    QTest::newRow("only a deeper descendant")
        << QStringList{QStringLiteral("004"), QStringLiteral("004002005")} << QStringLiteral("004") << 2
        << QStringLiteral("004003");
    // The parent 009 need not exist as a row; its first child is 009001.
    QTest::newRow("parent row missing")
        << QStringList{QStringLiteral("001")} << QStringLiteral("009") << 2 << QStringLiteral("009001");
}

void TestTreeCodeStore::nextCodeFollowsTheGreatestCodeOfTheLevel() {
    QFETCH(QStringList, codes);
    QFETCH(QString, code);
    QFETCH(int, which);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY(t.isValid());
    for (const QString& c : codes)
        QVERIFY(addNode(t, types.flag(), c));
    // The departments number on their own: their greater codes change nothing for the types.
    for (const QString& c : {QStringLiteral("009"), QStringLiteral("004009"), QStringLiteral("004003009")})
        QVERIFY(addNode(t, departments.flag(), c));

    TreeCodeStore store(t.services);
    QCOMPARE(store.nextCode(code, types, which), expected);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestTreeCodeStore::nextCodeRefusesWhatItCannotNumber_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");

    // 999 is the greatest three-digit code, so nothing follows it. The same text comes whether a
    // sibling of 001 or a child of the root is asked for.
    QTest::newRow("level 1 full") << QStringList{QStringLiteral("001"), QStringLiteral("999")}
                                  << QStringLiteral("001") << 1 << TreeCodeStore::levelFullText();
    QTest::newRow("level 1 full, child of the root")
        << QStringList{QStringLiteral("999")} << QString() << 2 << TreeCodeStore::levelFullText();
    // 004999 leaves no room for another child of 004.
    QTest::newRow("children full") << QStringList{QStringLiteral("004"), QStringLiteral("004999")}
                                   << QStringLiteral("004") << 2 << TreeCodeStore::levelFullText();
    // A code with a non-digit character cannot be incremented; the message names that code.
    QTest::newRow("code not made of digits")
        << QStringList{QStringLiteral("001"), QStringLiteral("00A")} << QStringLiteral("001") << 1
        << TreeCodeStore::foreignCodeText(QStringLiteral("00A"));
}

void TestTreeCodeStore::nextCodeRefusesWhatItCannotNumber() {
    QFETCH(QStringList, codes);
    QFETCH(QString, code);
    QFETCH(int, which);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    for (const QString& c : codes)
        QVERIFY(addNode(t, types.flag(), c));

    TreeCodeStore store(t.services);
    // A refusal returns an empty string and shows exactly one message.
    QCOMPARE(store.nextCode(code, types, which), QString());
    QCOMPARE(t.messages.texts(), QStringList{message});
}

void TestTreeCodeStore::loadReadsOnlyTheKindInCodeOrder() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // Rows go in out of code order. `load` must sort them by code, otherwise 001001 would arrive
    // before its parent 001 and hang under the root.
    for (const QString& c : {QStringLiteral("002"), QStringLiteral("001001"), QStringLiteral("001")})
        QVERIFY(addNode(t, types.flag(), c, QStringLiteral("n") + c, QStringLiteral("p") + c));
    QVERIFY(addNode(t, departments.flag(), QStringLiteral("001"), QStringLiteral("部门")));

    TreeCodeStore store(t.services);
    TreeCodeModel model;
    // The department row with code 001 must not appear among the type nodes.
    QVERIFY(store.load(model, types));
    const QStandardItem* root = model.root();
    QCOMPARE(model.rowCount(), 1);
    // The root text is the kind's title, not a stored row.
    QCOMPARE(root->text(), QStringLiteral("设备类型"));
    QCOMPARE(root->rowCount(), 2);
    QCOMPARE(TreeCodeModel::code(root->child(0)), QStringLiteral("001"));
    QCOMPARE(TreeCodeModel::name(root->child(0)->child(0)), QStringLiteral("n001001"));
    QCOMPARE(TreeCodeModel::path(root->child(0)->child(0)), QStringLiteral("p001001"));
    QCOMPARE(TreeCodeModel::code(root->child(1)), QStringLiteral("002"));

    // Loading the other kind into the same model replaces the tree, with the department title at
    // the root.
    QVERIFY(store.load(model, departments));
    QCOMPARE(model.root()->text(), QStringLiteral("部门机构"));
    QCOMPARE(model.root()->rowCount(), 1);
    QCOMPARE(model.root()->child(0)->text(), QStringLiteral("部门"));
}

void TestTreeCodeStore::insertStoresTheNameAsTyped() {
    TestDatabase t;
    QVERIFY(t.isValid());
    TreeCodeStore store(t.services);
    // Leading and trailing spaces, both quote marks and the LIKE characters % and _ must all come
    // back exactly as written.
    const QString name = QStringLiteral(" O'Neil \"5%_\" ");
    QVERIFY(store.insert({QStringLiteral("001"), name, QStringLiteral("\\\\") + name}, departments));
    QCOMPARE(nodes(t), QStringList{QStringLiteral("depttype 001 %1 \\\\%1").arg(name)});

    // With the connection closed, the insert fails and shows the connection message once.
    t.db.close();
    QVERIFY(
        !store.insert({QStringLiteral("002"), QStringLiteral("x"), QStringLiteral("\\\\x")}, departments));
    QCOMPARE(t.messages.texts(), QStringList{TreeCodeStore::connectionFailedText()});
}

void TestTreeCodeStore::renameMovesOnlyPathsAtOrBelowTheNode_data() {
    QTest::addColumn<bool>("department");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("oldPath");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<QStringList>("expectedNodes");
    QTest::addColumn<QStringList>("expectedEquipment");

    // Renaming type 001 moves its subtree and gives E1 and E2 the new prefix. 002 and E3 share
    // leading characters but not a whole segment; 005 has the same path under another code; the
    // department rows and department columns belong to the other kind. All of these stay
    // unchanged. The ' and % in the new name are stored as typed.
    QTest::newRow("level-1 type; a longer or an equal sibling name untouched")
        << false << QStringLiteral("001") << QStringLiteral("金属'切削%") << QStringLiteral("\\\\机床")
        << QStringLiteral("\\\\金属'切削%")
        << QStringList{QStringLiteral("depttype 001 机床 \\\\机床"),
                       QStringLiteral("depttype 001001 车床 \\\\机床\\车床"),
                       QStringLiteral("type 001 金属'切削% \\\\金属'切削%"),
                       QStringLiteral("type 001001 车床 \\\\金属'切削%\\车床"),
                       QStringLiteral("type 001001001 数控车床 \\\\金属'切削%\\车床\\数控车床"),
                       QStringLiteral("type 002 机床附件 \\\\机床附件"),
                       QStringLiteral("type 002001 刀具 \\\\机床附件\\刀具"),
                       QStringLiteral("type 003 泵_1 \\\\泵_1"),
                       QStringLiteral("type 004 泵x1 \\\\泵x1"),
                       QStringLiteral("type 005 机床 \\\\机床"),
                       QStringLiteral("type 005001 钻床 \\\\机床\\钻床")}
        << QStringList{QStringLiteral("E1 \\\\金属'切削% | \\\\机床"),
                       QStringLiteral("E2 \\\\金属'切削%\\车床\\数控车床 | \\\\机床\\车床"),
                       QStringLiteral("E3 \\\\机床附件\\刀具 | \\\\机床附件"),
                       QStringLiteral("E4 \\\\泵x1 | \\\\泵_1")};
    // Only 001001 and 001001001 move. E2's type path is rewritten in its middle segment, while its
    // department path, the same leading text in another column, stays.
    QTest::newRow("deeper type")
        << false << QStringLiteral("001001") << QStringLiteral("卧式车床") << QStringLiteral("\\\\机床\\车床")
        << QStringLiteral("\\\\机床\\卧式车床")
        << QStringList{QStringLiteral("depttype 001 机床 \\\\机床"),
                       QStringLiteral("depttype 001001 车床 \\\\机床\\车床"),
                       QStringLiteral("type 001 机床 \\\\机床"),
                       QStringLiteral("type 001001 卧式车床 \\\\机床\\卧式车床"),
                       QStringLiteral("type 001001001 数控车床 \\\\机床\\卧式车床\\数控车床"),
                       QStringLiteral("type 002 机床附件 \\\\机床附件"),
                       QStringLiteral("type 002001 刀具 \\\\机床附件\\刀具"),
                       QStringLiteral("type 003 泵_1 \\\\泵_1"),
                       QStringLiteral("type 004 泵x1 \\\\泵x1"),
                       QStringLiteral("type 005 机床 \\\\机床"),
                       QStringLiteral("type 005001 钻床 \\\\机床\\钻床")}
        << QStringList{QStringLiteral("E1 \\\\机床 | \\\\机床"),
                       QStringLiteral("E2 \\\\机床\\卧式车床\\数控车床 | \\\\机床\\车床"),
                       QStringLiteral("E3 \\\\机床附件\\刀具 | \\\\机床附件"),
                       QStringLiteral("E4 \\\\泵x1 | \\\\泵_1")};
    // The old path holds _, which as a LIKE pattern would also match 004's path; 004 and E4 must
    // stay unchanged.
    QTest::newRow("wildcard characters in the old name")
        << false << QStringLiteral("003") << QStringLiteral("泵2") << QStringLiteral("\\\\泵_1")
        << QStringLiteral("\\\\泵2")
        << QStringList{QStringLiteral("depttype 001 机床 \\\\机床"),
                       QStringLiteral("depttype 001001 车床 \\\\机床\\车床"),
                       QStringLiteral("type 001 机床 \\\\机床"),
                       QStringLiteral("type 001001 车床 \\\\机床\\车床"),
                       QStringLiteral("type 001001001 数控车床 \\\\机床\\车床\\数控车床"),
                       QStringLiteral("type 002 机床附件 \\\\机床附件"),
                       QStringLiteral("type 002001 刀具 \\\\机床附件\\刀具"),
                       QStringLiteral("type 003 泵2 \\\\泵2"),
                       QStringLiteral("type 004 泵x1 \\\\泵x1"),
                       QStringLiteral("type 005 机床 \\\\机床"),
                       QStringLiteral("type 005001 钻床 \\\\机床\\钻床")}
        << QStringList{QStringLiteral("E1 \\\\机床 | \\\\机床"),
                       QStringLiteral("E2 \\\\机床\\车床\\数控车床 | \\\\机床\\车床"),
                       QStringLiteral("E3 \\\\机床附件\\刀具 | \\\\机床附件"),
                       QStringLiteral("E4 \\\\泵x1 | \\\\泵_1")};
    // A department rename rewrites the department rows and the `F_useDept` of E1 and E2, while
    // type rows and type paths with the very same text stay.
    QTest::newRow("department")
        << true << QStringLiteral("001") << QStringLiteral("一车间") << QStringLiteral("\\\\机床")
        << QStringLiteral("\\\\一车间")
        << QStringList{QStringLiteral("depttype 001 一车间 \\\\一车间"),
                       QStringLiteral("depttype 001001 车床 \\\\一车间\\车床"),
                       QStringLiteral("type 001 机床 \\\\机床"),
                       QStringLiteral("type 001001 车床 \\\\机床\\车床"),
                       QStringLiteral("type 001001001 数控车床 \\\\机床\\车床\\数控车床"),
                       QStringLiteral("type 002 机床附件 \\\\机床附件"),
                       QStringLiteral("type 002001 刀具 \\\\机床附件\\刀具"),
                       QStringLiteral("type 003 泵_1 \\\\泵_1"),
                       QStringLiteral("type 004 泵x1 \\\\泵x1"),
                       QStringLiteral("type 005 机床 \\\\机床"),
                       QStringLiteral("type 005001 钻床 \\\\机床\\钻床")}
        << QStringList{QStringLiteral("E1 \\\\机床 | \\\\一车间"),
                       QStringLiteral("E2 \\\\机床\\车床\\数控车床 | \\\\一车间\\车床"),
                       QStringLiteral("E3 \\\\机床附件\\刀具 | \\\\机床附件"),
                       QStringLiteral("E4 \\\\泵x1 | \\\\泵_1")};
}

void TestTreeCodeStore::renameMovesOnlyPathsAtOrBelowTheNode() {
    QFETCH(bool, department);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, oldPath);
    QFETCH(QString, newPath);
    QFETCH(QStringList, expectedNodes);
    QFETCH(QStringList, expectedEquipment);
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(addOverlappingTrees(t));

    // Sort keys are filled before the rename so that `staleKeys` can tell whether rename
    // recomputed them for the rows it moved.
    QVERIFY(SortKeys::fillTable(t.db, QStringLiteral("SETs")));

    TreeCodeStore store(t.services);
    QVERIFY(store.rename(code, department ? departments : types, name, oldPath, newPath));
    QCOMPARE(nodes(t), expectedNodes);
    QCOMPARE(equipment(t), expectedEquipment);
    // The moved paths have their new sort keys.
    QCOMPARE(SortKeyCheck::staleKeys(t.db), QStringList());
    QVERIFY(t.messages.shown().isEmpty());
}

void TestTreeCodeStore::renameIsOneTransaction() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(addOverlappingTrees(t));
    const QStringList nodesBefore = nodes(t);
    const QStringList equipmentBefore = equipment(t);
    // The node's own row is written last; make that statement fail.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("refuse"), QStringLiteral("update of F_name"),
                                   QStringLiteral("t_treecode")));

    TreeCodeStore store(t.services);
    QVERIFY(!store.rename(QStringLiteral("001"), types, QStringLiteral("金属切削"),
                          QStringLiteral("\\\\机床"), QStringLiteral("\\\\金属切削")));
    // The failed rename returns false and shows the connection message once, and both tables match
    // their earlier contents.
    QCOMPARE(t.messages.texts(), QStringList{TreeCodeStore::connectionFailedText()});
    QCOMPARE(nodes(t), nodesBefore);
    QCOMPARE(equipment(t), equipmentBefore);
}

void TestTreeCodeStore::renameMovesEveryItemTheNodeLists() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString type = types.flag();
    // Stored text differs in case: the node's path uses CNC, its child's stored path and E1 use
    // cnc, E2 uses Cnc, and E3 only shares leading letters.
    QVERIFY(addNode(t, type, QStringLiteral("001"), QStringLiteral("CNC"), QStringLiteral("\\\\CNC")));
    QVERIFY(addNode(t, type, QStringLiteral("001001"), QStringLiteral("Lathe"),
                    QStringLiteral("\\\\cnc\\Lathe")));
    QVERIFY(addEquipment(t, QStringLiteral("E1"), QStringLiteral("\\\\cnc"), {}));
    QVERIFY(addEquipment(t, QStringLiteral("E2"), QStringLiteral("\\\\Cnc\\lathe\\x"), {}));
    QVERIFY(addEquipment(t, QStringLiteral("E3"), QStringLiteral("\\\\CNCX"), {}));
    QVERIFY(SortKeys::fillTable(t.db, QStringLiteral("SETs")));
    // Counts the rows the equipment list shows for a type path, retired ones included, by wrapping
    // `EquipmentQuery`'s statement in a count.
    const auto listed = [&](const QString& path) {
        EquipmentFilter filter;
        filter.typePath = path;
        filter.includeRetired = true;
        const SqlStatement statement = EquipmentQuery::statement(filter);
        return t.db
            .scalar(QStringLiteral("select count(*) from (%1) as listed").arg(statement.text),
                    statement.params)
            .toInt();
    };
    // The list for CNC already holds E1 and E2, ignoring case and leaving out E3; rename must then
    // move exactly these two.
    QCOMPARE(listed(QStringLiteral("\\\\CNC")), 2);

    TreeCodeStore store(t.services);
    QVERIFY(store.rename(QStringLiteral("001"), types, QStringLiteral("数控"), QStringLiteral("\\\\CNC"),
                         QStringLiteral("\\\\数控")));
    QCOMPARE(listed(QStringLiteral("\\\\数控")), 2);
    // Only the matched prefix is replaced: the rest of E2's path keeps its own case, and E3 is
    // untouched.
    QCOMPARE(equipment(t),
             (QStringList{QStringLiteral("E1 \\\\数控 | "), QStringLiteral("E2 \\\\数控\\lathe\\x | "),
                          QStringLiteral("E3 \\\\CNCX | ")}));
    QCOMPARE(SortKeyCheck::staleKeys(t.db), QStringList());
    // The child's stored path moves too, though spelled in another case, and the child keeps its
    // name.
    QCOMPARE(nodes(t), (QStringList{QStringLiteral("type 001 数控 \\\\数控"),
                                    QStringLiteral("type 001001 Lathe \\\\数控\\Lathe")}));
}

void TestTreeCodeStore::namesWithThePathSeparatorAreRefused() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(addOverlappingTrees(t));
    const QStringList before = nodes(t);
    const QStringList equipmentBefore = equipment(t);
    TreeCodeStore store(t.services);
    // A name holding a backslash would read as two path segments, so both insert and rename refuse
    // it before writing anything, each showing the same message.
    QVERIFY(!store.insert({QStringLiteral("006"), QStringLiteral("车\\床"), QStringLiteral("\\\\车\\床")},
                          types));
    QVERIFY(!store.rename(QStringLiteral("001"), types, QStringLiteral("金属\\切削"),
                          QStringLiteral("\\\\机床"), QStringLiteral("\\\\金属\\切削")));
    QCOMPARE(t.messages.texts(), QStringList(2, QStringLiteral("名称中不能包含“\\”！")));
    QCOMPARE(nodes(t), before);
    QCOMPARE(equipment(t), equipmentBefore);
}

void TestTreeCodeStore::removeDeletesTheSubtreeOfOneKind() {
    TestDatabase t;
    QVERIFY(t.isValid());
    for (const QString& c : {QStringLiteral("003"), QStringLiteral("004"), QStringLiteral("004001"),
                             QStringLiteral("004001001"), QStringLiteral("005")})
        QVERIFY(addNode(t, types.flag(), c, c, QStringLiteral("p")));
    for (const QString& c : {QStringLiteral("004"), QStringLiteral("004001")})
        QVERIFY(addNode(t, departments.flag(), c, c, QStringLiteral("p")));
    QVERIFY(addEquipment(t, QStringLiteral("E1"), QStringLiteral("\\\\004"), QStringLiteral("\\\\004")));

    TreeCodeStore store(t.services);
    // Removes 004, 004001 and 004001001 of the type kind only. The same-coded department rows
    // remain, and so does E1, whose paths name 004.
    QVERIFY(store.removeSubtree(QStringLiteral("004"), types));
    QCOMPARE(nodes(t),
             (QStringList{QStringLiteral("depttype 004 004 p"), QStringLiteral("depttype 004001 004001 p"),
                          QStringLiteral("type 003 003 p"), QStringLiteral("type 005 005 p")}));
    QCOMPARE(equipment(t), QStringList{QStringLiteral("E1 \\\\004 | \\\\004")});

    // An empty code is refused: the call returns false, deletes nothing and shows no message.
    QVERIFY(!store.removeSubtree(QString(), departments));
    QCOMPARE(nodes(t).size(), 4);
    QVERIFY(t.messages.shown().isEmpty());
}

QTEST_GUILESS_MAIN(TestTreeCodeStore)
#include "tst_treecodestore.moc"

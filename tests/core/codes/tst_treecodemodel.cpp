/*
 * Exercises the in-memory code tree. `load` turns a flat list of code rows into one root item and
 * hangs each row by code order and length. Static accessors read each node's code, name, path,
 * level and expand flag back out. Later tests find nodes by code through a recursive `CodeRole`
 * match, then check derived paths, path normalisation, the node pictures with the `dataChanged`
 * they raise, and how `rename` rewrites stored paths. Every test builds its own model, so nothing
 * carries over between tests.
 */
#include "codes/TreeCodeModel.h"
#include "codes/TreeNodeImages.h"

#include <QSignalSpy>
#include <QtTest>

// A code tree in memory: its shape rebuilt from code order and length, node data, computed paths and
// node pictures.
class TestTreeCodeModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadBuildsTheHierarchyFromCodeLengths_data();
    void loadBuildsTheHierarchyFromCodeLengths();
    void loadGivesEveryNodeItsData();
    void nodePathIsMadeFromTheNamesInTheTree();
    void normalisedPathHasNoTripleBackslash_data();
    void normalisedPathHasNoTripleBackslash();
    void imagesFollowLevelChildrenAndSelection();
    void renameRewritesThePathsBelowTheNodeOnly();
};

namespace {

// Builds load rows from bare codes: the name is "n" plus the code and the path is "p" plus the
// code. So "001" gives name "n001" and path "p001", and any node's data can be traced back to its
// code.
QList<TreeCodeRow> rowsOf(const QStringList& codes) {
    QList<TreeCodeRow> rows;
    for (const QString& code : codes)
        rows.append({code, QStringLiteral("n") + code, QStringLiteral("p") + code});
    return rows;
}

// The tree as text: code(children,...).
QString shape(const QStandardItem* node) {
    // Recurses depth first in row order, so sibling order is part of what is compared; a leaf
    // prints its bare code and the root prints "000".
    QString out = TreeCodeModel::code(node);
    if (!node->hasChildren())
        return out;
    QStringList children;
    for (int row = 0; row < node->rowCount(); ++row)
        children << shape(node->child(row));
    return out + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Searches from the root index through every depth and stops at the first exact `CodeRole` hit. It
// returns nullptr when no node carries the code, so callers that dereference the result rely on
// the code having been loaded.
QStandardItem* find(const TreeCodeModel& model, const QString& code) {
    const QModelIndexList found = model.match(model.index(0, 0), TreeCodeModel::CodeRole, code, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : model.itemFromIndex(found.first());
}

// Reads the role through the model's `data()` rather than from the item, so values the model works
// out only when asked are covered as well.
int image(const QStandardItem* node, int role) {
    return node->model()->data(node->index(), role).toInt();
}

} // namespace

void TestTreeCodeModel::loadBuildsTheHierarchyFromCodeLengths_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");

    // An empty load still yields the root, printed as its code "000".
    QTest::newRow("empty kind") << QStringList() << QStringLiteral("000");
    QTest::newRow("in order") << QStringList{QStringLiteral("001"), QStringLiteral("001001"),
                                             QStringLiteral("001001001"), QStringLiteral("001002"),
                                             QStringLiteral("002")}
                              << QStringLiteral("000(001(001001(001001001),001002),002)");
    // 001001001 skips a level yet still hangs under 001, the nearest earlier row with a shorter
    // code.
    QTest::newRow("six longer still a child")
        << QStringList{QStringLiteral("001"), QStringLiteral("001001001"), QStringLiteral("002")}
        << QStringLiteral("000(001(001001001),002)");
    // After the 12-character code, 001002 is shorter, so it climbs past it to 001; 001002001 then
    // hangs under 001002.
    QTest::newRow("shorter row climbs to the nearest shorter code")
        << QStringList{QStringLiteral("001"), QStringLiteral("001001001001"), QStringLiteral("001002"),
                       QStringLiteral("001002001"), QStringLiteral("002")}
        << QStringLiteral("000(001(001001001001,001002(001002001)),002)");
    // With no shorter row before it, 001001 hangs straight under the root, beside 002.
    QTest::newRow("first row deep") << QStringList{QStringLiteral("001001"), QStringLiteral("002")}
                                    << QStringLiteral("000(001001,002)");
}

void TestTreeCodeModel::loadBuildsTheHierarchyFromCodeLengths() {
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    TreeCodeModel model;
    // The first load leaves a 999 node behind. The second load must replace the whole tree, which
    // the single top-level row and the expected shape confirm.
    model.load(QStringLiteral("设备类型"), rowsOf(QStringList{QStringLiteral("999")}));
    model.load(QStringLiteral("设备类型"), rowsOf(codes));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(shape(model.root()), expected);
}

void TestTreeCodeModel::loadGivesEveryNodeItsData() {
    TreeCodeModel model;
    model.load(QStringLiteral("部门机构"),
               {{QStringLiteral("001"), QStringLiteral("总厂"), QStringLiteral("\\\\总厂")},
                {QStringLiteral("001001"), QStringLiteral("一车间"), QStringLiteral("\\\\总厂\\一车间")}});
    const QStandardItem* root = model.root();
    QCOMPARE(root->text(), QStringLiteral("部门机构"));
    // The root has code length 0; its name is the kind title passed to load and its path is only
    // the two leading backslashes.
    QCOMPARE(TreeCodeModel::codeLength(root), 0);
    QCOMPARE(TreeCodeModel::code(root), QStringLiteral("000"));
    QCOMPARE(TreeCodeModel::name(root), QStringLiteral("部门机构"));
    QCOMPARE(TreeCodeModel::path(root), QStringLiteral("\\\\"));
    QVERIFY(!root->data(TreeCodeModel::ExpandRole).toBool());

    const QStandardItem* top = root->child(0);
    QCOMPARE(top->text(), QStringLiteral("总厂"));
    QCOMPARE(TreeCodeModel::codeLength(top), 3);
    // Level-1 nodes start expanded and read-only, while the root and the level-2 node start
    // collapsed.
    QVERIFY(top->data(TreeCodeModel::ExpandRole).toBool());
    QVERIFY(!top->isEditable());

    const QStandardItem* child = top->child(0);
    QCOMPARE(TreeCodeModel::codeLength(child), 6);
    QCOMPARE(TreeCodeModel::code(child), QStringLiteral("001001"));
    QCOMPARE(TreeCodeModel::name(child), QStringLiteral("一车间"));
    QCOMPARE(TreeCodeModel::path(child), QStringLiteral("\\\\总厂\\一车间"));
    QCOMPARE(TreeCodeModel::level(child), 2);
    QVERIFY(!child->data(TreeCodeModel::ExpandRole).toBool());
}

void TestTreeCodeModel::nodePathIsMadeFromTheNamesInTheTree() {
    TreeCodeModel model;
    // The stored paths are stale on purpose: node paths come from the names.
    model.load(QStringLiteral("设备类型"),
               {{QStringLiteral("001"), QStringLiteral("机床"), QStringLiteral("old")},
                {QStringLiteral("001001"), QStringLiteral("车床"), QStringLiteral("old")},
                {QStringLiteral("001001001"), QStringLiteral("数控"), QStringLiteral("old")}});
    const QStandardItem* top = find(model, QStringLiteral("001"));
    const QStandardItem* deep = find(model, QStringLiteral("001001001"));
    // The second argument picks where the path ends: 1 includes the node itself and 2 stops at its
    // parent. So a level-1 node's parent path is the root's bare two backslashes.
    QCOMPARE(TreeCodeModel::nodePath(top, 1), QStringLiteral("\\\\机床"));
    QCOMPARE(TreeCodeModel::nodePath(deep, 1), QStringLiteral("\\\\机床\\车床\\数控"));
    QCOMPARE(TreeCodeModel::nodePath(deep, 2), QStringLiteral("\\\\机床\\车床"));
    QCOMPARE(TreeCodeModel::nodePath(top, 2), QStringLiteral("\\\\"));
}

void TestTreeCodeModel::normalisedPathHasNoTripleBackslash_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("\\\\A\\B") << QStringLiteral("\\\\A\\B");
    // Three backslashes in a row, as when a name begins with one, are cut to two.
    QTest::newRow("name begins with a backslash") << QStringLiteral("\\\\\\A") << QStringLiteral("\\\\A");
    // Six become four, showing that each run of three is cut once rather than collapsed repeatedly
    // down to two.
    QTest::newRow("six in a row") << QStringLiteral("\\\\\\\\\\\\A") << QStringLiteral("\\\\\\\\A");
}

void TestTreeCodeModel::normalisedPathHasNoTripleBackslash() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(TreeCodeModel::normalisedPath(path), expected);
}

void TestTreeCodeModel::imagesFollowLevelChildrenAndSelection() {
    TreeCodeModel model;
    model.load(QStringLiteral("设备类型"),
               rowsOf({QStringLiteral("001"), QStringLiteral("001001"), QStringLiteral("002")}));
    QStandardItem* root = model.root();
    QStandardItem* withChildren = find(model, QStringLiteral("001"));
    QStandardItem* deeper = find(model, QStringLiteral("001001"));
    QStandardItem* leaf = find(model, QStringLiteral("002"));

    const auto images = [](const QStandardItem* node) {
        return QPair<int, int>(image(node, TreeCodeModel::ImageRole),
                               image(node, TreeCodeModel::SelectedImageRole));
    };
    using Images = QPair<int, int>;
    // The root and a node with children show the same picture whether selected or not; the leaves
    // here, at level 1 and level 2, switch to a separate selected picture.
    QCOMPARE(images(root), Images(TreeNodeImages::Root, TreeNodeImages::Root));
    QCOMPARE(images(withChildren), Images(TreeNodeImages::Folder, TreeNodeImages::Folder));
    QCOMPARE(images(deeper), Images(TreeNodeImages::Leaf, TreeNodeImages::SelectedLeaf));
    QCOMPARE(images(leaf), Images(TreeNodeImages::Leaf, TreeNodeImages::SelectedLeaf));

    // A level-1 node's picture changes with its first child and its last one; views are told.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Besides the picture change, the last `dataChanged` must start at the leaf's own index, not
    // at the new child.
    QStandardItem* added =
        model.addChild(leaf, {QStringLiteral("002001"), QStringLiteral("x"), QStringLiteral("p")});
    QCOMPARE(images(leaf), Images(TreeNodeImages::Folder, TreeNodeImages::Folder));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).value<QModelIndex>(), leaf->index());
    // Removing the only child turns the node back into a leaf.
    model.removeNode(added);
    QCOMPARE(images(leaf), Images(TreeNodeImages::Leaf, TreeNodeImages::SelectedLeaf));

    // `Qt::DecorationRole` yields one `QIcon` carrying both pictures: `Normal` mode holds the
    // plain one and `Selected` mode the selected one, each compared at 16 pixels.
    const QIcon icon = model.data(leaf->index(), Qt::DecorationRole).value<QIcon>();
    QCOMPARE(icon.pixmap(16, QIcon::Normal).toImage(),
             TreeNodeImages::pixmap(TreeNodeImages::Leaf, 16).toImage());
    QCOMPARE(icon.pixmap(16, QIcon::Selected).toImage(),
             TreeNodeImages::pixmap(TreeNodeImages::SelectedLeaf, 16).toImage());
    // The two leaf pictures must differ, otherwise the mode checks above would pass even for an
    // icon that ignored the mode.
    QVERIFY(TreeNodeImages::pixmap(TreeNodeImages::Leaf, 16).toImage() !=
            TreeNodeImages::pixmap(TreeNodeImages::SelectedLeaf, 16).toImage());
}

void TestTreeCodeModel::renameRewritesThePathsBelowTheNodeOnly() {
    TreeCodeModel model;
    model.load(QStringLiteral("设备类型"),
               {{QStringLiteral("001"), QStringLiteral("机床"), QStringLiteral("\\\\机床")},
                {QStringLiteral("001001"), QStringLiteral("车床"), QStringLiteral("\\\\机床\\车床")},
                {QStringLiteral("001002"), QStringLiteral("机床附件"), QStringLiteral("\\\\机床附件")},
                {QStringLiteral("002"), QStringLiteral("机床附件"), QStringLiteral("\\\\机床附件")}});
    QStandardItem* top = find(model, QStringLiteral("001"));
    // `rename` takes the new name plus the node's old and new path; the stored paths beneath it
    // are rewritten by swapping the old prefix for the new one.
    model.rename(top, QStringLiteral("设备"), QStringLiteral("\\\\机床"), QStringLiteral("\\\\设备"));
    QCOMPARE(top->text(), QStringLiteral("设备"));
    QCOMPARE(TreeCodeModel::name(top), QStringLiteral("设备"));
    QCOMPARE(TreeCodeModel::path(top), QStringLiteral("\\\\设备"));
    QCOMPARE(TreeCodeModel::path(find(model, QStringLiteral("001001"))), QStringLiteral("\\\\设备\\车床"));
    // 001002 sits under the renamed node, yet its stored path only shares leading characters with
    // the old path, not a whole segment, so it stays. 002's identical path, outside the subtree,
    // stays too.
    QCOMPARE(TreeCodeModel::path(find(model, QStringLiteral("001002"))), QStringLiteral("\\\\机床附件"));
    QCOMPARE(TreeCodeModel::path(find(model, QStringLiteral("002"))), QStringLiteral("\\\\机床附件"));
}

QTEST_MAIN(TestTreeCodeModel)
#include "tst_treecodemodel.moc"

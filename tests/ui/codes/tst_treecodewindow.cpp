/*
 * Drives TreeCodeWindow and EnterCaptionDialog through their public slots, key presses, double
 * clicks and modal loops, against a ProgramFixture database seeded with an equipment-type tree, a
 * department tree and two SETs rows that point at paths in both. Each test builds a fresh Fixture,
 * checks ready, creates a window, installs the scripted caption asker with prepare, and calls
 * setMode before it selects nodes or runs commands. Results are read back both from t_treecode and
 * SETs through SQL and from the window's TreeCodeModel. Modal calls such as chooseCode,
 * enterCaption and maintain block, so the actions meant to run inside them are queued with
 * QTimer::singleShot(0) and fire in the dialog's own event loop.
 */
#include "app/DataModule.h"
#include "codes/EnterCaptionDialog.h"
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeStore.h"
#include "codes/TreeCodeView.h"
#include "codes/TreeCodeWindow.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The code window driven as its buttons, keys and double clicks drive it, with the caption dialog
// scripted and the database read back; and the caption dialog itself.
class TestTreeCodeWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setModeCaptionsAndLoadsTheKind_data();
    void setModeCaptionsAndLoadsTheKind();
    void commandCaptionsMenuAndHint();
    void addStoresAndShowsTheNewNode_data();
    void addStoresAndShowsTheNewNode();
    void addIsRefusedOrCancelled();
    void renameRewritesPathsInDatabaseAndTree();
    void renameThatOnlyChangesLetterCaseDoesNothing();
    void deleteAsksAndRemovesTheSubtreeOfItsKind();
    void keysRunTheCommands();
    void chooseReturnsTheSelectedPath();
    void chooseRefusesTheRootAndCancelReturnsTheCurrentPath();
    void doubleClickAndEnter();
    void maintainOpensTheWindowModally();
    void captionDialogRefusesBlanks();
    void captionDialogPickChoosesByCaption_data();
    void captionDialogPickChoosesByCaption();
    void grabWindows();
};

namespace {

// F_flag value that marks equipment-type rows in t_treecode.
const QString type = QStringLiteral("type");
// F_flag value that marks department rows; the same codes can exist under both flags.
const QString dept = QStringLiteral("depttype");
using Mode = TreeCodeWindow::Mode;
// Kind passed to setMode; the tests expect its caption to become the window title and the root
// text.
const TreeCodeKind typeTree(TreeCodeKind::EquipmentType);
const TreeCodeKind departmentTree(TreeCodeKind::Department);

// Seeds the program database once per test and gives SQL readers, so every check can look at the
// stored rows as well as the tree.
struct Fixture : ProgramFixture {
    QStringList asked;   // "title | preset" of every caption question
    QStringList answers; // the names typed, in order; cancelled when none is left
    bool ready = false;

    // ready stays false if the database is not valid or any seed insert fails; seed stops at the
    // first failed insert.
    Fixture() { ready = isValid() && seed(); }

    // Inserts one row; codes grow by three digits per level (001, 001001, 001001001), and the path
    // is two backslashes followed by the names joined by single backslashes.
    bool node(const QString& flag, const QString& code, const QString& name, const QString& path) {
        return data.db().execute(
            QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) values(?, ?, ?, ?)"),
            {code, name, path, flag});
    }
    // Type level one gets 001, 002 and 003, with 001 three levels deep; departments get 001 and
    // 001001. E1 and E2 point F_type and F_useDept at seeded paths, so renames and deletes can be
    // checked against SETs.
    bool seed() {
        return node(type, QStringLiteral("001"), QStringLiteral("机床"), QStringLiteral("\\\\机床")) &&
               node(type, QStringLiteral("001001"), QStringLiteral("车床"),
                    QStringLiteral("\\\\机床\\车床")) &&
               node(type, QStringLiteral("001001001"), QStringLiteral("数控车床"),
                    QStringLiteral("\\\\机床\\车床\\数控车床")) &&
               node(type, QStringLiteral("001002"), QStringLiteral("铣床"),
                    QStringLiteral("\\\\机床\\铣床")) &&
               node(type, QStringLiteral("002"), QStringLiteral("机床附件"),
                    QStringLiteral("\\\\机床附件")) &&
               node(type, QStringLiteral("002001"), QStringLiteral("刀具"),
                    QStringLiteral("\\\\机床附件\\刀具")) &&
               node(type, QStringLiteral("003"), QStringLiteral("Pumps"), QStringLiteral("\\\\Pumps")) &&
               node(dept, QStringLiteral("001"), QStringLiteral("总厂"), QStringLiteral("\\\\总厂")) &&
               node(dept, QStringLiteral("001001"), QStringLiteral("一车间"),
                    QStringLiteral("\\\\总厂\\一车间")) &&
               data.db().execute(
                   QStringLiteral("insert into SETs(F_code, F_type, F_useDept) values(?, ?, ?), "
                                  "(?, ?, ?)"),
                   {QStringLiteral("E1"), QStringLiteral("\\\\机床\\车床\\数控车床"),
                    QStringLiteral("\\\\总厂\\一车间"), QStringLiteral("E2"),
                    QStringLiteral("\\\\机床附件\\刀具"), QStringLiteral("\\\\总厂")});
    }

    // Replaces the interactive caption question: each call records "title | preset" and pops the
    // next queued answer, and an empty queue returns an empty QString, which the window treats as
    // a cancel.
    void prepare(TreeCodeWindow& window) {
        window.setCaptionAsker([this](const QString& title, const QString& preset) {
            asked << title + QStringLiteral(" | ") + preset;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }

    // "name path" of the node with that code, or empty.
    QString stored(const QString& flag, const QString& code) {
        // Only the first matching row is read, so a missing node gives an empty string.
        QSqlQuery q = data.db().run(
            QStringLiteral("select F_name, F_likecode from t_treecode where F_flag = ? and F_code = ?"),
            {flag, code});
        return q.next() ? q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() : QString();
    }
    // Sorted by code so two snapshots of one kind can be compared directly.
    QStringList codes(const QString& flag) {
        QStringList out;
        QSqlQuery q = data.db().run(
            QStringLiteral("select F_code from t_treecode where F_flag = ? order by F_code"), {flag});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Gives "type path | department path" for one SETs row, or empty if the row is missing.
    QString equipment(const QString& code) {
        QSqlQuery q =
            data.db().run(QStringLiteral("select F_type, F_useDept from SETs where F_code = ?"), {code});
        return q.next() ? q.value(0).toString() + QStringLiteral(" | ") + q.value(1).toString() : QString();
    }
};

// match starts at the first top-level index and, with MatchRecursive and at most one hit, returns
// the first node anywhere in the tree whose CodeRole equals the code exactly; the root answers to
// "000".
QStandardItem* nodeWithCode(TreeCodeWindow& window, const QString& code) {
    const TreeCodeModel& model = window.tree()->codes();
    const QModelIndexList found = model.match(model.index(0, 0), TreeCodeModel::CodeRole, code, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : model.itemFromIndex(found.first());
}

// Goes through window.selectNode so the window's own selection handling runs; returns false when
// the code is not in the tree, so QVERIFY fails instead of a null being used.
bool select(TreeCodeWindow& window, const QString& code) {
    QStandardItem* node = nodeWithCode(window, code);
    if (node)
        window.selectNode(node);
    return node;
}

} // namespace

// Each row pairs a mode and kind with the expected title and the level-one names in code order,
// e.g. 001, 002, 003 for types.
void TestTreeCodeWindow::setModeCaptionsAndLoadsTheKind_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("departments");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("levelOne");

    const QStringList types{QStringLiteral("机床"), QStringLiteral("机床附件"), QStringLiteral("Pumps")};
    const QStringList departments{QStringLiteral("总厂")};
    QTest::newRow("maintain types") << Mode::Maintain << false << QStringLiteral("设备类型") << types;
    QTest::newRow("choose a type") << Mode::Choose << false << QStringLiteral("设备类型") << types;
    QTest::newRow("maintain departments")
        << Mode::Maintain << true << QStringLiteral("部门机构") << departments;
    QTest::newRow("choose a department") << Mode::Choose << true << QStringLiteral("部门机构") << departments;
}

// After setMode the root must carry the kind's caption, be selected and expanded, and each
// level-one node must be expanded while deeper ones stay collapsed.
void TestTreeCodeWindow::setModeCaptionsAndLoadsTheKind() {
    QFETCH(Mode, mode);
    QFETCH(bool, departments);
    QFETCH(QString, caption);
    QFETCH(QStringList, levelOne);
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    window.setMode(mode, departments ? departmentTree : typeTree);
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.mode(), mode);
    QCOMPARE(window.isChooseMode(), mode == Mode::Choose);
    // The choice panel stays hidden in both modes until chooseCode runs.
    QVERIFY(!window.isChoicePanelVisible());

    const QStandardItem* root = window.tree()->codes().root();
    QCOMPARE(root->text(), caption);
    QCOMPARE(window.selectedNode(), root);
    QVERIFY(window.tree()->isExpanded(root->index()));
    QStringList shown;
    for (int row = 0; row < root->rowCount(); ++row) {
        shown << root->child(row)->text();
        QVERIFY(window.tree()->isExpanded(root->child(row)->index()));
    }
    QCOMPARE(shown, levelOne);
    // 001001 has a child, so its collapsed state is a real check, not an empty node.
    QVERIFY(!window.tree()->isExpanded(nodeWithCode(window, QStringLiteral("001001"))->index()));
}

// Checks the command captions, the hint, and that the tree's right-click menu holds exactly these
// actions in order, with a separator before delete.
void TestTreeCodeWindow::commandCaptionsMenuAndHint() {
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    QCOMPARE(window.addSiblingAction()->text(), QStringLiteral("添加同类(&A)"));
    QCOMPARE(window.addChildAction()->text(), QStringLiteral("添加子类(&C)"));
    QCOMPARE(window.renameAction()->text(), QStringLiteral("修    改"));
    QCOMPARE(window.deleteAction()->text(), QStringLiteral("删除(包含子类)"));
    QCOMPARE(window.hintText(),
             QStringLiteral("    增加节点，需先选中左边框里的节点成灰色，然后才能选择增加同级节点或子节点"));

    // ActionsContextMenu makes the right-click menu show the tree's own actions list, which is
    // checked below.
    QCOMPARE(window.tree()->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> menu = window.tree()->actions();
    QCOMPARE(menu.size(), 5);
    QCOMPARE(menu.at(0), window.addSiblingAction());
    QCOMPARE(menu.at(1), window.addChildAction());
    QCOMPARE(menu.at(2), window.renameAction());
    QVERIFY(menu.at(3)->isSeparator());
    QCOMPARE(menu.at(4), window.deleteAction());
    // With no edit triggers, names can change only through rename, which updates the database.
    QCOMPARE(window.tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The new code is the parent's code plus the next free three-digit suffix. Sibling of 001 among
// 001 to 003 gives 004; sibling of 001001 among 001001 and 001002 gives 001003; child of 001001,
// next to 001001001, gives 001001002; in an emptied kind the first child of the root gives 001.
void TestTreeCodeWindow::addStoresAndShowsTheNewNode_data() {
    QTest::addColumn<bool>("departments");
    QTest::addColumn<bool>("emptyKind");
    // Parent, like selected, is the code of a node, and "000" names the root.
    QTest::addColumn<QString>("selected"); // code; "000" for the root
    QTest::addColumn<bool>("child");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");

    // Title is "添加", the selected node's code and text, then the word for sibling or child; for
    // the root the text is the kind caption.
    QTest::newRow("child of the root")
        << false << false << QStringLiteral("000") << true << QStringLiteral("泵")
        << QStringLiteral("添加 000 设备类型 子类") << QStringLiteral("004") << QStringLiteral("\\\\泵")
        << QStringLiteral("000");
    QTest::newRow("sibling of a level-1 node")
        << false << false << QStringLiteral("001") << false << QStringLiteral("泵")
        << QStringLiteral("添加 001 机床 同类") << QStringLiteral("004") << QStringLiteral("\\\\泵")
        << QStringLiteral("000");
    QTest::newRow("sibling of a deeper node")
        << false << false << QStringLiteral("001001") << false << QStringLiteral("磨床")
        << QStringLiteral("添加 001001 车床 同类") << QStringLiteral("001003")
        << QStringLiteral("\\\\机床\\磨床") << QStringLiteral("001");
    QTest::newRow("child of a deeper node")
        << false << false << QStringLiteral("001001") << true << QStringLiteral("立式车床")
        << QStringLiteral("添加 001001 车床 子类") << QStringLiteral("001001002")
        << QStringLiteral("\\\\机床\\车床\\立式车床") << QStringLiteral("001001");
    QTest::newRow("first department")
        << true << true << QStringLiteral("000") << true << QStringLiteral("总厂")
        << QStringLiteral("添加 000 部门机构 子类") << QStringLiteral("001") << QStringLiteral("\\\\总厂")
        << QStringLiteral("000");
    QTest::newRow("sibling in a new kind is three digits")
        << true << false << QStringLiteral("001") << false << QStringLiteral("分厂")
        << QStringLiteral("添加 001 总厂 同类") << QStringLiteral("002") << QStringLiteral("\\\\分厂")
        << QStringLiteral("000");
    // The name keeps its quote and percent sign both in the stored row and in the path.
    QTest::newRow("quote and percent kept")
        << true << false << QStringLiteral("001") << true << QStringLiteral("O'Neil 50%")
        << QStringLiteral("添加 001 总厂 子类") << QStringLiteral("001002")
        << QStringLiteral("\\\\总厂\\O'Neil 50%") << QStringLiteral("001");
}

// Selects a node, queues one name, runs add or addChild, then checks the question, the stored row
// and the new tree node.
void TestTreeCodeWindow::addStoresAndShowsTheNewNode() {
    QFETCH(bool, departments);
    QFETCH(bool, emptyKind);
    QFETCH(QString, selected);
    QFETCH(bool, child);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, code);
    QFETCH(QString, path);
    QFETCH(QString, parent);
    Fixture f;
    QVERIFY(f.ready);
    const QString flag = departments ? dept : type;
    // Removes every row of that flag before the window loads, so the window starts with an empty
    // kind.
    if (emptyKind)
        QVERIFY(f.data.db().execute(QStringLiteral("delete from t_treecode where F_flag = ?"), {flag}));
    TreeCodeWindow window(f.data);
    f.prepare(window);
    window.setMode(Mode::Maintain, departments ? departmentTree : typeTree);
    QVERIFY(select(window, selected));
    f.answers << name;

    if (child)
        window.addChild();
    else
        window.add();
    // Exactly one question is asked, and an add always starts from an empty preset.
    QCOMPARE(f.asked, QStringList{title + QStringLiteral(" | ")});
    QCOMPARE(f.stored(flag, code), name + QLatin1Char(' ') + path);
    // A successful add shows no message.
    QVERIFY(f.messages.shown().isEmpty());

    const QStandardItem* added = nodeWithCode(window, code);
    QVERIFY(added);
    QCOMPARE(TreeCodeModel::code(added->parent()), parent);
    // The new node is appended as the last child of its parent.
    QCOMPARE(added->row(), added->parent()->rowCount() - 1);
    QCOMPARE(added->text(), name);
    QCOMPARE(TreeCodeModel::path(added), path);
    // The node's code length matches the stored code, e.g. 9 for 001001002.
    QCOMPARE(TreeCodeModel::codeLength(added), code.size());
}

void TestTreeCodeWindow::addIsRefusedOrCancelled() {
    Fixture f;
    QVERIFY(f.ready);
    // With 999 at level one no three-digit suffix is left, so the next child of the root is
    // refused.
    QVERIFY(f.node(type, QStringLiteral("999"), QStringLiteral("其他"), QStringLiteral("\\\\其他")));
    TreeCodeWindow window(f.data);
    f.prepare(window);
    window.setMode(Mode::Maintain, typeTree);
    const QStringList before = f.codes(type);

    // setMode leaves the root selected, and the root cannot get a sibling.
    window.add();
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("不能增加根节点的同类节点，该节点只能增加子节点！")});
    f.messages.clear();

    // The full level is reported before any caption is asked.
    window.addChild();
    QCOMPARE(f.messages.texts(), QStringList{TreeCodeStore::levelFullText()});
    QVERIFY(f.asked.isEmpty());
    f.messages.clear();

    // 002 has one child, 002001, and no answer is queued, so the question is cancelled and neither
    // database nor tree change.
    QVERIFY(select(window, QStringLiteral("002")));
    window.addChild();
    QCOMPARE(f.asked.size(), 1);
    QVERIFY(f.messages.shown().isEmpty());
    QCOMPARE(f.codes(type), before);
    QCOMPARE(nodeWithCode(window, QStringLiteral("002"))->rowCount(), 1);

    // The path separator cannot be part of a name.
    f.answers << QStringLiteral("\\O'Neil");
    // The name is asked first and refused after, and nothing is stored.
    window.addChild();
    QCOMPARE(f.messages.texts(), QStringList{TreeCodeStore::nameRefusedText()});
    QCOMPARE(f.codes(type), before);
    QCOMPARE(nodeWithCode(window, QStringLiteral("002"))->rowCount(), 1);
}

// Renaming rewrites the node's name and path, the paths of its descendants, the matching SETs
// column, and the same paths in the tree.
void TestTreeCodeWindow::renameRewritesPathsInDatabaseAndTree() {
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    f.prepare(window);
    window.setMode(Mode::Maintain, typeTree);

    // The root is selected after setMode, and renaming it is refused without a question.
    window.rename();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("根节点名称不能被修改！")});
    QVERIFY(f.asked.isEmpty());
    f.messages.clear();

    QVERIFY(select(window, QStringLiteral("001")));
    f.answers << QStringLiteral("金属切削");
    window.rename();
    // For rename the preset is the current name, and the title ends with the child word as for
    // addChild.
    QCOMPARE(f.asked, QStringList{QStringLiteral("修改类别 001 机床 子类 | 机床")});
    QCOMPARE(f.stored(type, QStringLiteral("001")), QStringLiteral("金属切削 \\\\金属切削"));
    QCOMPARE(f.stored(type, QStringLiteral("001001001")),
             QStringLiteral("数控车床 \\\\金属切削\\车床\\数控车床"));
    // 002's name also starts with the renamed text, yet its path stays: only whole path segments
    // under 001 are rewritten.
    QCOMPARE(f.stored(type, QStringLiteral("002")), QStringLiteral("机床附件 \\\\机床附件"));
    QCOMPARE(f.equipment(QStringLiteral("E1")),
             QStringLiteral("\\\\金属切削\\车床\\数控车床 | \\\\总厂\\一车间"));
    QCOMPARE(f.equipment(QStringLiteral("E2")), QStringLiteral("\\\\机床附件\\刀具 | \\\\总厂"));
    QCOMPARE(nodeWithCode(window, QStringLiteral("001"))->text(), QStringLiteral("金属切削"));
    QCOMPARE(TreeCodeModel::path(nodeWithCode(window, QStringLiteral("001001001"))),
             QStringLiteral("\\\\金属切削\\车床\\数控车床"));
    QCOMPARE(TreeCodeModel::path(nodeWithCode(window, QStringLiteral("002"))),
             QStringLiteral("\\\\机床附件"));

    // A deeper node's new path follows its parent's new name.
    QVERIFY(select(window, QStringLiteral("001001")));
    f.answers << QStringLiteral("卧式车床");
    window.rename();
    QCOMPARE(f.asked.last(), QStringLiteral("修改类别 001001 车床 子类 | 车床"));
    QCOMPARE(f.stored(type, QStringLiteral("001001")), QStringLiteral("卧式车床 \\\\金属切削\\卧式车床"));
    QCOMPARE(f.equipment(QStringLiteral("E1")),
             QStringLiteral("\\\\金属切削\\卧式车床\\数控车床 | \\\\总厂\\一车间"));
    QCOMPARE(TreeCodeModel::path(nodeWithCode(window, QStringLiteral("001001001"))),
             QStringLiteral("\\\\金属切削\\卧式车床\\数控车床"));

    // Departments: the department column moves, the types stay.
    window.setMode(Mode::Maintain, departmentTree);
    QVERIFY(select(window, QStringLiteral("001")));
    f.answers << QStringLiteral("总公司");
    window.rename();
    QCOMPARE(f.stored(dept, QStringLiteral("001001")), QStringLiteral("一车间 \\\\总公司\\一车间"));
    QCOMPARE(f.stored(type, QStringLiteral("001")), QStringLiteral("金属切削 \\\\金属切削"));
    QCOMPARE(f.equipment(QStringLiteral("E1")),
             QStringLiteral("\\\\金属切削\\卧式车床\\数控车床 | \\\\总公司\\一车间"));
    QVERIFY(f.messages.shown().isEmpty());
}

// "PUMPS" differs from "Pumps" only in letter case, so the rename leaves both row and tree
// unchanged.
void TestTreeCodeWindow::renameThatOnlyChangesLetterCaseDoesNothing() {
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    f.prepare(window);
    window.setMode(Mode::Maintain, typeTree);
    QVERIFY(select(window, QStringLiteral("003")));
    // The empty second answer is for the second rename, where it acts as a cancel.
    f.answers << QStringLiteral("PUMPS") << QString();
    window.rename();
    QCOMPARE(f.stored(type, QStringLiteral("003")), QStringLiteral("Pumps \\\\Pumps"));
    QCOMPARE(nodeWithCode(window, QStringLiteral("003"))->text(), QStringLiteral("Pumps"));

    // Cancelling the question changes nothing either.
    window.rename();
    // Two questions for two renames shows that the case-only answer did not cause a second
    // question.
    QCOMPARE(f.asked.size(), 2);
    QCOMPARE(f.stored(type, QStringLiteral("003")), QStringLiteral("Pumps \\\\Pumps"));
    QVERIFY(f.messages.shown().isEmpty());
}

// Delete is refused on the root, kept when the answer is No, and on Yes removes the node, its
// subtree and only rows of the same flag.
void TestTreeCodeWindow::deleteAsksAndRemovesTheSubtreeOfItsKind() {
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    f.prepare(window);
    window.setMode(Mode::Maintain, typeTree);

    window.remove();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("根节点不能被删除！")});
    // The root still has its three level-one children.
    QCOMPARE(window.tree()->codes().root()->rowCount(), 3);
    f.messages.clear();

    QVERIFY(select(window, QStringLiteral("002001")));
    // The scripted messages reply No to the confirmation that follows.
    f.messages.answer(Messages::No);
    window.remove();
    QCOMPARE(f.messages.shown().size(), 1);
    // The confirmation joins the node's code and name, e.g. "002001刀具".
    QCOMPARE(f.messages.shown().first().text, QStringLiteral("真的要删除当前节点 “002001刀具” 吗？"));
    QCOMPARE(f.messages.shown().first().kind, Messages::Question);
    QVERIFY(nodeWithCode(window, QStringLiteral("002001")));
    QVERIFY(f.codes(type).contains(QStringLiteral("002001")));
    f.messages.clear();

    QVERIFY(select(window, QStringLiteral("001")));
    f.messages.answer(Messages::Yes);
    window.remove();
    // A node with children gets a question about deleting the whole subtree, answered Yes here.
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("此节点包含有子节点，真的要删除所有的子节点吗？")});
    QCOMPARE(f.codes(type),
             (QStringList{QStringLiteral("002"), QStringLiteral("002001"), QStringLiteral("003")}));
    // Department rows with the same codes 001 and 001001 survive, since only the type flag is
    // deleted.
    QCOMPARE(f.codes(dept), (QStringList{QStringLiteral("001"), QStringLiteral("001001")}));
    // SETs rows are left as they were, even when they point at a deleted path.
    QCOMPARE(f.equipment(QStringLiteral("E1")),
             QStringLiteral("\\\\机床\\车床\\数控车床 | \\\\总厂\\一车间"));
    QVERIFY(!nodeWithCode(window, QStringLiteral("001")));
    QVERIFY(!nodeWithCode(window, QStringLiteral("001001001")));
    QCOMPARE(window.tree()->codes().root()->rowCount(), 2);
}

// Ctrl+S runs rename, Delete runs remove and Escape rejects the window; the window must be shown
// and active so the key clicks reach the tree.
void TestTreeCodeWindow::keysRunTheCommands() {
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    f.prepare(window);
    window.setMode(Mode::Maintain, typeTree);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(select(window, QStringLiteral("003")));

    QTest::keyClick(window.tree(), Qt::Key_S, Qt::ControlModifier);
    // No answer is queued, so the rename is cancelled after the question.
    QCOMPARE(f.asked, QStringList{QStringLiteral("修改类别 003 Pumps 子类 | Pumps")});

    f.messages.answer(Messages::No);
    QTest::keyClick(window.tree(), Qt::Key_Delete);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("真的要删除当前节点 “003Pumps” 吗？")});
    QVERIFY(nodeWithCode(window, QStringLiteral("003")));

    QTest::keyClick(window.tree(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    // Escape closes the dialog with the Rejected result.
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void TestTreeCodeWindow::chooseReturnsTheSelectedPath() {
    Fixture f;
    QVERIFY(f.ready);
    // A second node with the same path: the last one stays selected.
    QVERIFY(f.node(type, QStringLiteral("004"), QStringLiteral("车床"), QStringLiteral("\\\\机床\\车床")));
    // A child makes 004 expandable, so the expansion check below means something.
    QVERIFY(f.node(type, QStringLiteral("004001"), QStringLiteral("x"), QStringLiteral("\\\\机床\\车床\\x")));
    TreeCodeWindow window(f.data);
    window.setMode(Mode::Choose, typeTree);

    QString preselected;
    bool bothExpanded = false;
    bool panelShown = false;
    bool treeFocused = false;
    // Runs once chooseCode has started its modal loop: it records the state shown to the user,
    // then selects 002001 and accepts.
    QTimer::singleShot(0, &window, [&] {
        panelShown = window.isChoicePanelVisible();
        treeFocused = window.focusWidget() == window.tree();
        preselected = TreeCodeModel::code(window.selectedNode());
        bothExpanded = window.tree()->isExpanded(nodeWithCode(window, QStringLiteral("001001"))->index()) &&
                       window.tree()->isExpanded(nodeWithCode(window, QStringLiteral("004"))->index());
        select(window, QStringLiteral("002001"));
        window.accept();
    });
    // chooseCode preselects the node matching the given path and returns the path of the node
    // selected when the dialog is accepted.
    QCOMPARE(window.chooseCode(QStringLiteral("\\\\机床\\车床")), QStringLiteral("\\\\机床附件\\刀具"));
    QVERIFY(panelShown);
    QVERIFY(treeFocused);
    QCOMPARE(preselected, QStringLiteral("004"));
    QVERIFY(bothExpanded);
    QVERIFY(f.messages.shown().isEmpty());
}

// Accepting with the root selected shows a refusal and keeps the dialog open; rejecting returns
// the path that was passed in, even one that is not in the tree.
void TestTreeCodeWindow::chooseRefusesTheRootAndCancelReturnsTheCurrentPath() {
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    window.setMode(Mode::Choose, departmentTree);
    bool stayedOpen = false;
    QTimer::singleShot(0, &window, [&] {
        // The root is selected directly, since select can look up only codes.
        window.selectNode(window.tree()->codes().root());
        window.accept();
        stayedOpen = window.isVisible();
        select(window, QStringLiteral("001001"));
        window.reject();
    });
    QCOMPARE(window.chooseCode(QStringLiteral("\\\\不存在")), QStringLiteral("\\\\不存在"));
    QVERIFY(stayedOpen);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("不能选择根节点！")});
}

// In Maintain mode a double click on the root is refused and double click or Return on a node
// leaves the window open; in Choose mode either one accepts with that node's path.
void TestTreeCodeWindow::doubleClickAndEnter() {
    Fixture f;
    QVERIFY(f.ready);
    {
        TreeCodeWindow window(f.data);
        window.setMode(Mode::Maintain, departmentTree);
        window.show();
        window.nodeDoubleClicked(window.tree()->codes().root());
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("不能选择根节点！")});
        window.nodeDoubleClicked(nodeWithCode(window, QStringLiteral("001")));
        QTest::keyClick(window.tree(), Qt::Key_Return);
        QVERIFY(window.isVisible());
    }
    {
        TreeCodeWindow window(f.data);
        window.setMode(Mode::Choose, departmentTree);
        QTimer::singleShot(0, &window,
                           [&] { window.nodeDoubleClicked(nodeWithCode(window, QStringLiteral("001001"))); });
        QCOMPARE(window.chooseCode(QString()), QStringLiteral("\\\\总厂\\一车间"));
    }
    {
        TreeCodeWindow window(f.data);
        window.setMode(Mode::Choose, departmentTree);
        QTimer::singleShot(0, &window, [&] {
            select(window, QStringLiteral("001"));
            QTest::keyClick(window.tree(), Qt::Key_Return);
        });
        QCOMPARE(window.chooseCode(QString()), QStringLiteral("\\\\总厂"));
    }
    // Across all three windows only the root double click showed a message.
    QCOMPARE(f.messages.shown().size(), 1);
}

// maintain builds its own window and runs it modally; the timer finds it as the active modal
// widget, records its title and mode, and rejects it.
void TestTreeCodeWindow::maintainOpensTheWindowModally() {
    Fixture f;
    QVERIFY(f.ready);
    QString title;
    // Starts as Choose so the check below proves the window was set to Maintain; if no modal
    // window is found, the title stays empty and the test fails.
    Mode mode = Mode::Choose;
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<TreeCodeWindow*>(QApplication::activeModalWidget())) {
            title = window->windowTitle();
            mode = window->mode();
            window->reject();
        }
    });
    TreeCodeWindow::maintain(f.data, departmentTree, nullptr);
    QCOMPARE(title, QStringLiteral("部门机构"));
    QCOMPARE(mode, Mode::Maintain);
}

// A text of only whitespace is refused with an information message and the dialog stays open;
// other text is accepted and returned as typed, spaces included.
void TestTreeCodeWindow::captionDialogRefusesBlanks() {
    Fixture f;
    QVERIFY(f.ready);
    EnterCaptionDialog dialog(f.data);
    QVERIFY(!dialog.isPickVisible());
    bool stayedOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.setText(QStringLiteral(" \t "));
        dialog.accept();
        stayedOpen = dialog.isVisible();
        dialog.setText(QStringLiteral(" 一车间 "));
        dialog.accept();
    });
    // enterCaption uses its argument as the window title and returns the accepted text.
    QCOMPARE(dialog.enterCaption(QStringLiteral("添加 000 部门机构 子类")), QStringLiteral(" 一车间 "));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("添加 000 部门机构 子类"));
    QVERIFY(stayedOpen);
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().text, QStringLiteral("部门名称不能为空！"));
    QCOMPARE(f.messages.shown().first().kind, Messages::Information);

    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    // A rejected dialog returns an empty string.
    QCOMPARE(dialog.enterCaption(QStringLiteral("x")), QString());
}

// The dialog's title decides which kind pick opens: "使用部门" opens the department tree, "设备类型" opens
// the type tree.
void TestTreeCodeWindow::captionDialogPickChoosesByCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tree");
    QTest::newRow("equipment type") << QStringLiteral("设备类型") << QStringLiteral("设备类型");
    QTest::newRow("using department") << QStringLiteral("使用部门") << QStringLiteral("部门机构");
}

// pick hands the chooser the kind chosen by the title and the current text, then puts the returned
// path into the text.
void TestTreeCodeWindow::captionDialogPickChoosesByCaption() {
    QFETCH(QString, caption);
    QFETCH(QString, tree);
    Fixture f;
    QVERIFY(f.ready);
    EnterCaptionDialog dialog(f.data);
    dialog.setPickVisible(true);
    QVERIFY(dialog.isPickVisible());
    QString asked;
    dialog.setChooser([&](TreeCodeKind kind, const QString& current) {
        asked = QStringLiteral("%1 %2").arg(kind.caption(), current);
        return QStringLiteral("\\\\总厂\\一车间");
    });
    dialog.setWindowTitle(caption);
    dialog.setText(QStringLiteral("\\\\总厂"));
    dialog.pick();
    QCOMPARE(asked, QStringLiteral("%1 \\\\总厂").arg(tree));
    QCOMPARE(dialog.text(), QStringLiteral("\\\\总厂\\一车间"));
}

// Runs only when TRSETS_GRAB_DIR is set, and saves the choose window, the maintain window and the
// caption dialog as PNG files in that directory.
void TestTreeCodeWindow::grabWindows() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    Fixture f;
    QVERIFY(f.ready);
    TreeCodeWindow window(f.data);
    window.setMode(Mode::Choose, typeTree);
    bool saved = false;
    QTimer::singleShot(0, &window, [&] {
        saved = window.grab().save(out + QStringLiteral("/treecode-choose.png"));
        window.reject();
    });
    // The path only picks the preselected node for the picture; the returned path is not checked.
    window.chooseCode(QStringLiteral("\\\\机床\\车床\\数控车床"));
    QVERIFY(saved);

    TreeCodeWindow maintained(f.data);
    maintained.setMode(Mode::Maintain, departmentTree);
    maintained.show();
    QVERIFY(maintained.grab().save(out + QStringLiteral("/treecode-maintain.png")));
    maintained.hide();

    EnterCaptionDialog dialog(f.data);
    dialog.setPickVisible(true);
    dialog.setText(QStringLiteral("\\\\总厂"));
    QTimer::singleShot(0, &dialog, [&] {
        saved = dialog.grab().save(out + QStringLiteral("/entercaption.png"));
        dialog.reject();
    });
    dialog.enterCaption(QStringLiteral("使用部门"));
    QVERIFY(saved);
}

QTEST_MAIN(TestTreeCodeWindow)
#include "tst_treecodewindow.moc"

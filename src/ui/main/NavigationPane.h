#pragma once

#include <QTabWidget>

class CommandRegistry;
class DataModule;
class QComboBox;
class QTableWidget;
class TreeCodeView;

// The pane left of the equipment list: page " 项    目 " with a value list of one code list
// (equipment states, users or registrars) and page " 类    型 " with the equipment-type tree above
// the department tree.
class NavigationPane : public QTabWidget {
    Q_OBJECT

public:
    explicit NavigationPane(DataModule& dataModule, QWidget* parent = nullptr);

    // Reloads both trees (root captions "设备类型" and the given department root) and expands the roots.
    // Registers the code windows' commands (code lists 104, equipment types 105, departments 106); after
    // a tree window closes, its tree is read again and the list rebuilt.
    void registerCommands(CommandRegistry& commands);

    void loadTrees(const QString& departmentRoot = QStringLiteral("部门类型"));
    void loadTypeTree();
    void loadDepartmentTree(const QString& rootCaption);

    // Refills the value list for the chosen list type with "全部" current, then asks for a refresh.
    void fillValueList();

    // The path of the selected node; empty for the root or when nothing is selected.
    QString typePath() const;
    QString departmentPath() const;
    QString listType() const;
    void setListType(const QString& caption);
    // The value of the current value-list row; empty for the "全部" row.
    QString listValue() const;
    // Makes the value-list row current (0 = "全部") as a click does, asking for a refresh.
    void clickValueRow(int row);

    TreeCodeView* typeTree() const { return m_typeTree; }
    TreeCodeView* departmentTree() const { return m_deptTree; }
    QTableWidget* valueList() const { return m_values; }

Q_SIGNALS:
    // The operator asked for the list to be rebuilt (tree double click, value list click, list type).
    void refreshRequested();

private:
    QWidget* buildValuePage();
    QWidget* buildTreePage();

    DataModule& m_data;
    QTableWidget* m_values;
    QComboBox* m_listType;
    TreeCodeView* m_typeTree;
    TreeCodeView* m_deptTree;
    bool m_fillingValues = false;
};

#pragma once

#include "codes/TreeCodeWindow.h"

#include <QDialog>

#include <functional>

class DataModule;
class QLineEdit;
class QToolButton;

// The caption-entry dialog: asks for the name of a code-tree node in the box "节点名称". "确定" refuses
// a name that is blank after trimming; the name itself is returned as typed. A pick button, hidden
// unless the caller shows it, chooses a path from the equipment types (when the dialog's caption is
// "设备类型") or from the departments.
class EnterCaptionDialog : public QDialog {
    Q_OBJECT

public:
    explicit EnterCaptionDialog(DataModule& dataModule, QWidget* parent = nullptr);

    // Captions the dialog with the title and shows it modally: the box's text on "确定", an empty text
    // on "取消". Preset the box with setText() before.
    QString enterCaption(const QString& title);

    QString text() const;
    void setText(const QString& text);
    void setPickVisible(bool visible);
    bool isPickVisible() const;
    // Replaces the code window the pick button opens.
    void setChooser(TreeCodeWindow::Chooser chooser) { m_chooser = std::move(chooser); }

    // The pick button: the path chosen in mode 2 or 4 replaces the box's text.
    void pick();
    // "确定": closes only with a name that is not blank.
    void accept() override;

private:
    DataModule& m_data;
    QLineEdit* m_edit;
    QToolButton* m_pick;
    TreeCodeWindow::Chooser m_chooser;
};

#pragma once

#include <QDialog>

class Messages;
class QLabel;
class QLineEdit;

// The one-value input dialog "批量修改当前列": a prompt, one text box, "确定" and "取消". It refuses a
// blank value; asked for a picture name it also refuses a name that a file in the images folder
// already has. Created for one use.
class TDLGeditCurList : public QDialog {
    Q_OBJECT

public:
    explicit TDLGeditCurList(Messages& messages, QWidget* parent = nullptr);

    // Replaces the prompt (by default "请输入要填写的字段值：").
    void SetPrompt(const QString& text);
    QString prompt() const;

    // Shows the dialog with the box preset; the box's text on "确定", an empty text on "取消".
    QString AskValue(const QString& initial);
    // As AskValue, titled "提示 ", for the name of a new picture file in the images folder.
    QString AskPictureName(const QString& initial, const QString& imagesFolder);

    QString text() const;
    void setText(const QString& text);

    // "确定": closes only when the value passes the checks, otherwise says why and keeps the box.
    void accept() override;

private:
    QString ask(const QString& initial);

    Messages& m_messages;
    QLabel* m_prompt;
    QLineEdit* m_edit;
    QString m_imagesFolder;
    bool m_pictureName = false;
};

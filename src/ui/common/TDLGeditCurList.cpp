/*
 * Asks for one value in a modal dialog. AskValue or AskPictureName presets and selects the box,
 * runs exec and gives back the text only when the overridden accept let the dialog close. accept
 * refuses a value that is blank after trimming, and in picture-name mode also a name already used
 * by a file in the images folder, and keeps the dialog open.
 */
#include "common/TDLGeditCurList.h"

#include "app/Messages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TDLGeditCurList::TDLGeditCurList(Messages& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages),
      m_prompt(new QLabel(QStringLiteral("请输入要填写的字段值："), this)), m_edit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("批量修改当前列"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TDLGeditCurList::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void TDLGeditCurList::SetPrompt(const QString& text) {
    m_prompt->setText(text);
}

QString TDLGeditCurList::prompt() const {
    return m_prompt->text();
}

QString TDLGeditCurList::AskValue(const QString& initial) {
    // Reset so that a dialog used before for a picture name no longer checks the images folder.
    m_pictureName = false;
    return ask(initial);
}

QString TDLGeditCurList::AskPictureName(const QString& initial, const QString& imagesFolder) {
    setWindowTitle(QStringLiteral("提示 "));
    m_pictureName = true;
    m_imagesFolder = imagesFolder;
    return ask(initial);
}

QString TDLGeditCurList::ask(const QString& initial) {
    m_edit->setText(initial);
    // Selected so that typing replaces the preset value.
    m_edit->selectAll();
    m_edit->setFocus();
    // Since accept never closes on a blank value, an empty result means the dialog was cancelled.
    return exec() == QDialog::Accepted ? text() : QString();
}

QString TDLGeditCurList::text() const {
    return m_edit->text();
}

void TDLGeditCurList::setText(const QString& text) {
    m_edit->setText(text);
}

void TDLGeditCurList::accept() {
    const QString value = text();
    QString refusal;
    if (value.trimmed().isEmpty())
        refusal = QStringLiteral("当前输入不能为空！");
    else if (m_pictureName && QFileInfo::exists(QDir(m_imagesFolder).filePath(value)))
        refusal = QStringLiteral("当前文件名已经存在，请更换图片名！");
    if (!refusal.isEmpty()) {
        m_messages.inform(refusal);
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}

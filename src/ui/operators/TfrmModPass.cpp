/*
 * A modal dialog that changes the logged-in operator's password. The three password boxes go to
 * PasswordChange, and its result decides whether the dialog closes or which box gets focus for
 * another try. The buttons and the EditDialogKeys helper both reach the same confirm and cancel
 * slots, so the keyboard and the mouse run the same code.
 */
#include "operators/TfrmModPass.h"

#include "app/DataModule.h"
#include "common/EditDialogKeys.h"
#include "common/FormPlacement.h"
#include "operators/PasswordChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each password box is created with masked echo, and its parent takes ownership of the widget.
QLineEdit* passwordEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// The operator label is filled from the session once, here, and nothing later in this file updates
// it.
TfrmModPass::TfrmModPass(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule),
      m_operator(new QLabel(
          QStringLiteral("当前操作员：") + dataModule.session().operatorName + QLatin1Char(' '), this)),
      m_old(passwordEdit(this)), m_new(passwordEdit(this)), m_repeat(passwordEdit(this)) {
    setWindowTitle(QStringLiteral("更改密码"));
    auto* heading = new QLabel(QStringLiteral("更改登录密码"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // The heading is 1.4 times the dialog's default point size: a 9 pt default font, for example,
    // gives a 12.6 pt bold heading.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("旧密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("再输一遍："), m_repeat);
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_operator);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TfrmModPass::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmModPass::cancel);
    // The key helper is parented to this dialog and never stored, because the dialog owns it; it
    // sends its confirm and cancel keys to the same slots as the buttons.
    new EditDialogKeys(
        this, [this] { confirm(); }, [this] { cancel(); });

    // Only the width is fixed, so the height still follows the layout.
    setFixedWidth(340);
    FormPlacement::place(this, FormPlacement::OverParent);
    // Focus starts in the old-password box, the first one to fill.
    m_old->setFocus();
}

QString TfrmModPass::operatorText() const {
    return m_operator->text();
}

void TfrmModPass::confirm() {
    // A new PasswordChange is built from the shared services on each press. It takes all three
    // texts and reports one Result, which picks the reaction below.
    switch (PasswordChange(m_data.services()).change(m_old->text(), m_new->text(), m_repeat->text())) {
    case PasswordChange::Result::Changed:
        accept();
        break;
    // A wrong old password keeps the new entries and selects the old text, so retyping replaces
    // it.
    case PasswordChange::Result::WrongOldPassword:
        m_old->setFocus();
        m_old->selectAll();
        break;
    // Both new entries are emptied because there is no way to tell which one was mistyped; typing
    // starts again at the new-password box.
    case PasswordChange::Result::Mismatch:
        m_new->clear();
        m_repeat->clear();
        m_new->setFocus();
        break;
    // No operator or a failed change leaves the dialog open with every box as it was.
    case PasswordChange::Result::NoOperator:
    case PasswordChange::Result::Failed:
        break;
    }
}

// Rejecting makes exec() return Rejected, which tells the caller that nothing changed.
void TfrmModPass::cancel() {
    reject();
}

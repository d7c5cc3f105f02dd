/*
 * Runs the operator login. The name box is prefilled from LoginService, and each confirm goes to
 * the LoginAttempts member, whose outcome accepts, sends focus back to the field to retype, or
 * rejects. LoginAttempts keeps the count of tries across presses, so one dialog instance serves a
 * whole login. After a login, the ShowOperator callback receives the session's name, and a
 * password change may be offered before the dialog accepts. Close requests from the window system
 * are swallowed.
 */
#include "operators/TfrmOperLogin.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "common/EditDialogKeys.h"
#include "common/FormPlacement.h"
#include "operators/TfrmModPass.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOperLogin::TfrmOperLogin(DataModule& dataModule, LoginAttempts::Mode mode, CommandRegistry& commands,
                             ShowOperator showOperator, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_data(dataModule),
      m_attempts(dataModule, mode, commands), m_showOperator(std::move(showOperator)),
      m_name(new QComboBox(this)), m_password(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("登录窗口"));
    // A local LoginService is used only to fill the name list and the last name; it is not kept.
    LoginService service(dataModule);
    m_name->setEditable(true);
    // Typed names are never added to the list, so a mistyped name does not turn into a choice.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->addItems(service.operatorNames());
    m_name->setEditText(service.lastOperatorName());
    m_password->setEchoMode(QLineEdit::Password);

    auto* prompt = new QLabel(
        QStringLiteral("请输入正确的操作员编号及密码，系统管理员“admin”，系统初始密码为空："), this);
    auto* form = new QFormLayout;
    form->setContentsMargins(32, 0, 32, 0);
    form->addRow(QStringLiteral("姓  名："), m_name);
    form->addRow(QStringLiteral("密  码："), m_password);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(prompt);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TfrmOperLogin::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmOperLogin::cancel);
    new EditDialogKeys(
        this, [this] { confirm(); }, [this] { cancel(); });

    // Fixing the size to the layout's hint stops the window from being resized.
    setFixedSize(sizeHint());
    FormPlacement::place(this, FormPlacement::OverParent);
    // When a last operator name is prefilled, focus goes straight to the password; a blank or
    // all-space name sends focus to the name box.
    if (m_name->currentText().trimmed().isEmpty())
        m_name->setFocus();
    else
        m_password->setFocus();
}

bool TfrmOperLogin::showLogin(DataModule& dataModule, LoginAttempts::Mode mode, CommandRegistry& commands,
                              ShowOperator showOperator, QWidget* parent) {
    // The dialog is built on the stack, so its LoginAttempts state lasts for exactly one exec.
    TfrmOperLogin dialog(dataModule, mode, commands, std::move(showOperator), parent);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmOperLogin::confirm() {
    // currentText is the combo's edit text, so a typed name that is not in the list is passed
    // exactly as typed.
    switch (m_attempts.confirm(m_name->currentText(), m_password->text())) {
    case LoginAttempts::Outcome::LoggedIn:
        // The name passed on is read from the session after the login, not from the name box.
        if (m_showOperator)
            m_showOperator(m_data.session().operatorName);
        // The question is asked only when LoginAttempts says so. The password dialog then runs
        // modally over this one, and the login stands whatever happens in it.
        if (m_attempts.shouldOfferPassword() && m_data.messages().ask(LoginAttempts::offerPasswordText())) {
            TfrmModPass password(m_data, this);
            password.exec();
        }
        accept();
        break;
    case LoginAttempts::Outcome::AskName:
        m_name->setFocus();
        m_name->lineEdit()->selectAll();
        break;
    case LoginAttempts::Outcome::AskPassword:
        m_password->setFocus();
        m_password->selectAll();
        break;
    // Ended rejects, so showLogin returns false.
    case LoginAttempts::Outcome::Ended:
        reject();
        break;
    }
}

void TfrmOperLogin::cancel() {
    reject();
}

// Only the buttons close the window: a close request of the window system (Alt+F4) is refused.
void TfrmOperLogin::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TfrmOperLogin::keyPressEvent(QKeyEvent* event) {
    // An Alt+F4 key press is consumed here before QDialog's own handling sees it; every other key
    // goes on to QDialog.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

#pragma once

#include "operators/LoginAttempts.h"

#include <QDialog>

#include <functional>

class CommandRegistry;
class DataModule;
class QComboBox;
class QLineEdit;

// "登录窗口": the operator picks or types a name and types the password. The window has no caption
// buttons and cannot be closed by the window system; only "确定" (after a login, or after the fourth
// wrong password) and "取消" close it. Enter moves to the next control.
class TfrmOperLogin : public QDialog {
    Q_OBJECT

public:
    // Shows the logged-in operator's name (the main window's status bar).
    using ShowOperator = std::function<void(const QString& name)>;

    TfrmOperLogin(DataModule& dataModule, LoginAttempts::Mode mode, CommandRegistry& commands,
                  ShowOperator showOperator, QWidget* parent = nullptr);

    // Runs the login window modally; true when an operator logged in. False at start-up means the
    // program is to end; when changing the operator it means the previous operator, its rights and
    // login values stay as they were.
    static bool showLogin(DataModule& dataModule, LoginAttempts::Mode mode, CommandRegistry& commands,
                          ShowOperator showOperator, QWidget* parent = nullptr);

    QComboBox* nameBox() const { return m_name; }
    QLineEdit* passwordBox() const { return m_password; }

    // "确定": logs in, or says why not and asks again, or gives up after the fourth wrong password.
    void confirm();
    // "取消".
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DataModule& m_data;
    LoginAttempts m_attempts;
    ShowOperator m_showOperator;
    QComboBox* m_name;
    QLineEdit* m_password;
};

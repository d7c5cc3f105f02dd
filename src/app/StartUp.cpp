#include "StartUp.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "common/DatabaseConnectionDialog.h"
#include "common/TfrmSplash.h"
#include "main/TFrmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

StartUp::StartUp(DataModule& data, DatabaseChooser chooseDatabase, Login login)
    : m_data(data), m_chooseDatabase(std::move(chooseDatabase)), m_login(std::move(login)) {}

StartUp::~StartUp() = default;

void StartUp::showSplash() {
    m_splash = std::make_unique<TfrmSplash>();
    m_splash->show();
    m_splash->setStatus(TfrmSplash::initialText());
}

void StartUp::setSplash(const QString& text) {
    if (m_splash)
        m_splash->setStatus(text);
}

void StartUp::closeSplash() {
    m_splash.reset();
}

QString StartUp::splashText() const {
    return m_splash ? m_splash->status() : QString();
}

bool StartUp::connectDatabase() {
    if (!m_splash)
        showSplash();
    // Only a program folder that has never been started (no config.ini yet) gets a new database without
    // a word; anywhere else a missing database means the register was moved or lost, and the folder
    // dialog says so instead of hiding it behind an empty one.
    bool newProgramFolder = !QFileInfo::exists(m_data.folder().configFile());
    for (;;) {
        setSplash(QStringLiteral("正在连接数据库 ....."));
        const DataModule::OpenResult result = m_data.connect();
        if (result == DataModule::OpenResult::Opened) {
            setSplash(QStringLiteral("连接成功，正在登录 ..."));
            return true;
        }
        QString reason = m_data.lastError();
        if (result == DataModule::OpenResult::Missing && m_data.usesDefaultFolder() && newProgramFolder) {
            newProgramFolder = false;
            setSplash(QStringLiteral("正在建立新的数据库 ....."));
            if (m_data.createDatabaseIn(m_data.databaseFolder(), &reason)) {
                // The settings file marks the folder as started, so a database lost later is not
                // replaced. A folder whose config.ini cannot be written keeps no settings at all; the
                // new database is opened all the same.
                m_data.config().setValue(QStringLiteral("config"), QStringLiteral("ds"), QString());
                continue;
            }
        }
        closeSplash();
        const Answer answer = m_chooseDatabase(
            m_data.usesServer() ? m_data.folder().defaultDataFolder() : m_data.databaseFolder(), reason);
        if (answer.choice == Choice::Server) {
            showSplash();
            continue;
        }
        if (answer.choice == Choice::Cancelled || answer.folder.trimmed().isEmpty())
            return false;
        if (answer.choice == Choice::Create) {
            QString error;
            if (!m_data.createDatabaseIn(answer.folder, &error))
                m_data.messages().error(QStringLiteral("新建数据库失败：") + error);
        }
        m_data.rememberDatabaseFolder(answer.folder);
        showSplash();
    }
}

std::unique_ptr<TFrmMain> StartUp::run() {
    showSplash();
    if (!connectDatabase()) {
        closeSplash();
        return nullptr;
    }
    setSplash(QStringLiteral("连接成功，正在登录 ....."));
    auto window = std::make_unique<TFrmMain>(m_data);
    setSplash(QStringLiteral("连接成功，正在登录 ..."));
    QThread::msleep(20);
    setSplash(QStringLiteral("连接成功，正在登录 ....."));
    closeSplash();
    if (m_login && !m_login(*window))
        return nullptr;
    return window;
}

StartUp::Answer StartUp::askWithDialog(DataModule& data, const QString& folder, const QString& reason) {
    DatabaseConnectionDialog dialog(data, folder, reason);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    switch (dialog.choice()) {
    case DatabaseConnectionDialog::Server:
        return {Choice::Server, {}};
    case DatabaseConnectionDialog::Create:
        return {Choice::Create, dialog.folder()};
    case DatabaseConnectionDialog::Connect:
        return {Choice::Connect, dialog.folder()};
    case DatabaseConnectionDialog::Cancelled:
        break;
    }
    return {};
}

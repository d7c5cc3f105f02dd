/*
 * Builds a tab dialog with a folder page and a server page, a red message label above them and
 * connect, create and cancel buttons below; connect and create act on the page shown. On the
 * folder page they only record the choice and accept, leaving the work to the caller. On the
 * server page the address is first opened with a probe database or created there, and only after
 * that succeeds is it handed to DataModule::rememberServer and the dialog accepted with Server.
 * Failures are written to the message label and keep the dialog open.
 */
#include "common/DatabaseConnectionDialog.h"

#include "app/DataModule.h"
#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseCreator.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The server's standard port, shown when the address names none.
constexpr int standardPort = 5432;

// Waits with the busy cursor while a server is reached.
struct BusyCursor {
    // Sets the wait cursor for the object's lifetime and restores it on every way out of the
    // enclosing block, early returns included.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

DatabaseConnectionDialog::DatabaseConnectionDialog(DataModule& dataModule, const QString& folder,
                                                   const QString& reason, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_message(new QLabel(reason, this)),
      m_pages(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("连接网络数据库"));
    auto* layout = new QVBoxLayout(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("color: #b00000;"));
    // The message label is hidden when no reason is given.
    m_message->setVisible(!reason.isEmpty());
    layout->addWidget(m_message);
    // The folder page is tab 0 and the server page tab 1; showsServer and showServer rely on these
    // indexes.
    m_pages->addTab(buildFolderPage(folder), QStringLiteral("数据库文件夹"));
    m_pages->addTab(buildServerPage(), QStringLiteral("数据库服务器"));
    layout->addWidget(m_pages, 1);

    auto* buttons = new QDialogButtonBox(this);
    // Connected to connectToChoice rather than to the box's accepted signal, so the dialog closes
    // only when connectToChoice decides.
    QPushButton* connectButton = buttons->addButton(QStringLiteral("连接"), QDialogButtonBox::AcceptRole);
    QPushButton* createButton =
        buttons->addButton(QStringLiteral("新建数据库"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connectButton->setDefault(true);
    layout->addWidget(buttons);
    connect(connectButton, &QPushButton::clicked, this, &DatabaseConnectionDialog::connectToChoice);
    connect(createButton, &QPushButton::clicked, this, &DatabaseConnectionDialog::createNew);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // When the configuration names a server, its fields are filled if its address is valid and the
    // server page is shown; a reason that is a password request also moves the typing to the
    // password box.
    if (m_data.usesServer()) {
        const DatabaseAddress named = m_data.serverAddress();
        if (named.isValid())
            setServer(named);
        showServer(true);
        if (Database::isPasswordRequest(reason))
            askForPassword(named.user());
    }
    // A fixed width of 560 pixels, with the height the layout needs.
    resize(560, sizeHint().height());
}

QWidget* DatabaseConnectionDialog::buildFolderPage(const QString& folder) {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // Shown with native separators; folder() converts them back.
    m_folder = new QLineEdit(QDir::toNativeSeparators(folder), page);
    grid->addWidget(new QLabel(QStringLiteral("数据库文件夹："), page), 0, 0);
    grid->addWidget(m_folder, 0, 1);
    auto* browseButton = new QPushButton(QStringLiteral("浏览..."), page);
    grid->addWidget(browseButton, 0, 2);
    auto* hint = new QLabel(QStringLiteral("请选择存放数据库文件 %1 的文件夹，或在所选文件夹中新建数据库。"
                                           "数据库文件只供本机使用；多台工作站共用数据请连接数据库服务器。")
                                .arg(ProgramFolder::databaseFileName()),
                            page);
    hint->setWordWrap(true);
    grid->addWidget(hint, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    connect(browseButton, &QPushButton::clicked, this, &DatabaseConnectionDialog::browse);
    return page;
}

QWidget* DatabaseConnectionDialog::buildServerPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_host = new QLineEdit(page);
    m_host->setPlaceholderText(QStringLiteral("服务器名称或 IP 地址"));
    m_port = new QSpinBox(page);
    // Port 0, the minimum, displays as the default-port text and is passed on as 0.
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(QStringLiteral("默认 (%1)").arg(standardPort));
    m_database = new QLineEdit(page);
    m_user = new QLineEdit(page);
    m_password = new QLineEdit(page);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("服务器："), m_host);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("数据库："), m_database);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    auto* hint = new QLabel(QStringLiteral("PostgreSQL 数据库服务器，供多台工作站共用。"
                                           "密码只用于本次运行，不会保存到 config.ini。"),
                            page);
    hint->setWordWrap(true);
    form->addRow(hint);
    return page;
}

QString DatabaseConnectionDialog::folder() const {
    // Trimmed and with forward slashes, whatever the operator typed.
    return QDir::fromNativeSeparators(m_folder->text().trimmed());
}

void DatabaseConnectionDialog::setFolder(const QString& folder) {
    m_folder->setText(QDir::toNativeSeparators(folder));
}

bool DatabaseConnectionDialog::showsServer() const {
    return m_pages->currentIndex() == 1;
}

void DatabaseConnectionDialog::showServer(bool server) {
    m_pages->setCurrentIndex(server ? 1 : 0);
}

// Host, database and user must be non-blank once trimmed, otherwise an empty address is returned;
// the untrimmed texts are passed on, and the password may be empty.
DatabaseAddress DatabaseConnectionDialog::server() const {
    if (m_host->text().trimmed().isEmpty() || m_database->text().trimmed().isEmpty() ||
        m_user->text().trimmed().isEmpty())
        return {};
    DatabaseAddress address =
        DatabaseAddress::server(m_host->text(), m_port->value(), m_database->text(), m_user->text());
    address.setPassword(m_password->text());
    return address;
}

void DatabaseConnectionDialog::setServer(const DatabaseAddress& address) {
    m_host->setText(address.host());
    m_port->setValue(address.port());
    m_database->setText(address.database());
    m_user->setText(address.user());
    m_password->setText(address.password());
}

void DatabaseConnectionDialog::setPassword(const QString& password) {
    m_password->setText(password);
}

// m_passwordAsked stays true once set.
void DatabaseConnectionDialog::askForPassword(const QString& user) {
    say(QStringLiteral("数据库服务器要求输入密码：请输入用户 %1 的密码后连接。").arg(user));
    m_passwordAsked = true;
    m_password->setFocus();
}

QString DatabaseConnectionDialog::message() const {
    return m_message->text();
}

void DatabaseConnectionDialog::say(const QString& text) {
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

// Picks a database file and keeps only its folder; cancelling the file dialog leaves the folder as
// it was.
void DatabaseConnectionDialog::browse() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("连接网络数据库"), folder(),
        QStringLiteral("数据库文件 (%1);;所有文件 (*)").arg(ProgramFolder::databaseFileName()));
    if (!file.isEmpty())
        setFolder(QFileInfo(file).absolutePath());
}

void DatabaseConnectionDialog::connectToChoice() {
    if (showsServer()) {
        connectToServer();
        return;
    }
    // The folder is not checked here; the caller connects to it.
    m_choice = Connect;
    accept();
}

void DatabaseConnectionDialog::createNew() {
    if (showsServer()) {
        createOnServer();
        return;
    }
    m_choice = Create;
    accept();
}

// An invalid address also puts a request to fill the fields in the message label.
DatabaseAddress DatabaseConnectionDialog::completeServer() {
    const DatabaseAddress address = server();
    if (!address.isValid())
        say(QStringLiteral("请填写服务器、数据库和用户名。"));
    return address;
}

void DatabaseConnectionDialog::rememberServer(const DatabaseAddress& address) {
    // When the settings cannot be saved, the message names the config file and the dialog stays
    // open with its choice unchanged.
    if (!m_data.rememberServer(address)) {
        say(QStringLiteral("无法保存设置文件 %1")
                .arg(QDir::toNativeSeparators(m_data.folder().configFile())));
        return;
    }
    m_choice = Server;
    accept();
}

void DatabaseConnectionDialog::connectToServer() {
    const DatabaseAddress address = completeServer();
    if (!address.isValid())
        return;
    {
        // The block ends the busy cursor and the probe before rememberServer runs.
        BusyCursor busy;
        Database probe;
        if (!probe.open(address)) {
            // A password is asked for only when the server wants one and none was typed; otherwise
            // the server's error shows with the address.
            if (Database::isPasswordRequest(probe.lastError()) && address.password().isEmpty())
                askForPassword(address.user());
            else
                say(QStringLiteral("无法连接数据库服务器 %1：%2")
                        .arg(address.displayText(), probe.lastError()));
            return;
        }
    }
    rememberServer(address);
}

void DatabaseConnectionDialog::createOnServer() {
    const DatabaseAddress address = completeServer();
    if (!address.isValid())
        return;
    QString error;
    {
        BusyCursor busy;
        // The creator's error text is shown after the failure message, and nothing is remembered.
        if (!DatabaseCreator::createOnServer(address, m_data.folder(), &error)) {
            say(QStringLiteral("新建数据库失败：") + error);
            return;
        }
    }
    rememberServer(address);
}

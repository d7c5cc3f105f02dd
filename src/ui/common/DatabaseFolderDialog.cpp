/*
 * Builds the folder dialog and turns its three buttons into a result. The line edit holds the path
 * with native separators; folder() gives it back trimmed and with forward slashes, and browse()
 * fills it from the folder of a picked file. Connect and Create each store their choice in
 * m_choice before calling accept(), so a caller that gets Accepted reads choice() to tell them
 * apart. Cancel or closing the window leaves the choice at Cancelled.
 */
#include "common/DatabaseFolderDialog.h"

#include "app/ProgramFolder.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The starting folder is shown with native separators, so on Windows "/" shows as "\"; folder()
// turns them back.
DatabaseFolderDialog::DatabaseFolderDialog(const QString& folder, const QString& reason, QWidget* parent)
    : QDialog(parent), m_folder(new QLineEdit(QDir::toNativeSeparators(folder), this)) {
    setWindowTitle(QStringLiteral("连接网络数据库"));
    auto* layout = new QGridLayout(this);
    auto* message = new QLabel(reason, this);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: #b00000;"));
    // The reason spans all three grid columns of row 0, above the folder row.
    layout->addWidget(message, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("数据库文件夹："), this), 1, 0);
    layout->addWidget(m_folder, 1, 1);
    auto* browseButton = new QPushButton(QStringLiteral("浏览..."), this);
    layout->addWidget(browseButton, 1, 2);
    auto* hint = new QLabel(QStringLiteral("请选择存放数据库文件 %1 的文件夹，或在所选文件夹中新建数据库。")
                                .arg(ProgramFolder::databaseFileName()),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint, 2, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    // The Connect button has the accept role, but its click goes to connectToFolder, which records
    // the choice before it accepts.
    QPushButton* connectButton = buttons->addButton(QStringLiteral("连接"), QDialogButtonBox::AcceptRole);
    QPushButton* createButton =
        buttons->addButton(QStringLiteral("新建数据库"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // As the default button, Connect is what Enter presses when no other button has the focus.
    connectButton->setDefault(true);
    layout->addWidget(buttons, 3, 0, 1, 3);
    // Only column 1, the line edit, takes the extra width when the dialog is resized.
    layout->setColumnStretch(1, 1);
    resize(520, sizeHint().height());

    connect(browseButton, &QPushButton::clicked, this, &DatabaseFolderDialog::browse);
    connect(connectButton, &QPushButton::clicked, this, &DatabaseFolderDialog::connectToFolder);
    connect(createButton, &QPushButton::clicked, this, &DatabaseFolderDialog::createInFolder);
    // Only rejected is forwarded. The box's accepted signal stays unconnected, because each of the
    // two accepting buttons calls accept() itself after setting m_choice.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString DatabaseFolderDialog::folder() const {
    // Trimming stops spaces around a pasted path from reaching the caller. An empty box gives an
    // empty string.
    return QDir::fromNativeSeparators(m_folder->text().trimmed());
}

void DatabaseFolderDialog::setFolder(const QString& folder) {
    m_folder->setText(QDir::toNativeSeparators(folder));
}

void DatabaseFolderDialog::browse() {
    // The file dialog opens in the folder now typed. Its first filter offers only the database
    // file name, and the second offers all files.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("连接网络数据库"), folder(),
        QStringLiteral("数据库文件 (%1);;所有文件 (*)").arg(ProgramFolder::databaseFileName()));
    // An empty result means the file dialog was cancelled, so the typed folder stays. Otherwise
    // only the file's folder is kept: picking /srv/share/a.db sets /srv/share.
    if (!file.isEmpty())
        setFolder(QFileInfo(file).absolutePath());
}

void DatabaseFolderDialog::connectToFolder() {
    m_choice = Connect;
    accept();
}

void DatabaseFolderDialog::createInFolder() {
    m_choice = Create;
    accept();
}

/*
 * Builds the backup and restore window and runs its three commands against the shared DataModule.
 * The folder box and the mode radio buttons start from the stored SysInfo path and the session's
 * backup mode. Both backup() and save() first pass the box text through readyFolder(), which can
 * create the folder after asking. backup() copies the database on a worker thread behind a busy
 * dialog, then offers compaction. restore() asks for the access code and a file, blocks while
 * DatabaseRestore replaces the database, reports each outcome separately, and emits
 * databaseReplaced() only on success.
 */
#include "maintenance/TFrmDataBack.h"

#include "app/DataModule.h"
#include "app/DatabaseRestore.h"
#include "app/Messages.h"
#include "common/FormPlacement.h"
#include "maintenance/TDlgSelectPath.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is removed because each copy's destructor would pop one more override cursor than
    // was pushed.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// The restore button is kept as a member because restore() disables it while the blocking restore
// runs.
TFrmDataBack::TFrmDataBack(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_folder(new QLineEdit(this)), m_modes(new QButtonGroup(this)),
      m_restoreButton(new QPushButton(QStringLiteral("恢复"), this)) {
    setWindowTitle(QStringLiteral("系统备份及恢复"));

    auto* heading = new QLabel(QStringLiteral("数据备份及恢复"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    auto* folderButton = new QToolButton(this);
    folderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    folderButton->setToolTip(QStringLiteral("选择文件路径"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("备份目录："), this));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(folderButton);
    auto* note = new QLabel(QStringLiteral("注意：路径指的是数据库所在机器上的目录"), this);

    auto* modeBox = new QGroupBox(QStringLiteral("自动备份"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    const QStringList captions{QStringLiteral("不备份"), QStringLiteral("每次系统启动备份"),
                               QStringLiteral("每周星期一备份"), QStringLiteral("每月一号备份")};
    // Each button's id is its caption index, 0 to 3. backupMode(), setBackupMode() and the ibak
    // value saved by save() all use these same numbers.
    for (int mode = 0; mode < captions.size(); ++mode) {
        auto* button = new QRadioButton(captions.at(mode), modeBox);
        m_modes->addButton(button, mode);
        modeLayout->addWidget(button);
    }

    auto* backupButton = new QPushButton(QStringLiteral("备份"), this);
    auto* okButton = new QPushButton(QStringLiteral("确定"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backupButton);
    buttons->addWidget(m_restoreButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(folderRow);
    layout->addWidget(note);
    layout->addWidget(modeBox);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(folderButton, &QToolButton::clicked, this, &TFrmDataBack::chooseFolder);
    connect(backupButton, &QPushButton::clicked, this, &TFrmDataBack::backup);
    connect(m_restoreButton, &QPushButton::clicked, this, &TFrmDataBack::restore);
    connect(okButton, &QPushButton::clicked, this, &TFrmDataBack::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The box shows the stored path text as it is, and the mode comes from the session rather than
    // from config.ini.
    m_folder->setText(m_data.services().queryText(QStringLiteral("select F_BakPath from SysInfo")));
    setBackupMode(m_data.session().backupMode);
    resize(460, 320);
    FormPlacement::place(this, FormPlacement::OverParent);
}

int TFrmDataBack::backupMode() const {
    // Returns -1 when no button is ticked, which save() treats as keeping the session's mode.
    return m_modes->checkedId();
}

void TFrmDataBack::setBackupMode(int mode) {
    // An id without a button, such as 7 or -1, leaves the ticks as they were, so a stored mode
    // outside 0 to 3 shows no ticked button.
    if (QAbstractButton* button = m_modes->button(mode))
        button->setChecked(true);
}

void TFrmDataBack::chooseFolder() {
    const QString start = m_folder->text().trimmed();
    const QString chosen = TDlgSelectPath::choose(start, this);
    // The chooser returns the trimmed start folder when cancelled, so the box is only rewritten
    // when a different folder came back; untrimmed spaces in the box then stay.
    if (chosen != start)
        m_folder->setText(chosen);
}

QString TFrmDataBack::readyFolder(const QString& folderText) {
    Messages& messages = m_data.messages();
    // The path is resolved through the folder service before any check, so the messages below name
    // the resolved native path, not the text as typed.
    const QString folder = QDir::toNativeSeparators(m_data.folder().backupFolder(folderText));
    if (folder.isEmpty()) {
        messages.error(QStringLiteral("请输入备份目录！"));
        return {};
    }
    // An existing directory is accepted without a question; only a missing one leads to the create
    // prompt.
    if (QFileInfo(folder).isDir())
        return folder;
    if (!messages.ask(QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！")))
        return {};
    // mkpath creates every missing parent, and it fails only when the path cannot be made.
    if (!QDir().mkpath(folder)) {
        messages.error(QStringLiteral("目录") + folder + QStringLiteral(" 创建失败,请检测路径是否合法!"));
        return {};
    }
    return folder;
}

bool TFrmDataBack::backup() {
    Messages& messages = m_data.messages();
    const QString folder = readyFolder(m_folder->text().trimmed());
    if (folder.isEmpty())
        return false;
    // One file name per day means a second backup on the same day lands on the same target and
    // needs the overwrite confirmation below.
    const QString target = QDir::toNativeSeparators(QDir(folder).filePath(m_data.backup().dailyFileName()));
    const bool exists = QFileInfo::exists(target);
    // Declining the overwrite ends the command quietly; `exists` is also passed to the copy so it
    // knows a file of the day is being replaced.
    if (exists && !messages.ask(QStringLiteral("备份文件 \"") + target + QStringLiteral("\"已经存在，\r") +
                                QStringLiteral("真的要复盖当前备份吗？")))
        return false;
    // The copy runs on a connection of its own, so the window keeps painting while a large database
    // is copied; the replaced file of the day goes only once the new one is complete.
    QProgressDialog progress(QStringLiteral("正在备份数据库……"), QString(), 0, 0, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // The progress range 0,0 shows a busy indicator. With no cancel text there is no cancel
    // button, and it only appears if the copy lasts over 300 ms.
    progress.setMinimumDuration(300);
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // copyOn receives only the database address and plain values, never the window, and its result
    // text is empty on success or holds the error.
    watcher.setFuture(QtConcurrent::run(&BackupService::copyOn, m_data.db().address(), target, exists));
    // When the copy has already ended there is nothing to wait for; otherwise the nested loop
    // keeps events flowing until the watcher's finished signal quits it.
    if (!watcher.isFinished())
        loop.exec();
    // The busy dialog is closed before any message box, so it never stays behind a result message.
    progress.reset();
    const QString error = watcher.result();
    if (!error.isEmpty()) {
        messages.error(QStringLiteral("数据备份失败！") + QLatin1Char('\n') + error);
        return false;
    }
    // The log entry is written only after a copy that reported no error.
    m_data.services().writeLog(QStringLiteral("数据备份：") + target);
    QString compaction;
    // Compaction is offered only after a good copy. If it fails, the command still returns true,
    // and the backup success is shown as a warning with the database's last error.
    if (messages.ask(QStringLiteral("是否需要压缩当前数据库！"))) {
        WaitCursor wait;
        if (!m_data.backup().compact())
            compaction = QLatin1Char('\n') + QStringLiteral("压缩数据库失败！") + m_data.db().lastError();
    }
    if (compaction.isEmpty())
        messages.inform(QStringLiteral("数据备份成功！"));
    else
        messages.warn(QStringLiteral("数据备份成功！") + compaction);
    return true;
}

bool TFrmDataBack::restore() {
    Messages& messages = m_data.messages();
    // A test can replace the password dialog through askAccessCode; the real dialog masks the
    // input.
    const QString code = askAccessCode
                             ? askAccessCode()
                             : QInputDialog::getText(this, QStringLiteral("密码提示"),
                                                     QStringLiteral("请输入恢复密码"), QLineEdit::Password);
    // A null text means the question was cancelled and ends the command without a message, whereas
    // an empty text that was typed goes on to the comparison and gets the error.
    if (code.isNull())
        return false;
    if (code != QLatin1String(accessCode)) {
        messages.error(QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！"));
        return false;
    }
    // This resolves the same path readyFolder() would, but without creating it; it only serves as
    // the file dialog's start folder.
    const QString folder = m_data.folder().backupFolder(m_folder->text().trimmed());
    const QString file =
        askRestoreFile ? askRestoreFile(folder)
                       : QFileDialog::getOpenFileName(this, QStringLiteral("恢复"), folder,
                                                      QStringLiteral("备份文件 (*.back);;所有文件 (*.*)"));
    // Choosing no file and declining the data-loss warning both end the command without a message.
    if (file.isEmpty() || !messages.ask(QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？")))
        return false;

    const QString caption = windowTitle();
    // The title change and the disabled button show that the synchronous restore is running; the
    // previous title is put back afterwards.
    setWindowTitle(QStringLiteral("正在恢复数据...."));
    m_restoreButton->setEnabled(false);
    DatabaseRestore restorer(m_data);
    DatabaseRestore::Result result;
    {
        // The wait cursor is scoped to the restore call alone, so the result messages below appear
        // with the normal cursor.
        WaitCursor wait;
        result = restorer.restore(file);
    }
    m_restoreButton->setEnabled(true);
    setWindowTitle(caption);

    switch (result) {
    case DatabaseRestore::Result::Restored:
        break;
    // A database in use gets the explanatory warning first, then the generic failure message.
    case DatabaseRestore::Result::InUse:
        messages.warn(DatabaseRestore::inUseText());
        messages.error(QStringLiteral("恢复失败！"));
        return false;
    case DatabaseRestore::Result::Refused:
    case DatabaseRestore::Result::RolledBack:
        messages.error(QStringLiteral("恢复失败！") + QLatin1Char('\n') + restorer.errorString());
        return false;
    // Only this outcome names restorer.safetyCopy(), so the operator learns where the pre-restore
    // database was kept.
    case DatabaseRestore::Result::Failed:
        messages.error(QStringLiteral("恢复失败,数据文件已破坏，请联系技术人员处理...") + QLatin1Char('\n') +
                       restorer.errorString() + QLatin1Char('\n') + QStringLiteral("恢复前的数据库保存在：") +
                       QDir::toNativeSeparators(restorer.safetyCopy()));
        return false;
    }
    // Views are told to reload before the restart question, so they read the new data even when
    // the operator declines the restart.
    Q_EMIT databaseReplaced();
    if (messages.ask(QStringLiteral("数据恢复成功,重新启动当前程序吗？"))) {
        // Tests can set endProgram to stand in for QApplication::exit(0).
        if (endProgram)
            endProgram();
        else
            QApplication::exit(0);
    }
    return true;
}

bool TFrmDataBack::save() {
    Messages& messages = m_data.messages();
    const QString text = m_folder->text();
    // An invalid or declined folder leaves the dialog open with the focus back in the box, and
    // nothing is saved.
    if (readyFolder(text.trimmed()).isEmpty()) {
        m_folder->setFocus();
        return false;
    }
    // With no button ticked (-1), the session's current mode is written back unchanged.
    const int mode = backupMode() < 0 ? m_data.session().backupMode : backupMode();
    // The mode goes to config.ini first, and the session only takes it once that write succeeds,
    // so the two agree.
    if (!m_data.config().setValue(QStringLiteral("config"), QStringLiteral("ibak"), QString::number(mode))) {
        messages.error(QStringLiteral("无法保存设置文件：") + m_data.folder().configFile());
        return false;
    }
    m_data.session().backupMode = mode;
    // The box text is stored as typed, not trimmed and not resolved. If this update fails, the
    // mode is already saved and the dialog stays open.
    if (!m_data.services().execSql(QStringLiteral("update SysInfo set F_BakPath = ?"), {text}))
        return false;
    messages.inform(QStringLiteral("当前软件设置更改成功！"));
    // The dialog closes only after the folder, config file and database have all been written.
    accept();
    return true;
}

/*
 * A modal dialog for picking a folder, with a drive box, a tree over the file system that lists
 * only folders, and a label showing the chosen path. Choosing a drive moves the tree to that
 * drive's root, and moving the tree's current item updates the stored folder and the label. The
 * constructor first selects the drive of the start folder, or of the home folder when the start is
 * blank, then the start folder itself if it is an existing directory. choose runs the dialog and
 * returns the trimmed folder on OK, otherwise the start folder unchanged.
 */
#include "maintenance/TDlgSelectPath.h"

#include "common/FormPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The drive (root) a folder lies on, as the drive box shows it.
QString driveOf(const QString& folder) {
    // Uppercased so that it matches the drive box's item texts exactly; on Windows, c:/data gives
    // C:\.
    const QString root = QDir(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).rootPath();
    return QDir::toNativeSeparators(root).toUpper();
}

} // namespace

TDlgSelectPath::TDlgSelectPath(const QString& startFolder, QWidget* parent)
    : QDialog(parent), m_drives(new QComboBox(this)), m_model(new QFileSystemModel(this)),
      m_tree(new QTreeView(this)), m_path(new QLabel(this)) {
    setWindowTitle(QStringLiteral("选择文件路径"));
    // The text is the native, uppercased drive so findText can match driveOf's result; the item
    // data keeps Qt's own path for setFolder.
    for (const QFileInfo& drive : QDir::drives())
        m_drives->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()).toUpper(),
                          drive.absoluteFilePath());
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // An empty root path makes the model list every drive.
    m_model->setRootPath(QString());
    m_tree->setModel(m_model);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_path->setWordWrap(true);

    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(new QLabel(QStringLiteral("驱动器："), this));
    driveRow->addWidget(m_drives, 1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(driveRow);
    layout->addWidget(m_tree, 1);
    layout->addWidget(new QLabel(QStringLiteral("路径名："), this));
    layout->addWidget(m_path);
    layout->addLayout(buttons);

    connect(m_drives, &QComboBox::activated, this,
            [this](int index) { setFolder(m_drives->itemData(index).toString()); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    m_folder = QDir::toNativeSeparators(m_model->filePath(current));
                    m_path->setText(m_folder);
                }
            });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(360, 420);
    const QString start = startFolder.trimmed();
    setDrive(driveOf(start.isEmpty() ? QDir::homePath() : start));
    // A start folder that is not an existing directory leaves the tree at its drive's root.
    if (!start.isEmpty() && QFileInfo(start).isDir())
        setFolder(start);
    FormPlacement::place(this, FormPlacement::OverParent);
}

void TDlgSelectPath::setDrive(const QString& drive) {
    // No exact match leaves the drive box, the folder and the tree as they were.
    const int index = m_drives->findText(drive.toUpper());
    if (index < 0)
        return;
    m_drives->setCurrentIndex(index);
    setFolder(m_drives->itemData(index).toString());
}

void TDlgSelectPath::setFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QModelIndex index = m_model->index(path);
    m_folder = QDir::toNativeSeparators(path);
    m_path->setText(m_folder);
    // The label still shows the path when the model gives no item for it.
    if (!index.isValid())
        return;
    // The ancestors are expanded so that the new current item can be seen.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_tree->expand(parent);
    m_tree->setCurrentIndex(index);
    m_tree->expand(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QString TDlgSelectPath::choose(const QString& startFolder, QWidget* parent) {
    TDlgSelectPath dialog(startFolder, parent);
    if (dialog.exec() != QDialog::Accepted)
        return startFolder;
    return dialog.folder().trimmed();
}

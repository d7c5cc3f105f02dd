/*
 * Shows the current item's picture rows as thumbnails in a PictureView. Add, modify, remove and
 * rename go through a PictureCommands object built afresh for each call. read remembers the link
 * key, opens the record set with the tab's statement and rebuilds the thumbnails. Every successful
 * command reads again with the same key. Rows whose files cannot be decoded are collected while
 * the thumbnails are built and offered for deletion one by one after the loop.
 */
#include "main/PictureDetailPage.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "details/PictureCommands.h"
#include "details/PictureStore.h"
#include "details/PictureThumbnail.h"
#include "main/DetailArea.h"
#include "main/PictureView.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

PictureDetailPage::PictureDetailPage(DataModule& dataModule, const DetailTab& tab, DetailArea& area,
                                     QWidget* parentWidget)
    : DetailPage(tab), m_data(dataModule), m_area(area), m_pictures(dataModule.db()),
      m_view(new PictureView(parentWidget)) {
    m_view->setObjectName(QStringLiteral("detailPictures"));
    // A double click on a thumbnail asks for modification, just as a row double click does on the
    // list pages.
    connect(m_view, &PictureView::thumbnailDoubleClicked, this, &DetailPage::modifyRequested);
}

QWidget* PictureDetailPage::widget() const {
    return m_view;
}

QAbstractScrollArea* PictureDetailPage::view() const {
    return m_view;
}

bool PictureDetailPage::offers(Command command) const {
    return command == Command::Add || command == Command::Modify || command == Command::Remove ||
           command == Command::Rename;
}

void PictureDetailPage::read(const QVariant& linkKey) {
    // The key is kept so that commands, and the rereads after them, use the same item.
    m_linkKey = linkKey;
    m_pictures.open(tab().statement(), {linkKey});
    buildThumbnails();
}

void PictureDetailPage::add() {
    // With no current item there is nothing to attach a picture to. The operator is told, and
    // focus is asked back on the equipment list.
    if (!m_area.hasItem()) {
        m_data.messages().inform(QStringLiteral("请先选择要增加配件信息的设备！"));
        Q_EMIT equipmentFocusRequested();
        return;
    }
    // The command reports only success, so no new key is known here and 0 is passed to selectId.
    if (runPictureCommand(&PictureCommands::add, m_linkKey.toLongLong()))
        m_view->selectId(0);
}

void PictureDetailPage::modify() {
    runOnSelected(&PictureCommands::replace, QStringLiteral("此表为空，没有配件图片需要修改！"),
                  QStringLiteral("没有图片选择，请选择需要修改的配件图片！"), true);
}

void PictureDetailPage::remove() {
    runOnSelected(&PictureCommands::remove, QStringLiteral("此表为空，没有图片信息记录需要删除！"),
                  QStringLiteral("没有图片选择，请选择需要删除的配件图片！"), false);
}

void PictureDetailPage::rename() {
    runOnSelected(&PictureCommands::rename, QStringLiteral("此表为空，没有配件图片名称需要修改！"),
                  QStringLiteral("没有图片选择，请选择需要更名的配件图片！"), true);
}

void PictureDetailPage::runOnSelected(bool (PictureCommands::*command)(qint64), const QString& emptyText,
                                      const QString& unselectedText, bool selectAfter) {
    // An empty list is reported as an error. A non-empty list with no selection only informs,
    // because selectedId returns 0 when nothing is selected.
    if (m_pictures.isEmpty()) {
        m_data.messages().error(emptyText);
        return;
    }
    const qint64 id = m_view->selectedId();
    if (id == 0)
        m_data.messages().inform(unselectedText);
    else if (runPictureCommand(command, id))
        m_view->selectId(selectAfter ? id : 0);
}

bool PictureDetailPage::runPictureCommand(bool (PictureCommands::*command)(qint64), qint64 argument) {
    PictureCommands commands(m_data, &m_area);
    // The area may supply a hook that adjusts the commands object before it runs; without it, the
    // defaults apply.
    if (m_area.configurePictureCommands)
        m_area.configurePictureCommands(commands);
    if (!(commands.*command)(argument))
        return false;
    // Rereading rebuilds every thumbnail and so drops the selection, which is why the callers
    // select again afterwards.
    read(m_linkKey);
    return true;
}

void PictureDetailPage::buildThumbnails() {
    m_view->clear();
    if (m_pictures.isEmpty())
        return;
    QList<QPair<qint64, QString>> damaged;
    {
        // The wait cursor lasts only for this block. The scope guard restores it when the block
        // ends, before any question about damaged files appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const QColor buttonFace = m_view->palette().color(QPalette::Button);
        const PictureStore store(m_data.services(), m_data.folder().imagesFolder());
        for (int row = 0; row < m_pictures.rowCount(); ++row) {
            const qint64 id = m_pictures.value(row, QStringLiteral("F_ID")).toLongLong();
            const QString name = m_pictures.value(row, QStringLiteral("F_FileName")).toString();
            // A path outside the images folder is never read: the row is shown as missing, so that it
            // can be selected and removed (its row alone). A file missing inside the folder is skipped.
            const QString path =
                store.fileInImages(m_pictures.value(row, QStringLiteral("F_imagePath")).toString());
            if (path.isEmpty()) {
                // A row with no usable path still gets a thumbnail, the missing icon, so it can be
                // selected and removed.
                m_view->addThumbnail(QPixmap::fromImage(PictureThumbnail::missingIcon(buttonFace)), name, id);
                continue;
            }
            if (!QFileInfo::exists(path))
                continue;
            bool ok = false;
            const QImage icon = PictureThumbnail::make(path, buttonFace, &ok);
            // A file that fails to decode gets no thumbnail now; its key and path are kept for the
            // question below.
            if (ok)
                m_view->addThumbnail(QPixmap::fromImage(icon), name, id);
            else
                damaged.append({id, path});
        }
    }
    bool removed = false;
    for (const auto& [id, path] : std::as_const(damaged)) {
        const QString question = QStringLiteral("读取文件：") + path + QStringLiteral("时发生错误！\n") +
                                 QStringLiteral("该文件不是标准格式的文件，或者该文件已经被损坏！\n") +
                                 QStringLiteral("是否删除当前图片文件?");
        // The removal is written before "|| removed" so each agreed deletion runs even after an
        // earlier one has succeeded. removed becomes true if at least one reports Done.
        if (m_data.messages().ask(question))
            removed = PictureStore(m_data.services(), m_data.folder().imagesFolder()).remove(id) ==
                          PictureStore::Outcome::Done ||
                      removed;
    }
    // Only the record set is queried again after deletions.
    if (removed)
        m_pictures.requery();
}

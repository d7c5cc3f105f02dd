/*
 * Carries out the pictures tab's add, rename, replace and remove on a PictureStore built over the
 * images folder, asking the operator through three replaceable function members. Add and rename
 * ask for a name and hand it to the store, asking again while the store answers Refused. Replace
 * sends the picture's current file through the viewer and passes whatever path comes back to the
 * store. Remove asks for confirmation first. Each command returns true only for the outcome Done.
 */
#include "details/PictureCommands.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "common/TDLGeditCurList.h"
#include "details/TfrmImageDisp.h"

#include <QFileInfo>

PictureCommands::PictureCommands(DataModule& dataModule, QWidget* parent)
    : m_data(dataModule), m_parent(parent),
      m_store(dataModule.services(), dataModule.folder().imagesFolder()),
      m_chooseFile(&FileDialogs::openFile), m_askName([this](const QString& initial) {
          // The default asker opens a fresh name dialog on every call, preset with the given text
          // and handed the images folder.
          TDLGeditCurList dialog(m_data.messages(), m_parent);
          dialog.SetPrompt(namePrompt());
          return dialog.AskPictureName(initial, m_data.folder().imagesFolder());
      }),
      m_view([this](const QString& path) {
          // The viewer is modal, and its answer is the path passed in unless it was closed with
          // "保存".
          TfrmImageDisp viewer(m_data.messages(), m_parent);
          return viewer.ShowImage(path);
      }) {}

QString PictureCommands::namePrompt() {
    return QStringLiteral("请输入图片的名称：");
}

QString PictureCommands::removeQuestion(const QString& name) {
    return QStringLiteral("真的要删除当前图片 “") + name + QStringLiteral("”吗？");
}

// The name is cut at its first dot. For example, "D:/pics/pump.front.jpg" gives "pump", and ".jpg"
// gives an empty name because the dot comes first.
QString PictureCommands::presetName(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

bool PictureCommands::add(qint64 mainId) {
    const QString file =
        m_chooseFile(m_parent, QStringLiteral("请选择图片文件"), FileDialogs::pictureFilter());
    if (file.isEmpty())
        return false;
    QString name = presetName(file);
    // The last answer is fed back as the preset, so a refused name reappears for correction. A
    // blank answer, including one of spaces only, ends the command with no change.
    for (;;) {
        name = m_askName(name);
        if (name.trimmed().isEmpty())
            return false;
        const PictureStore::Outcome outcome = m_store.add(mainId, file, name);
        if (outcome != PictureStore::Outcome::Refused)
            return outcome == PictureStore::Outcome::Done;
    }
}

bool PictureCommands::rename(qint64 id) {
    const std::optional<PictureRecord> picture = m_store.load(id);
    if (!picture)
        return false;
    QString name = picture->name;
    for (;;) {
        name = m_askName(name);
        const PictureStore::Outcome outcome = m_store.rename(id, name);
        if (outcome != PictureStore::Outcome::Refused)
            return outcome == PictureStore::Outcome::Done;
    }
}

bool PictureCommands::replace(qint64 id) {
    const std::optional<PictureRecord> picture = m_store.load(id);
    if (!picture)
        return false;
    // A picture whose file lies outside the images folder is missing: there is nothing to show.
    const QString file = m_store.fileInImages(picture->path);
    if (file.isEmpty()) {
        m_data.messages().inform(PictureStore::outsideImagesText());
        return false;
    }
    // When the viewer is cancelled it returns the start path, so the store is handed the file it
    // already holds.
    return m_store.replace(id, m_view(file)) == PictureStore::Outcome::Done;
}

bool PictureCommands::remove(qint64 id) {
    const std::optional<PictureRecord> picture = m_store.load(id);
    if (!picture || !m_data.messages().ask(removeQuestion(picture->name)))
        return false;
    return m_store.remove(id) == PictureStore::Outcome::Done;
}

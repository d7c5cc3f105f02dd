/*
 * Shows a picture file in a modal dialog. The panel inside a centred scroll area is resized to the
 * picture times one of fifteen zoom factors. The commands are QActions shared by the menu bar,
 * tool bar and context menu, so enabling or disabling a zoom action changes it in all three
 * places. setLevel clamps the level, updates the zoom actions, resizes the panel through fit and
 * refreshes the status labels; loading, clearing and both view switches end in it. m_startFile and
 * m_currentFile decide the answer: the current file after "保存", the start file otherwise.
 */
#include "details/TfrmImageDisp.h"

#include "app/ImageFiles.h"
#include "app/Messages.h"
#include "common/FormPlacement.h"
#include "details/ImagePanel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// The index is the level minus one: level 1 is 0.05, originalLevel 9 is 1.0 and level 15 is 10.
constexpr std::array<double, 15> levelFactors = {0.05, 0.07, 0.1, 0.15, 0.2, 0.3, 0.5, 0.7,
                                                 1.0,  1.5,  2,   3,    5,   7,   10};

// The file name with the extension in place of the one typed (or added when none was typed).
QString withExtension(const QString& file, const QString& extension) {
    const QFileInfo info(file);
    const QString name = info.fileName();
    // Only a dot after the first character counts. For example, "out/photo.png" with ".jpg"
    // becomes "out/photo.jpg", while ".cfg" becomes ".cfg.jpg".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.dir().filePath(base + extension);
}

// JPEG and bitmap files have no transparency: transparent parts become white, not black.
QImage opaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

} // namespace

TfrmImageDisp::TfrmImageDisp(Messages& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_chooseFile(&FileDialogs::openFile),
      m_chooseSaveFile(&FileDialogs::saveFile) {
    setWindowTitle(QStringLiteral("图像显示"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    buildWindow();
    resize(820, 620);
    // setLevel must come after buildWindow, because it uses the zoom actions, the panel and the
    // status labels that buildWindow creates.
    setLevel(originalLevel);
}

QAction* TfrmImageDisp::addCommand(const QString& caption, const QIcon& icon,
                                   void (TfrmImageDisp::*command)()) {
    // Each action is parented to the dialog, which therefore owns it.
    auto* action = new QAction(icon, caption, this);
    connect(action, &QAction::triggered, this, command);
    return action;
}

void TfrmImageDisp::buildWindow() {
    const auto icon = [this](const char* theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(fallback));
    };
    m_load = addCommand(QStringLiteral("载入"), icon("document-open", QStyle::SP_DialogOpenButton),
                        &TfrmImageDisp::loadChosen);
    m_export = addCommand(QStringLiteral("输出"), icon("document-save-as", QStyle::SP_DialogSaveButton),
                          &TfrmImageDisp::exportPicture);
    m_clear = addCommand(QStringLiteral("清空"), icon("edit-clear", QStyle::SP_DialogResetButton),
                         &TfrmImageDisp::clear);
    m_zoomIn =
        addCommand(QStringLiteral("放大"), icon("zoom-in", QStyle::SP_ArrowUp), &TfrmImageDisp::zoomIn);
    m_zoomOut =
        addCommand(QStringLiteral("缩小"), icon("zoom-out", QStyle::SP_ArrowDown), &TfrmImageDisp::zoomOut);
    m_original = addCommand(QStringLiteral("原始尺寸"), icon("zoom-original", QStyle::SP_BrowserReload),
                            &TfrmImageDisp::originalSize);
    m_full = addCommand(QStringLiteral("全屏"), icon("view-fullscreen", QStyle::SP_TitleBarMaxButton),
                        &TfrmImageDisp::showFullView);
    m_save = addCommand(QStringLiteral("保存"), icon("dialog-ok", QStyle::SP_DialogOkButton),
                        &TfrmImageDisp::saveAndClose);
    m_cancel = addCommand(QStringLiteral("取消"), icon("dialog-cancel", QStyle::SP_DialogCancelButton),
                          &TfrmImageDisp::cancel);

    m_menuBar = new QMenuBar(this);
    QMenu* edit = m_menuBar->addMenu(QStringLiteral("编辑"));
    edit->addActions({m_load, m_export, m_clear});
    edit->addSeparator();
    edit->addActions({m_save, m_cancel});
    QMenu* zoom = m_menuBar->addMenu(QStringLiteral("缩放"));
    zoom->addActions({m_zoomIn, m_zoomOut, m_original});
    zoom->addSeparator();
    zoom->addAction(m_full);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->addActions({m_load, m_export, m_clear});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_zoomIn, m_zoomOut, m_original, m_full});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_save, m_cancel});

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The panel is created without a parent; setWidget makes the scroll area its owner.
    m_panel = new ImagePanel;
    m_scroll->setWidget(m_panel);
    m_scroll->setFocusPolicy(Qt::StrongFocus);

    m_popup = new QMenu(this);
    m_popup->addActions({m_load, m_export, m_clear});
    m_popup->addSeparator();
    m_popup->addActions({m_zoomIn, m_zoomOut, m_original, m_full});
    m_popup->addSeparator();
    m_popup->addActions({m_save, m_cancel});
    m_scroll->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_scroll, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_scroll->mapToGlobal(at)); });

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    // A fixed 20-pixel blank label comes before the path panel. The stretching label added last
    // takes the spare width, which keeps the three panels at the left.
    auto* first = new QLabel(m_statusBar);
    first->setFixedWidth(20);
    m_pathPanel = new QLabel(m_statusBar);
    m_sizePanel = new QLabel(m_statusBar);
    m_zoomPanel = new QLabel(m_statusBar);
    for (QLabel* panel : {first, m_pathPanel, m_sizePanel, m_zoomPanel})
        m_statusBar->addWidget(panel);
    m_statusBar->addWidget(new QLabel(m_statusBar), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_statusBar);

    // Keys that work wherever the focus is.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Slash), QKeySequence(Qt::Key_Space)})
        addKey(key, [this] { originalSize(); });
    // This builds the lambda a key runs for one bar and one slider action. Up and down move the
    // vertical bar by one step, the page keys move it by one page, and left and right move the
    // horizontal bar by one step.
    const auto scroll = [this](QScrollBar* bar, QAbstractSlider::SliderAction action) {
        return [bar, action] { bar->triggerAction(action); };
    };
    QScrollBar* vertical = m_scroll->verticalScrollBar();
    QScrollBar* horizontal = m_scroll->horizontalScrollBar();
    addKey(QKeySequence(Qt::Key_PageUp), scroll(vertical, QAbstractSlider::SliderPageStepSub));
    addKey(QKeySequence(Qt::Key_PageDown), scroll(vertical, QAbstractSlider::SliderPageStepAdd));
    addKey(QKeySequence(Qt::Key_Up), scroll(vertical, QAbstractSlider::SliderSingleStepSub));
    addKey(QKeySequence(Qt::Key_Down), scroll(vertical, QAbstractSlider::SliderSingleStepAdd));
    addKey(QKeySequence(Qt::Key_Left), scroll(horizontal, QAbstractSlider::SliderSingleStepSub));
    addKey(QKeySequence(Qt::Key_Right), scroll(horizontal, QAbstractSlider::SliderSingleStepAdd));
}

void TfrmImageDisp::addKey(const QKeySequence& key, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, action);
}

QString TfrmImageDisp::ShowImage(const QString& path) {
    setStartFile(path);
    // exec blocks until the window closes; the answer is then read from the dialog's result.
    FormPlacement::place(this, FormPlacement::Screen);
    exec();
    return resultPath();
}

void TfrmImageDisp::setStartFile(const QString& path) {
    m_startFile = path;
    m_currentFile = path;
    loadFile(path);
}

QString TfrmImageDisp::resultPath() const {
    // After "清空" followed by "保存" the answer is an empty path, because clear empties
    // m_currentFile.
    return result() == QDialog::Accepted ? m_currentFile : m_startFile;
}

const QImage& TfrmImageDisp::picture() const {
    return m_panel->image();
}

double TfrmImageDisp::factor(int level) {
    // Out-of-range levels are clamped first, so factor(0) is 0.05 and factor(99) is 10.
    return levelFactors.at(std::clamp(level, minLevel, maxLevel) - 1);
}

bool TfrmImageDisp::loadFile(const QString& path) {
    // The old picture is dropped before anything is checked, so a failed load leaves the panel
    // empty. loadChosen puts the old picture back itself.
    m_panel->setImage(QImage());
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // setLevel at the current level shrinks the empty panel to 0x0 and clears the size text. A
        // missing or empty path gives no message.
        setLevel(m_level);
        return false;
    }
    const QImage image = ImageFiles::load(path);
    if (image.isNull()) {
        setLevel(m_level);
        m_messages.error(QStringLiteral("读取文件：") + path + QStringLiteral("时发生错误！\n") +
                         QStringLiteral("该文件不是标准格式的文件，或者该文件已经被损坏！"));
        return false;
    }
    m_panel->setImage(image);
    // A picture that was read always starts at its own size, level 9.
    setLevel(originalLevel);
    return true;
}

void TfrmImageDisp::loadChosen() {
    const QString file = m_chooseFile(this, QStringLiteral("载入"), FileDialogs::pictureFilter());
    if (file.isEmpty())
        return;
    // A file that cannot be read is not taken: the picture shown, and the file "保存" answers, stay.
    const QImage shown = m_panel->image();
    const int level = m_level;
    if (!loadFile(file)) {
        // Restoring the image and the level is enough, because loadFile never touches
        // m_currentFile.
        m_panel->setImage(shown);
        setLevel(level);
        return;
    }
    m_currentFile = file;
    // showStatus runs again because loadFile's setLevel refreshed the path panel before
    // m_currentFile changed.
    showStatus();
}

QList<TfrmImageDisp::ExportFormat> TfrmImageDisp::exportFormats() {
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    QList<ExportFormat> formats;
    for (const ExportFormat& format :
         {ExportFormat{QStringLiteral("JPEG 图片(*.jpg *.jpeg)"), "jpg", QStringLiteral(".jpg")},
          ExportFormat{QStringLiteral("GIF 图片(*.gif)"), "gif", QStringLiteral(".gif")},
          ExportFormat{QStringLiteral("位图(*.bmp)"), "bmp", QStringLiteral(".bmp")}}) {
        // Formats keep the order JPEG, GIF, bitmap, and any the writer lacks are left out. The
        // filter index from the save dialog therefore matches this list.
        if (writable.contains(format.format))
            formats << format;
    }
    return formats;
}

void TfrmImageDisp::exportPicture() {
    if (picture().isNull())
        return;
    const QList<ExportFormat> formats = exportFormats();
    QStringList filters;
    for (const ExportFormat& format : formats)
        filters << format.filter;
    int chosen = 0;
    const QString file = m_chooseSaveFile(this, QStringLiteral("输出"), filters, &chosen);
    // The range check also rejects every answer when no format is writable and the list is empty.
    if (file.isEmpty() || chosen < 0 || chosen >= formats.size())
        return;
    exportTo(file, formats.at(chosen));
}

bool TfrmImageDisp::exportTo(const QString& file, const ExportFormat& format) {
    if (picture().isNull())
        return false;
    const QString target = withExtension(file, format.extension);
    // GIF keeps the alpha channel as it is; JPEG and bitmap go through opaque.
    const QImage image = format.format == "gif" ? picture() : opaque(picture());
    // For example, "D:/out/pic" saved as a bitmap is written to "D:/out/pic.bmp", and the error
    // message names that extended path.
    QImageWriter writer(target, format.format);
    if (writer.write(image))
        return true;
    m_messages.error(QStringLiteral("图片文件输出失败：") + target);
    return false;
}

void TfrmImageDisp::clear() {
    m_panel->setImage(QImage());
    m_currentFile.clear();
    // The zoom level is kept, but setLevel shrinks the panel to 0x0 and blanks the path and size
    // panels.
    setLevel(m_level);
}

void TfrmImageDisp::zoomIn() {
    setLevel(m_level + 1);
}

void TfrmImageDisp::zoomOut() {
    setLevel(m_level - 1);
}

void TfrmImageDisp::originalSize() {
    setLevel(originalLevel);
}

void TfrmImageDisp::showFullView() {
    if (m_fullView)
        return;
    // The bars are hidden and the frame removed so the picture fills the screen. The zoom returns
    // to level 9, and focus goes to the scroll area.
    m_fullView = true;
    m_menuBar->hide();
    m_toolBar->hide();
    m_statusBar->hide();
    m_scroll->setFrameShape(QFrame::NoFrame);
    setLevel(originalLevel);
    showFullScreen();
    m_scroll->setFocus();
}

void TfrmImageDisp::showNormalView() {
    if (!m_fullView)
        return;
    m_fullView = false;
    showNormal();
    m_menuBar->show();
    m_toolBar->show();
    m_statusBar->show();
    m_scroll->setFrameShape(QFrame::StyledPanel);
    setLevel(originalLevel);
}

void TfrmImageDisp::saveAndClose() {
    accept();
}

void TfrmImageDisp::cancel() {
    reject();
}

void TfrmImageDisp::keyPressEvent(QKeyEvent* event) {
    // Without this branch, Escape would reach QDialog and reject the dialog. In full screen it
    // only leaves full screen; outside full screen it still cancels.
    if (event->key() == Qt::Key_Escape && m_fullView) {
        showNormalView();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmImageDisp::setLevel(int level) {
    // The zoom actions are disabled at the ends: level 15 disables "放大" and level 1 disables "缩小".
    m_level = std::clamp(level, minLevel, maxLevel);
    m_zoomIn->setEnabled(m_level < maxLevel);
    m_zoomOut->setEnabled(m_level > minLevel);
    fit();
    showStatus();
}

void TfrmImageDisp::fit() {
    const QImage& image = picture();
    if (image.isNull()) {
        // A null picture collapses the panel to 0x0, so the scroll area shows only its background.
        m_panel->setFixedSize(0, 0);
        return;
    }
    const double f = factor(m_level);
    // Each side is rounded and kept at least 1 pixel. For example, 640x480 at level 7 (0.5) gives
    // 320x240, and a 3x3 picture at 0.05 gives 1x1 rather than 0x0.
    m_panel->setFixedSize(std::max(1, int(std::lround(image.width() * f))),
                          std::max(1, int(std::lround(image.height() * f))));
}

void TfrmImageDisp::showStatus() {
    const QImage& image = picture();
    setPanelText(m_pathPanel, m_currentFile);
    setPanelText(m_sizePanel,
                 image.isNull() ? QString() : QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
    // The zoom text is the rounded percentage; for example, level 2 shows "7%".
    setPanelText(m_zoomPanel, QStringLiteral("%1%").arg(std::lround(factor(m_level) * 100)));
}

void TfrmImageDisp::setPanelText(QLabel* panel, const QString& text) {
    panel->setText(text);
    // Each panel is sized to its text plus 20 pixels, so the panels grow and shrink with the
    // path's length.
    panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(text) + 20);
}

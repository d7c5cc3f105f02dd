#pragma once

#include "details/FileDialogs.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>

class ImagePanel;
class Messages;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolBar;

// The picture viewer "图像显示": shows one picture file in fifteen zoom levels or full screen, loads
// another file, exports the picture as JPEG, GIF (where the platform can write it) or bitmap, and
// returns the file it holds when closed with "保存".
class TfrmImageDisp : public QDialog {
    Q_OBJECT

public:
    static constexpr int minLevel = 1;
    static constexpr int originalLevel = 9;
    static constexpr int maxLevel = 15;

    // A format the picture can be exported in, as the export dialog offers it.
    struct ExportFormat {
        QString filter;
        QByteArray format;
        QString extension;
    };

    explicit TfrmImageDisp(Messages& messages, QWidget* parent = nullptr);

    // Shows the file modally; returns the file the viewer holds when closed with "保存", otherwise the
    // path passed in.
    QString ShowImage(const QString& path);
    // Makes the path the current file and loads it, as ShowImage does before showing.
    void setStartFile(const QString& path);
    // The answer of ShowImage once the window is closed.
    QString resultPath() const;

    // Reads the file: a missing file shows nothing, a damaged one says so. Returns true when a picture
    // was read; the zoom is then back at its own size.
    bool loadFile(const QString& path);

    // The commands.
    void loadChosen();     // 载入
    void exportPicture();  // 输出
    void clear();          // 清空
    void zoomIn();         // 放大
    void zoomOut();        // 缩小
    void originalSize();   // 原始尺寸
    void showFullView();   // 全屏
    void showNormalView(); // Esc in full screen
    void saveAndClose();   // 保存
    void cancel();         // 取消

    // Writes the picture in the format, with the format's extension in place of the file's own;
    // false when there is no picture or it could not be written (then it says so).
    bool exportTo(const QString& file, const ExportFormat& format);
    // JPEG, GIF and bitmap, each only when this platform can write it.
    static QList<ExportFormat> exportFormats();
    static double factor(int level);

    void setFileChooser(FileDialogs::OpenFile chooser) { m_chooseFile = std::move(chooser); }
    void setSaveChooser(FileDialogs::SaveFile chooser) { m_chooseSaveFile = std::move(chooser); }

    int zoomLevel() const { return m_level; }
    const QString& currentFile() const { return m_currentFile; }
    const QImage& picture() const;
    bool isFullView() const { return m_fullView; }
    ImagePanel* panel() const { return m_panel; }
    QScrollArea* scrollBox() const { return m_scroll; }
    QAction* zoomInAction() const { return m_zoomIn; }
    QAction* zoomOutAction() const { return m_zoomOut; }
    QLabel* pathPanel() const { return m_pathPanel; }
    QLabel* sizePanel() const { return m_sizePanel; }
    QLabel* zoomPanel() const { return m_zoomPanel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* addCommand(const QString& caption, const QIcon& icon, void (TfrmImageDisp::*command)());
    void buildWindow();
    void addKey(const QKeySequence& key, const std::function<void()>& action);
    void setLevel(int level);
    void fit();
    void showStatus();
    void setPanelText(QLabel* panel, const QString& text);

    Messages& m_messages;
    FileDialogs::OpenFile m_chooseFile;
    FileDialogs::SaveFile m_chooseSaveFile;
    QString m_startFile;
    QString m_currentFile;
    int m_level = originalLevel;
    bool m_fullView = false;

    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    ImagePanel* m_panel = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_pathPanel = nullptr;
    QLabel* m_sizePanel = nullptr;
    QLabel* m_zoomPanel = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_load = nullptr;
    QAction* m_export = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QAction* m_original = nullptr;
    QAction* m_full = nullptr;
    QAction* m_save = nullptr;
    QAction* m_cancel = nullptr;
};

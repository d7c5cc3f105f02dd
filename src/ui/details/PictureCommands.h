#pragma once

#include "details/FileDialogs.h"
#include "details/PictureStore.h"

#include <functional>

class DataModule;
class QWidget;

// The picture commands of the main window's pictures tab: add a picture file under a name, rename a
// picture, replace its file through the viewer, and delete it. The operator is asked for files, names
// and the viewer's result through replaceable functions, so that tests can answer instead.
class PictureCommands {
public:
    // Asks for a picture name with the box preset; empty when cancelled.
    using NameAsker = std::function<QString(const QString& initial)>;
    // Shows the picture in the viewer; returns the file the viewer closed with.
    using Viewer = std::function<QString(const QString& path)>;

    PictureCommands(DataModule& dataModule, QWidget* parent = nullptr);

    void setFileChooser(FileDialogs::OpenFile chooser) { m_chooseFile = std::move(chooser); }
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }
    void setViewer(Viewer viewer) { m_view = std::move(viewer); }

    // Each returns true when the picture rows changed, so that the caller rebuilds its thumbnails.
    // A name that cannot be used is asked for again.
    bool add(qint64 mainId);
    bool rename(qint64 id);
    bool replace(qint64 id);
    bool remove(qint64 id);

    PictureStore& store() { return m_store; }

    static QString namePrompt();
    static QString removeQuestion(const QString& name);
    // The source file's name up to its first "."; empty for a name without one.
    static QString presetName(const QString& file);

private:
    DataModule& m_data;
    QWidget* m_parent;
    PictureStore m_store;
    FileDialogs::OpenFile m_chooseFile;
    NameAsker m_askName;
    Viewer m_view;
};

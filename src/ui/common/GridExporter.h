#pragma once

#include "db/DatabaseAddress.h"
#include "db/SqlStatement.h"
#include "grid/GridColumn.h"

#include <QString>

#include <functional>

class Messages;
class QAbstractItemModel;
class QWidget;

// Copies a grid into a new spreadsheet file and opens it with the system's spreadsheet program. The
// file goes into the export folder (the documents folder when it is writable, else the temporary
// folder), named after the sheet with the date and time. Large grids show their progress and can be
// cancelled. When no program opens the file, the "错误" box says so and an information tells where
// the file is, so the work is not lost.
//
// A grid whose rows are all in memory is copied from its model; a windowed list, which holds only the
// rows near the screen, is read whole from the database instead (exportList), off the user-interface
// thread, so the window keeps painting and "取消" answers at once.
class GridExporter {
public:
    // Opens the file with the system's program; false when none could.
    using Opener = std::function<bool(const QString& path)>;
    // Shows a critical message box with this title and text.
    using ErrorBox = std::function<void(const QString& title, const QString& text)>;

    explicit GridExporter(Messages& messages, QWidget* parent = nullptr);

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setErrorBox(ErrorBox errorBox) { m_errorBox = std::move(errorBox); }
    void setFolder(const QString& folder) { m_folder = folder; }

    // Writes the grid into a new file and, when show is set, opens it; otherwise tells where it is.
    // Returns the file written, or empty text when the export failed (reported as an error) or was
    // cancelled.
    QString exportGrid(const QAbstractItemModel& model, const GridColumns& columns, const QString& sheet,
                       bool show);
    // The same for every row of a windowed list: its ordered statement and the statement counting it,
    // read in one snapshot on a connection of its own to the database file. A failed read is reported
    // with the engine's message and leaves no file.
    QString exportList(const DatabaseAddress& database, const SqlStatement& rows, const SqlStatement& count,
                       const GridColumns& columns, const QString& sheet, bool show);

    static QString defaultFolder();
    static QString missingProgramText() {
        return QStringLiteral("系统中的MS Excel软件没有安装或安装不正确！");
    }

private:
    QString newFilePath(const QString& sheet) const;
    // After a write: reports a failure, or opens the file (show) or tells where it is.
    QString finish(const QString& path, bool written, bool cancelled, const QString& error, bool show);

    Messages& m_messages;
    QWidget* m_parent;
    Opener m_opener;
    ErrorBox m_errorBox;
    QString m_folder;
};

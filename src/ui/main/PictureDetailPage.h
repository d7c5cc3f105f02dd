#pragma once

#include "db/RecordSet.h"
#include "main/DetailPage.h"

class DataModule;
class DetailArea;
class PictureCommands;
class PictureView;

// The pictures of the current item as thumbnails: added, replaced, renamed and deleted through the
// picture commands. The list and its thumbnails are read again each time the page is shown.
class PictureDetailPage : public DetailPage {
    Q_OBJECT

public:
    PictureDetailPage(DataModule& dataModule, const DetailTab& tab, DetailArea& area, QWidget* parentWidget);

    QWidget* widget() const override;
    QAbstractScrollArea* view() const override;

    bool offers(Command command) const override;
    bool readsAtEachShowing() const override { return true; }
    void read(const QVariant& linkKey) override;

    void add() override;
    void modify() override;
    void remove() override;
    void rename() override;

private:
    // Rebuilds the thumbnails from the list; damaged files are offered for deletion afterwards.
    void buildThumbnails();
    // Runs a picture command on the selected picture: refuses an empty list or no selection, then
    // reads the pictures again when they changed and selects that picture.
    void runOnSelected(bool (PictureCommands::*command)(qint64), const QString& emptyText,
                       const QString& unselectedText, bool selectAfter);
    bool runPictureCommand(bool (PictureCommands::*command)(qint64), qint64 argument);

    DataModule& m_data;
    DetailArea& m_area;
    RecordSet m_pictures;
    PictureView* m_view;
    QVariant m_linkKey;
};

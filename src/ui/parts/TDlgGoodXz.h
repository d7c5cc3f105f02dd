#pragma once

#include <QDialog>
#include <QStringList>

class DataModule;
class FilledComboBox;
class PartListBrowser;
class PartsListTarget;
class QLineEdit;
class QPushButton;
struct CatalogPart;

// The parts picker "设备配件选择": the catalogue filtered by a category and a search text (listed again
// by "查询"), used to choose one part code, or to add parts one after another to the parts list of a
// maintenance or repair record. While adding, a part added leaves the list: each part is offered once
// per opening. The parts added are remembered by this picker alone, so pickers on other workstations
// never disturb each other. "新增配件" adds a part to the catalogue (for an operator holding the parts
// right) and makes it the current row. Created for one use.
class TDlgGoodXz : public QDialog {
    Q_OBJECT

public:
    explicit TDlgGoodXz(DataModule& dataModule, QWidget* parent = nullptr);

    // Lists the catalogue and shows the picker modally; returns the current part's code when it was
    // closed with "确定" (or a double click) on a part, otherwise the code passed in.
    QString ChooseGood(const QString& code);
    // The picker of a form that takes one part's values: the code chosen, or empty text when the picker
    // was closed without choosing, so the form stays as it was.
    static QString choosePart(DataModule& dataModule, const QString& code, QWidget* parent);
    // Lists the catalogue and shows the picker modally; "确定" or a double click adds the current part to
    // the target (quantity 1, price and amount the part's F_price1) and keeps the picker open.
    void PickGoods(PartsListTarget& target);

    // What opening does before the picker shows: no part added yet, the stored grid layout, the list.
    // A target makes it add parts; none makes it choose one.
    void start(PartsListTarget* target);
    // "确定" and a double click: adds the current part, or closes with the current part chosen.
    void confirm();
    // Adds the current part to the target; false when the list is empty, the part was added already in
    // this opening, or the target could not take it.
    bool pickCurrent();
    // "新增配件": the part edit form in its picker mode; a part saved becomes the current row.
    void addPart();
    // "查询": lists the catalogue with the filter boxes' values.
    void query();
    void chooseFields();
    void saveGridLayout();

    // The code of the current part; empty when the list is empty.
    QString currentCode() const;
    const QStringList& pickedCodes() const { return m_picked; }

    PartListBrowser* browser() const { return m_browser; }
    FilledComboBox* categoryBox() const { return m_category; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* queryButton() const { return m_queryButton; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CatalogPart currentPart() const;

    DataModule& m_data;
    PartsListTarget* m_target = nullptr;
    QStringList m_picked;
    bool m_mayAdd = false;
    PartListBrowser* m_browser;
    FilledComboBox* m_category;
    QLineEdit* m_search;
    QPushButton* m_queryButton;
    QPushButton* m_addButton;
    QPushButton* m_ok;
    QPushButton* m_close;
};

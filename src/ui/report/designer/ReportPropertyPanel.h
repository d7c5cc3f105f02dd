#pragma once

#include "report/ReportDesignDocument.h"
#include "report/ReportExpressionCheck.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The properties of the objects or the band chosen in the designer. An object shows its name, its
// text or expression (checked as it is typed), font, alignment, display format (A, B, C, D or a
// pattern), frame, colours, word wrap and growing, barcode kind, picture source, place and size; a
// band its name, height, dataset, the band it belongs to, group condition and printing options.
// Changes go to the document as undoable steps; with several objects chosen a change applies to all.
class ReportPropertyPanel : public QWidget {
    Q_OBJECT

public:
    ReportPropertyPanel(ReportDesignDocument& document, const ReportExpressionCheck& check,
                        const QStringList& dataSets, QWidget* parent = nullptr);

    // Shows the objects, else the band, else a hint.
    void showSelection(const ReportObjectRefs& objects, int band);
    // Shows the current values again (after an undo, a move, ...).
    void refresh();

    // Asks for a picture file; tests answer instead of the file dialog.
    std::function<QString()> askPictureFile;
    // Asks for a colour; tests answer instead of the colour dialog.
    std::function<QColor(const QColor& current)> askColour;

    QPlainTextEdit* textEdit() const { return m_text; }
    QLabel* faultLabel() const { return m_textFault; }
    QComboBox* formatBox() const { return m_format; }
    QDoubleSpinBox* bandHeightBox() const { return m_bandHeight; }
    // Applies what was typed into the text box (done when it loses the focus).
    void applyText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildObjectPage();
    QWidget* buildBandPage();
    void refreshObject();
    void refreshBand();
    void changeObjects(const QString& text, const std::function<void(ReportObject&)>& change);
    void changeBand(const std::function<void(ReportBand&)>& change);
    void checkText();
    void pickColour(bool fill);
    QString chosenFormat() const;
    // A row of a caption and its field; rows hidden take no room.
    void addRow(QVBoxLayout* rows, const QString& caption, QWidget* field);
    void setRowVisible(QWidget* field, bool visible);

    ReportDesignDocument& m_doc;
    const ReportExpressionCheck& m_check;
    QStringList m_dataSets;
    ReportObjectRefs m_objects;
    int m_band = -1;
    bool m_updating = false;
    QHash<QWidget*, QWidget*> m_rows; // the row holding each field

    QStackedWidget* m_pages = nullptr;
    QLabel* m_heading = nullptr;

    QVBoxLayout* m_objectRows = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_textFault = nullptr;
    QFontComboBox* m_font = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QComboBox* m_horizontal = nullptr;
    QComboBox* m_vertical = nullptr;
    QComboBox* m_format = nullptr;
    QList<QCheckBox*> m_borders;
    QDoubleSpinBox* m_lineWidth = nullptr;
    QPushButton* m_textColour = nullptr;
    QPushButton* m_fillColour = nullptr;
    QCheckBox* m_noFill = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QCheckBox* m_canGrow = nullptr;
    QComboBox* m_symbology = nullptr;
    QLineEdit* m_source = nullptr;
    QWidget* m_imageButtons = nullptr;
    QCheckBox* m_keepAspect = nullptr;
    QList<QDoubleSpinBox*> m_geometry; // x, y, width, height

    QVBoxLayout* m_bandRows = nullptr;
    QLineEdit* m_bandName = nullptr;
    QLabel* m_bandType = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QComboBox* m_bandDataSet = nullptr;
    QComboBox* m_bandParent = nullptr;
    QLineEdit* m_condition = nullptr;
    QLabel* m_conditionFault = nullptr;
    QCheckBox* m_startNewPage = nullptr;
    QCheckBox* m_keepTogether = nullptr;
    QCheckBox* m_reprint = nullptr;
    QCheckBox* m_firstPage = nullptr;
    QCheckBox* m_lastPage = nullptr;
    QSpinBox* m_columns = nullptr;
    QDoubleSpinBox* m_columnWidth = nullptr;
    QDoubleSpinBox* m_columnGap = nullptr;
};

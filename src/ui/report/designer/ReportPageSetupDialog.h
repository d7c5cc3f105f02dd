#pragma once

#include "report/ReportTemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;

// 页面设置: the report's title, the paper (a standard size or one's own), portrait or landscape, the
// four margins, and whether the report prints only the list's current item.
class ReportPageSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReportPageSetupDialog(const ReportTemplate& report, QWidget* parent = nullptr);

    // The settings chosen (the bands are those given).
    ReportTemplate settings() const;
    // Chooses a paper of the list by name ("A4", ...) or "自定义".
    void choosePaper(const QString& name);
    void setLandscape(bool landscape);
    QDoubleSpinBox* marginBox(int side) const { return m_margins.at(side); } // left, top, right, bottom

    void accept() override;

private:
    void paperChosen();
    void orientationChosen();

    ReportTemplate m_report;
    QLineEdit* m_title = nullptr;
    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QList<QDoubleSpinBox*> m_margins;
    QCheckBox* m_currentItemOnly = nullptr;
};

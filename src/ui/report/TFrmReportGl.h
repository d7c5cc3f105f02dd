#pragma once

#include <QDialog>

#include <functional>

class QListWidget;

// 报表管理器: the nine equipment reports to choose from, to design or to preview.
class TFrmReportGl : public QDialog {
    Q_OBJECT

public:
    // `design` opens the designer on the report of that index (0 = 设备档案列表), `preview` prints it.
    TFrmReportGl(std::function<void(int)> design, std::function<void(int)> preview,
                 QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // Designs or previews the chosen report; both do nothing without a choice.
    void designChosen();
    void previewChosen();

private:
    int chosen() const;

    std::function<void(int)> m_design;
    std::function<void(int)> m_preview;
    QListWidget* m_list = nullptr;
};

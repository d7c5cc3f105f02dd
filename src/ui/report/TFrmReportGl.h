#pragma once

#include <QDialog>

#include <functional>

class QListWidget;

// 报表管理器: the nine equipment reports to choose from and preview.
class TFrmReportGl : public QDialog {
    Q_OBJECT

public:
    // `preview` prints the report of that index (0 = 设备档案列表).
    explicit TFrmReportGl(std::function<void(int)> preview, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // Previews the chosen report; does nothing without a choice.
    void previewChosen();

private:
    std::function<void(int)> m_preview;
    QListWidget* m_list = nullptr;
};

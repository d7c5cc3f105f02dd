#pragma once

#include <QWidget>

class QLabel;

// The borderless start-up picture with one line that reports progress.
class TfrmSplash : public QWidget {
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    static QString initialText() { return QStringLiteral("系统正在启动，请稍候 ....."); }

    // Shows the text and paints it at once.
    void setStatus(const QString& text);
    QString status() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};

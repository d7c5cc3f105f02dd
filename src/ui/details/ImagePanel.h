#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture stretched over the whole panel; the owner sizes the panel to the zoom.
class ImagePanel : public QWidget {
    Q_OBJECT

public:
    explicit ImagePanel(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

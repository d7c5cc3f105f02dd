/*
 * Keeps one image and paints it stretched over the whole panel; a null image leaves the panel
 * unpainted.
 */
#include "details/ImagePanel.h"

#include <QPainter>

ImagePanel::ImagePanel(QWidget* parent) : QWidget(parent) {}

void ImagePanel::setImage(const QImage& image) {
    m_image = image;
    update();
}

void ImagePanel::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

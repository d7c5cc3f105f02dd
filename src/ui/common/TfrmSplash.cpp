/*
 * Draws the start-up window itself in paintEvent and keeps only the status line as a child label,
 * in the band below the drawn rule; setStatus updates that label while start-up work runs.
 */
#include "common/TfrmSplash.h"

#include "app/Product.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(initialText(), this)) {
    setFixedSize(470, 294);
    setWindowTitle(Product::applicationTitle());
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setStyleSheet(QStringLiteral("color: #f4f7fb; background: transparent;"));
    m_label->setGeometry(24, 250, 420, 24);
    // Centred on the primary screen's available area; without a screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::setStatus(const QString& text) {
    m_label->setText(text);
    // repaint draws at once, and processEvents lets pending paints through while ignoring clicks
    // and keys, so the new text appears even though the caller keeps the event loop busy.
    m_label->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TfrmSplash::status() const {
    return m_label->text();
}

void TfrmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(0x1d, 0x4e, 0x89));
    background.setColorAt(1.0, QColor(0x0b, 0x25, 0x45));
    p.fillRect(rect(), background);

    // A stylised gear: the product's mark.
    const QPointF centre(92, 110);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xa9, 0x3b));
    // Eight teeth 45° apart, each drawn upright from 50 to 28 units above the centre and then
    // rotated about it. The 36-unit disc drawn next covers their inner ends, and the 14-unit disc
    // in the background's top colour makes the hole.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 45.0);
        p.drawRoundedRect(QRectF(-9, -50, 18, 22), 3, 3);
        p.restore();
    }
    p.drawEllipse(centre, 36, 36);
    p.setBrush(QColor(0x1d, 0x4e, 0x89));
    p.drawEllipse(centre, 14, 14);

    QFont title = font();
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawText(QRectF(160, 70, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, Product::title().trimmed());
    QFont subtitle = font();
    subtitle.setPixelSize(16);
    p.setFont(subtitle);
    p.setPen(QColor(0xc8, 0xd6, 0xe8));
    p.drawText(QRectF(162, 112, 300, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("设备管理 · ") + Product::versionText().trimmed());
    p.setPen(QColor(0x3c, 0x6c, 0xa8));
    p.drawLine(24, 236, width() - 24, 236);
}

/*
 * Sizes and positions a window on its screen's available area, either centred on the screen or
 * over its parent. keepInside pulls the top-left corner back so the window stays on the area.
 */
#include "common/FormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024×768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint keepInside(const QRect& area, const QSize& size, QPoint topLeft) {
    // The upper bound is never below the left edge, so a window wider than the area is pinned at
    // the left. With an area 1920 wide and a window 2000 wide, the bound -80 becomes 0.
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
    return topLeft;
}

} // namespace

void FormPlacement::place(QWidget* window, int mode) {
    if (!window)
        return;
    const QRect area = availableArea(window);
    // Never smaller than the minimum size hint, so a window not yet laid out is not centred by a
    // size that is too small.
    QSize size = window->size().expandedTo(window->minimumSizeHint());
    if (mode == Screen) {
        // On a 1920×1040 area the limit is 1728×936.
        const QSize limit(area.width() * 9 / 10, area.height() * 9 / 10);
        // The window's minimum size is applied after the cap, so it wins over the 90 % limit.
        size = size.boundedTo(limit).expandedTo(window->minimumSize());
        window->resize(size);
        window->move(keepInside(area, size, area.center() - QPoint(size.width() / 2, size.height() / 2)));
        return;
    }
    // Any mode other than Screen keeps the size and centres on the parent's top-level frame, or on
    // the screen area when there is no parent.
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect anchor = parent ? parent->frameGeometry() : area;
    window->move(keepInside(area, size, anchor.center() - QPoint(size.width() / 2, size.height() / 2)));
}

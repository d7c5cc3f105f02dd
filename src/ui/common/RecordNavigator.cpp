/*
 * Builds a row of four tool buttons whose clicks are passed straight on as the navigator's four
 * request signals; setPosition then enables or greys the buttons from the row and count the owner
 * gives it.
 */
#include "common/RecordNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(30, 26);
    // The buttons never take the keyboard focus, so a click leaves it in the box being edited.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

RecordNavigator::RecordNavigator(QWidget* parent)
    : QWidget(parent), m_first(makeButton(this, QStyle::SP_MediaSkipBackward, QStringLiteral("第一条"))),
      m_prior(makeButton(this, QStyle::SP_MediaSeekBackward, QStringLiteral("上一条"))),
      m_next(makeButton(this, QStyle::SP_MediaSeekForward, QStringLiteral("下一条"))),
      m_last(makeButton(this, QStyle::SP_MediaSkipForward, QStringLiteral("最后一条"))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QToolButton* button : {m_first, m_prior, m_next, m_last})
        layout->addWidget(button);
    connect(m_first, &QToolButton::clicked, this, &RecordNavigator::firstRequested);
    connect(m_prior, &QToolButton::clicked, this, &RecordNavigator::priorRequested);
    connect(m_next, &QToolButton::clicked, this, &RecordNavigator::nextRequested);
    connect(m_last, &QToolButton::clicked, this, &RecordNavigator::lastRequested);
}

// Example: row 0 of 3 greys first and prior only; row 2 of 3 greys next and last; row -1, or row 0
// of 1, greys all four.
void RecordNavigator::setPosition(int row, int count) {
    const bool atStart = row <= 0;
    const bool atEnd = row < 0 || row >= count - 1;
    m_first->setEnabled(!atStart);
    m_prior->setEnabled(!atStart);
    m_next->setEnabled(!atEnd);
    m_last->setEnabled(!atEnd);
}

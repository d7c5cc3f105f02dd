#pragma once

#include <QWidget>

class QToolButton;

// Four buttons that move over a list: first, prior, next, last. The owner moves and then tells the
// navigator the new position, which greys the buttons that cannot move further.
class RecordNavigator : public QWidget {
    Q_OBJECT

public:
    explicit RecordNavigator(QWidget* parent = nullptr);

    // row is 0-based, -1 for an empty list.
    void setPosition(int row, int count);

Q_SIGNALS:
    void firstRequested();
    void priorRequested();
    void nextRequested();
    void lastRequested();

private:
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
};

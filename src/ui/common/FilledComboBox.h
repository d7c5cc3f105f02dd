#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>

// An editable drop-down whose list is read again each time it gets the focus, so it always offers
// the current values; what is typed in it stays.
class FilledComboBox : public QComboBox {
    Q_OBJECT

public:
    // Replaces the items by the values to offer; leaves them as they are when they cannot be read.
    using Filler = std::function<void(QStringList& items)>;

    explicit FilledComboBox(Filler filler, QWidget* parent = nullptr);

    void refill();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    Filler m_filler;
};

#pragma once

#include "app/Messages.h"

class QWidget;

// Messages shown as modal message boxes: information, question (是 / 否), warning and error, each
// with its icon, over the active window.
class MessageBox : public Messages {
public:
    int show(const QString& text, Kind kind) override;

    static QString caption(Kind kind);
};

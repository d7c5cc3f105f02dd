#pragma once

class QString;
class QWidget;

// The chosen input method. Qt offers no per-control choice of input method, so the name is kept in
// the session and on each text control (property "imeName"); the controls keep the input method
// enabled so that the platform's method, whichever the operator switched to, works in them.
namespace ImeName {

void apply(QWidget* window, const QString& name);

} // namespace ImeName

#pragma once

class QWidget;

// Where a window appears when it is first shown.
//   Mode 0 (main, manager and statistics windows): sized to at most 90 % of the available screen
//   area, never smaller than its own minimum, and centred on the screen.
//   Mode 1 (edit dialogs): centred on the window that opened it (its parent), kept on the screen.
namespace FormPlacement {

enum Mode { Screen = 0, OverParent = 1 };

void place(QWidget* window, int mode);

} // namespace FormPlacement

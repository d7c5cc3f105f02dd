#pragma once

#include "support/ProgramFixture.h"

#include <memory>

class EquipmentBrowser;
class TFrmMain;

// The main window over a ProgramFixture, opened as the start-up opens it after the login. Prepare the
// register and sign in first, then open the window; it is closed (its question answered yes) when the
// fixture ends.
class MainWindowFixture : public ProgramFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();

    // Creates the window, applies the signed-in operator's rights, shows it, runs its first showing
    // and waits until the equipment list is read.
    TFrmMain& openWindow();
    EquipmentBrowser* browser() const;

    std::unique_ptr<TFrmMain> window;
};

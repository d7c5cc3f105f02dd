/*
 * Adds the main window to a ProgramFixture and closes it when the fixture ends. A Yes is queued
 * first, so the question that closing asks is answered from the scripted messages.
 */
#include "support/ui/MainWindowFixture.h"

#include "main/EquipmentBrowser.h"
#include "main/TFrmMain.h"
#include "operators/RightsApplier.h"

MainWindowFixture::MainWindowFixture() = default;

MainWindowFixture::~MainWindowFixture() {
    if (window) {
        messages.answer(Messages::Yes);
        window->close();
    }
}

TFrmMain& MainWindowFixture::openWindow() {
    window = std::make_unique<TFrmMain>(data);
    // Rights are applied before menu visibility is updated, so the menus reflect the signed-in
    // operator's rights.
    RightsApplier::apply(data.services(), window->commands());
    window->updateMenuVisibility();
    window->show();
    window->runFirstShowing();
    // Returns only once the equipment list has been read, so tests start from a loaded list.
    browser()->waitUntilLoaded();
    return *window;
}

EquipmentBrowser* MainWindowFixture::browser() const {
    // Dereferences window, so browser() is usable only after openWindow.
    return window->browser();
}

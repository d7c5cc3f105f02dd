#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs the step once the next modal dialog is up, as the operator would act on it: call it just
// before the command that opens the dialog. The test fails when no dialog of that type is up.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> step) {
    QTimer::singleShot(0, qApp, [step] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (dialog)
            step(*dialog);
    });
}

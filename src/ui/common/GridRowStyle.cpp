/*
 * Takes the background from the application's palette at each call.
 */
#include "common/GridRowStyle.h"

#include <QGuiApplication>
#include <QPalette>

GridRowStyle GridRowStyle::alert() {
    return {QColor(Qt::red), QGuiApplication::palette().color(QPalette::Button)};
}

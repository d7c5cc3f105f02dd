/*
 * Shows a message as a modal box over the active window, titled by its kind.
 */
#include "common/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

// Information shares the fallback title after the switch.
QString MessageBox::caption(Kind kind) {
    switch (kind) {
    case Question:
        return QStringLiteral("询问");
    case Warning:
        return QStringLiteral("警告");
    case Error:
        return QStringLiteral("错误");
    case Information:
        break;
    }
    return QStringLiteral("提示");
}

int MessageBox::show(const QString& text, Kind kind) {
    // With no active window the box has no parent.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption(kind));
    box.setText(text);
    switch (kind) {
    case Question: {
        box.setIcon(QMessageBox::Question);
        QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // Escape and closing the box give 否, so only a click on 是 answers Yes.
        return box.clickedButton() == yes ? Yes : No;
    }
    case Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
    // Every other kind has only 确定 and always answers Yes.
    return Yes;
}

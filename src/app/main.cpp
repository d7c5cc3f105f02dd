/*
 * Starts the program in one of two ways. When the arguments name a command-line command, it runs
 * that command with a console application, or an offscreen GUI application for report printing,
 * and returns its exit status. Otherwise it builds the widget application, makes the program
 * folder, installs missing report templates and hands StartUp a folder dialog and a login step;
 * the main window is shown only when StartUp returns one.
 */
#include "CommandLine.h"
#include "StartUp.h"
#include "app/DataModule.h"
#include "app/LogFile.h"
#include "app/Product.h"
#include "common/ChineseQtTexts.h"
#include "common/MessageBox.h"
#include "main/TFrmMain.h"
#include "operators/TfrmOperLogin.h"
#include "report/ReportCatalogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    {
        // The arguments are read straight from argv before any application exists, because the
        // command decides which kind of application to create.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        CommandLine commandLine(arguments);
        if (commandLine.isCommand()) {
            // Printing lays text out with fonts, which need a GUI application; it draws on no screen.
            if (commandLine.needsFonts() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            // Both kinds are held through the QCoreApplication base; the block's closing brace
            // would destroy this first application before a widget application is made.
            const std::unique_ptr<QCoreApplication> app =
                commandLine.needsFonts() ? std::make_unique<QGuiApplication>(argc, argv)
                                         : std::make_unique<QCoreApplication>(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("trsets"));
            // --home chooses the program folder; without it the standard folder is used, the same
            // rule as for the windows below.
            const ProgramFolder folder =
                commandLine.home().isEmpty() ? ProgramFolder::standard() : ProgramFolder(commandLine.home());
            const LogFile log(folder.logFolder());
            QTextStream out(stdout);
            QTextStream err(stderr);
            return commandLine.run(out, err);
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trsets"));
    QApplication::setApplicationDisplayName(Product::applicationTitle());
    QApplication::setQuitOnLastWindowClosed(false);
    if (!ChineseQtTexts::install())
        qWarning("Qt's Chinese translations were not found: Qt's own dialogs stay in English.");

    // Parsed again from the application's arguments, here only for --home.
    const CommandLine commandLine(QApplication::arguments());
    const ProgramFolder folder =
        commandLine.home().isEmpty() ? ProgramFolder::standard() : ProgramFolder(commandLine.home());
    const LogFile log(folder.logFolder());
    MessageBox messages;
    // Without a program folder nothing else can start: the message is shown and the status is 1.
    if (!folder.create()) {
        messages.error(QStringLiteral("无法建立程序文件夹：") + folder.root());
        return 1;
    }
    // Report templates missing from Qr/ come from the program; the user's own are left alone.
    ReportCatalogue(folder).installMissing();
    DataModule data(folder, messages);
    // Binds the data module so StartUp's chooser takes only the folder tried and the reason.
    const auto askWhere = [&data](const QString& tried, const QString& reason) {
        return StartUp::askWithDialog(data, tried, reason);
    };
    // The login step gets the window's data and commands, and a callback that shows an accepted
    // operator's name in the window.
    StartUp startUp(data, askWhere, [](TFrmMain& w) {
        return TfrmOperLogin::showLogin(w.data(), LoginAttempts::Mode::StartUp, w.commands(),
                                        [&w](const QString& name) { w.showOperator(name); });
    });
    std::unique_ptr<TFrmMain> window = startUp.run();
    // No window means the operator cancelled the database dialog or the login failed; the program
    // ends with status 0.
    if (!window)
        return 0;
    // Kept off while the splash and dialogs come and go, and turned on only now, so closing the
    // main window ends the event loop.
    QApplication::setQuitOnLastWindowClosed(true);
    window->show();
    return QApplication::exec();
}

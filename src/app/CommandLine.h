#pragma once

#include "db/DatabaseAddress.h"

#include <QString>
#include <QStringList>

class QTextStream;

// The administrator's command-line mode of the program:
//   trsets --version
//   trsets init   [--home DIR]             creates the program folder and a new database
//   trsets check  [--home DIR]             integrity check and schema version; exit 0 when sound
//   trsets backup [--home DIR] [--to FILE] writes a consistent copy of the database
//   trsets restore FILE [--home DIR]       puts a backup in place of the database (refused while a
//                                          running program has it open)
//   trsets log [--home DIR] [--from DATE] [--to DATE]
//                                          prints the work log in date and time order
//   trsets export setmain FILE.xlsx [--home DIR] [--force]
//                                          writes the equipment list as the main window shows it;
//                                          an existing file is replaced only with --force
//   trsets import FILE [--sheet NAME] [--home DIR]
//                                          imports equipment items from an .xlsx, .xls or .csv file
//                                          with the default mapping; on any fault nothing is written
//   trsets report NAME --pdf FILE [--item CODE] [--home DIR] [--force]
//                                          prints one of the equipment reports of the register's
//                                          list (cards and forms: the first item, or the item CODE)
//   trsets demo   [--home DIR] --items N   creates the program folder and a new database filled
//                                          with N demonstration items
//   trsets init   --server URL             creates the register in an empty database on a server
//   trsets check  --server URL             checks the register on a server
//   trsets copy   --to TARGET [--home DIR | --server URL]
//                                          copies the whole register onto an empty server database or
//                                          into a new database file, and checks the copy
// A server is named "postgresql://user@host[:port]/dbname"; its password comes from libpq's password
// file, service file or PGPASSWORD, never from the command line.
// With no command the windows open (--home may still choose the program folder).
class CommandLine {
public:
    explicit CommandLine(const QStringList& arguments);

    // True when the arguments name a command of the command-line mode (or are faulty).
    bool isCommand() const { return !m_command.isEmpty() || !m_error.isEmpty(); }
    // True when the command lays out text (printing a report) and so needs a GUI application.
    bool needsFonts() const { return m_command == QStringLiteral("report"); }
    // The program folder given by --home, or empty.
    const QString& home() const { return m_home; }

    // Runs the command; the exit status.
    int run(QTextStream& out, QTextStream& err);

    static QString usage();

    // Whether a disk with that many bytes free has room for a demonstration register of that many
    // items; when not, *error says how much is needed and free in the folder.
    static bool enoughSpaceFor(int items, qint64 events, qint64 bytesAvailable, const QString& folder,
                               QString* error);

private:
    int init(QTextStream& out, QTextStream& err);
    int check(QTextStream& out, QTextStream& err);
    int backup(QTextStream& out, QTextStream& err);
    int restore(QTextStream& out, QTextStream& err);
    int log(QTextStream& out, QTextStream& err);
    int exportList(QTextStream& out, QTextStream& err);
    int demo(QTextStream& out, QTextStream& err);
    int copy(QTextStream& out, QTextStream& err);
    int importFile(QTextStream& out, QTextStream& err);
    int report(QTextStream& out, QTextStream& err);
    // The register the command works on: the server of --server, else the database of the program folder
    // (a server when `ds` names one); invalid, with the reason written to err, when `ds` is faulty.
    DatabaseAddress registerAddress(QTextStream& err) const;
    // Creates the program folder and a new database in it; the database file, or empty on failure.
    QString createDatabase(QTextStream& err);

    QString m_command;
    QString m_home;
    QString m_target;
    QString m_from;
    QString m_server;
    DatabaseAddress m_serverAddress;
    QString m_sheet;
    QString m_items;
    QString m_parts;
    QString m_movements;
    QString m_events;
    QString m_pdf;
    QString m_item;
    QStringList m_operands; // the words after the command
    QString m_error;
    bool m_force = false;
};

/*
 * Runs the PostgreSQL client tools found on the search path to write a custom-format dump, read
 * the schema version out of one, or restore one over the server's database. Each public call looks
 * its tool up again and fails with the matching missing text when it is absent. Otherwise it hands
 * its arguments to runTool, which waits for the tool to end and turns a failed start, a crash or a
 * nonzero exit into a message.
 */
#include "db/ServerDump.h"

#include "db/Schema.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

QString dumpProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

QString restoreProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
}

QStringList connectionArguments(const DatabaseAddress& address) {
    // --no-password makes the tool fail rather than prompt; the password itself travels through
    // PGPASSWORD in runTool.
    QStringList arguments{QStringLiteral("--no-password"), QStringLiteral("--host=") + address.host(),
                          QStringLiteral("--username=") + address.user(),
                          QStringLiteral("--dbname=") + address.database()};
    // Without a positive port the tool uses its default port.
    if (address.port() > 0)
        arguments << QStringLiteral("--port=%1").arg(address.port());
    return arguments;
}

// Runs a tool to its end; false with its message (named by the tool) in *error.
bool runTool(const QString& program, const QStringList& arguments, const QString& password,
             QByteArray* output, QString* error) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty password leaves PGPASSWORD as the inherited environment has it.
    if (!password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    // -1 waits with no time limit, so the calling thread is blocked for the whole run.
    const bool finished = tool.waitForFinished(-1);
    if (output)
        *output = tool.readAllStandardOutput();
    if (!finished || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        // The tool's own stderr is preferred; when it printed nothing, for instance because it
        // never started, QProcess's error text is used.
        const QString message = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        *error = QStringLiteral("%1 失败：%2")
                     .arg(QFileInfo(program).baseName(), message.isEmpty() ? tool.errorString() : message);
        return false;
    }
    return true;
}

} // namespace

bool ServerDump::available() {
    return !dumpProgram().isEmpty();
}

QString ServerDump::missingText() {
    return QStringLiteral("找不到 pg_dump：备份服务器上的数据库需要安装 PostgreSQL 客户端程序");
}

bool ServerDump::write(const DatabaseAddress& address, const QString& filePath, QString* error) {
    const QString program = dumpProgram();
    if (program.isEmpty()) {
        *error = missingText();
        return false;
    }
    QStringList arguments{QStringLiteral("--format=custom"), QStringLiteral("--file=") + filePath};
    arguments << connectionArguments(address);
    return runTool(program, arguments, address.password(), nullptr, error);
}

bool ServerDump::restoreAvailable() {
    return !restoreProgram().isEmpty();
}

QString ServerDump::restoreMissingText() {
    return QStringLiteral("找不到 pg_restore：恢复服务器上的数据库需要安装 PostgreSQL 客户端程序");
}

int ServerDump::dumpedVersion(const QString& filePath, QString* error) {
    const QString program = restoreProgram();
    if (program.isEmpty()) {
        *error = restoreMissingText();
        return 0;
    }
    // The meta table's rows as the dump holds them: "COPY ... FROM stdin;", one row per line, "\.".
    QByteArray text;
    // No address or password is passed: pg_restore only reads the file, and --file=- sends the
    // meta table's data to standard output.
    if (!runTool(program,
                 {QStringLiteral("--data-only"), QStringLiteral("--table=") + Schema::metaTable(),
                  QStringLiteral("--file=-"), filePath},
                 {}, &text, error))
        return 0;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Only a line of exactly two tab-separated fields keyed schema_version counts; its value
        // is trimmed and read as an integer, which gives 0 when it is not a number.
        if (fields.size() == 2 && fields.at(0) == "schema_version")
            return fields.at(1).trimmed().toInt();
    }
    *error = QStringLiteral("文件中没有本程序的数据库");
    return 0;
}

bool ServerDump::restore(const DatabaseAddress& address, const QString& filePath, QString* error) {
    const QString program = restoreProgram();
    if (program.isEmpty()) {
        *error = restoreMissingText();
        return false;
    }
    // --clean with --if-exists drops each object before recreating it without failing on absent
    // ones; --exit-on-error with --single-transaction rolls everything back at the first error;
    // owners and grants in the dump are not applied.
    QStringList arguments{QStringLiteral("--clean"),
                          QStringLiteral("--if-exists"),
                          QStringLiteral("--single-transaction"),
                          QStringLiteral("--exit-on-error"),
                          QStringLiteral("--no-owner"),
                          QStringLiteral("--no-privileges")};
    arguments << connectionArguments(address) << filePath;
    return runTool(program, arguments, address.password(), nullptr, error);
}

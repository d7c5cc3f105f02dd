#include "db/ServerDump.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

QString dumpProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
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
    QStringList arguments{QStringLiteral("--format=custom"),
                          QStringLiteral("--no-password"),
                          QStringLiteral("--file=") + filePath,
                          QStringLiteral("--host=") + address.host(),
                          QStringLiteral("--username=") + address.user(),
                          QStringLiteral("--dbname=") + address.database()};
    if (address.port() > 0)
        arguments << QStringLiteral("--port=%1").arg(address.port());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!address.password().isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), address.password());
    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.start(program, arguments);
    if (!dump.waitForFinished(-1) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString message = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        *error = QStringLiteral("pg_dump 失败：%1").arg(message.isEmpty() ? dump.errorString() : message);
        return false;
    }
    return true;
}

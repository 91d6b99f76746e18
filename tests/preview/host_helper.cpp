/*
 * Runs a helper script under python3 with the X server's environment and talks to it in lines: one
 * command written to its input, one answer line read back. The script's errors go to the test's
 * own error output; the destructor closes its input and kills it if it has not ended within 3
 * seconds.
 */
#include "host_helper.h"

#include <QDeadlineTimer>
#include <QRect>

namespace kalvotest {

HostHelper::HostHelper(const XServer &server)
{
    process.setProcessEnvironment(server.environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KALVO_HOST_WINDOW_SCRIPT)});
    process.waitForStarted(5000);
}

HostHelper::~HostHelper()
{
    if (process.state() != QProcess::NotRunning) {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
}

QString HostHelper::command(const QString &line)
{
    if (!isRunning())
        return QString();
    process.write(line.toLatin1() + '\n');
    const QDeadlineTimer deadline(10000);
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    if (!process.canReadLine())
        return QString();
    return QString::fromLatin1(process.readLine()).trimmed();
}

quint32 HostHelper::createWindow(const QRect &geometry)
{
    return command(QStringLiteral("create %1 %2 %3 %4")
                       .arg(geometry.x())
                       .arg(geometry.y())
                       .arg(geometry.width())
                       .arg(geometry.height()))
        .toUInt();
}

} // namespace kalvotest

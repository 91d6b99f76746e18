/*
 * Watches the program from outside through the X server. It polls for the program's windows, ends
 * it with a key press, and picks a sanitizer line out of its error output.
 */
#include "saver_watch.h"

#include <QDeadlineTimer>
#include <QMap>

namespace kalvotest {

QStringList visibleWindows(const XServer &x, KalvoRun &run, int count, int timeoutMs)
{
    QStringList ids;
    const QDeadlineTimer deadline(timeoutMs);
    do {
        ids = x.visibleWindows(run.pid());
        // waitForExit doubles as a 100 ms pause between polls. An exit ends the loop early with
        // whatever windows were seen last.
        if (ids.size() >= count || run.waitForExit(100))
            break;
    } while (!deadline.hasExpired());
    return ids;
}

int endWithKeyPress(const XServer &x, KalvoRun &run, int timeoutMs)
{
    if (x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")}) != 0)
        return -1;
    if (!run.waitForExit(timeoutMs))
        return -1;
    return run.exitCode();
}

QString sanitizerReport(const QByteArray &errors)
{
    // Checks the lines in order and returns the first that matches.
    for (const QByteArray &line : errors.split('\n'))
        if (line.contains("ERROR: AddressSanitizer") || line.contains("ERROR: LeakSanitizer")
            || line.contains("runtime error:"))
            return QString::fromLocal8Bit(line);
    return QString();
}

} // namespace kalvotest

#include "frame_wait.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <signal.h>

namespace kalvotest {

namespace {

// The state letter of the program's main thread: 'T' once it is stopped.
char stateOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks; the state follows it.
    const int close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
}

// Nanoseconds the program's main thread has run on a processor, or -1.
qint64 runTimeOf(qint64 pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return -1;
    return schedstat.readAll().split(' ').first().toLongLong();
}

// Whether the program's main thread sleeps where an event loop waits for its
// next event (in poll or select), not, say, for a reply in the middle of its
// work.
bool waitsForEvents(qint64 pid)
{
    if (stateOf(pid) != 'S')
        return false;
    QFile wchan(QStringLiteral("/proc/%1/task/%1/wchan").arg(pid));
    if (!wchan.open(QIODevice::ReadOnly))
        return false;
    const QByteArray where = wchan.readAll();
    return where.contains("poll") || where.contains("select");
}

bool stop(KalvoRun &run)
{
    if (::kill(pid_t(run.pid()), SIGSTOP) != 0)
        return false;
    const QDeadlineTimer deadline(5000);
    while (stateOf(run.pid()) != 'T') {
        if (deadline.hasExpired() || !run.isRunning())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

QImage screenshotWhen(const XServer &x, const QRect &area, const std::function<bool(const QImage &)> &done,
                      int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QImage shot;
    do {
        const QImage screen = x.screenshot();
        if (!screen.isNull()) {
            shot = screen.copy(area);
            if (done(shot))
                break;
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return shot;
}

bool waitForFocus(const XServer &x, const QStringList &windows, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QByteArray out;
        if (x.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &out) == 0
            && windows.contains(QString::fromLatin1(out).trimmed()))
            return true;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

bool waitForIdle(KalvoRun &run, int quietMs, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qint64 last = -1;
    QElapsedTimer quiet;
    quiet.start();
    do {
        const qint64 now = runTimeOf(run.pid());
        if (now < 0)
            return false;
        // A thread that waits for a processor shows no more run time either,
        // but it is not asleep; nor is one that waits for a reply.
        if (now != last || !waitsForEvents(run.pid())) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        }
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    return false;
}

QString holdAtStep(KalvoRun &run, const StepCounter &counter, quint64 step, int intervalMs,
                   const std::function<bool()> &shown, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (counter.count() < step) {
        if (!run.isRunning())
            return QStringLiteral("the program ended after %1 steps").arg(counter.count());
        if (deadline.hasExpired())
            return QStringLiteral("only %1 steps in %2 ms").arg(counter.count()).arg(timeoutMs);
        QThread::msleep(2);
    }
    // The step's frame is painted and sent right after the step; once the
    // program has nothing left to do, it is out, and the program is stopped
    // before its next step. (A loaded machine may take a good part of the
    // interval for that.)
    const bool idle = waitForIdle(run, 30, intervalMs * 3 / 4);
    if (!stop(run))
        return QStringLiteral("the program could not be stopped");
    const quint64 reached = counter.count();
    if (reached != step) {
        resume(run);
        return QStringLiteral("stopped only after step %1%2")
            .arg(reached)
            .arg(idle ? QString() : QStringLiteral(", never idle before"));
    }
    // What the program sent may still be on its way through the server.
    for (int look = 0; look < 3; ++look) {
        if (shown())
            return QString();
        QThread::msleep(50);
    }
    resume(run);
    return QStringLiteral("step %1's frame did not show%2").arg(step).arg(idle ? QString()
                                                                              : QStringLiteral(" (never idle)"));
}

void resume(KalvoRun &run)
{
    ::kill(pid_t(run.pid()), SIGCONT);
}

} // namespace kalvotest
